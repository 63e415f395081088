#pragma once
// Movies decoded onto the board. Each frame the picture due by the
// display's clock is scaled into the movie's rectangle, clipped, and drawn
// as it is (no brightness, no tone); then the board is presented and the
// frame waited for, so the hot keys, the frame limit, screenshots and the
// sound mix all go on while it plays. The board the game had is put back
// afterwards. Game thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/KivrelDraw.h"

namespace vsk {

struct TMoviePicture;

// Where a movie's sound goes: 48000 stereo frames a second, at full volume.
// The runtime wires it to the mixer; without it movies play silent.
struct TMovieAudioSink {
  std::function<void()> Begin;
  std::function<void(const int16_t* stereo, size_t frames)> Queue;
  std::function<void()> End;
};

class TBoardMoviePlayer final : public IMoviePlayer {
 public:
  // Sound is fed this far ahead of the picture, so that the output never
  // runs dry between frames; a movie that stands still falls silent after it.
  static constexpr int64_t kSoundLeadMs = 100;

  explicit TBoardMoviePlayer(TKivrelDraw& draw) : draw_(draw) {}
  void SetAudio(TMovieAudioSink sink) { audio_ = std::move(sink); }

  // Raises EMovieError when the file cannot be played (before any frame).
  void Play(const std::string& fileName, const TMovieRect& rect) override;

 private:
  TKivrelDraw& draw_;
  TMovieAudioSink audio_;
};

// `picture` scaled to `rect` (nearest pixel), the part on the board drawn.
void DrawMoviePicture(TKivrelBoard& board, const TMoviePicture& picture, const TMovieRect& rect);

}  // namespace vsk
