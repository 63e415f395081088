#pragma once
// Movies: the first video stream and the first audio stream of a file the
// media library can open, decoded on demand. Pictures come out in RGB565 at
// the movie's own size; sound as 16-bit stereo at 48000 frames a second.
// Game thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/VskError.h"

namespace vsk {

// The file is no movie the media library can play, or breaks while it plays.
class EMovieError : public EVskError {
 public:
  using EVskError::EVskError;
};

struct TMoviePicture {
  int Width = 0, Height = 0;
  std::vector<uint16_t> Pixels;  // row after row
  int64_t StartMs = 0;           // when it is due, from the start of the movie
};

class IMovieDecoder {
 public:
  static constexpr int kAudioRate = 48000;

  virtual ~IMovieDecoder() = default;
  virtual bool HasVideo() const = 0;
  virtual bool HasAudio() const = 0;
  // The picture due at `ms` (the last one that starts at or before it), or
  // null before the first one or without video.
  virtual const TMoviePicture* PictureAt(int64_t ms) = 0;
  // True once the last picture has been shown for its whole time at `ms`
  // (always true without video).
  virtual bool VideoEnded(int64_t ms) = 0;
  // Up to `frames` stereo frames of sound in order; 0 at its end.
  virtual size_t ReadAudio(int16_t* out, size_t frames) = 0;
};

// Reads the file through the decoder's own reader only: whatever the file
// says, nothing else is opened. Raises EMovieError when it holds no stream
// that can be played.
std::unique_ptr<IMovieDecoder> OpenMovie(const std::string& path);

}  // namespace vsk
