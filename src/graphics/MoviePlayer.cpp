#include "graphics/MoviePlayer.h"

#include <algorithm>
#include <vector>

#include "platform/MovieDecoder.h"

namespace vsk {

void DrawMoviePicture(TKivrelBoard& board, const TMoviePicture& picture, const TMovieRect& rect) {
  const int64_t w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0 || picture.Width <= 0 || picture.Height <= 0) return;
  const int64_t x0 = std::max<int64_t>(rect.Left, 0), x1 = std::min<int64_t>(rect.Right, board.Width());
  const int64_t y0 = std::max<int64_t>(rect.Top, 0), y1 = std::min<int64_t>(rect.Bottom, board.Height());
  for (int64_t y = y0; y < y1; ++y) {
    const int64_t sy = (y - rect.Top) * picture.Height / h;
    const uint16_t* src = picture.Pixels.data() + size_t(sy) * size_t(picture.Width);
    uint16_t* dst = board.ScanLine(int(y));
    for (int64_t x = x0; x < x1; ++x) dst[x] = src[(x - rect.Left) * picture.Width / w];
  }
}

void TBoardMoviePlayer::Play(const std::string& fileName, const TMovieRect& rect) {
  std::unique_ptr<IMovieDecoder> movie = OpenMovie(fileName);
  TKivrelBoard& board = draw_.Board();
  // The game's picture comes back however the movie ends (a reset, the
  // program closing, a broken file).
  struct TRestore {
    TKivrelBoard& board;
    std::vector<uint16_t> saved;
    const TMovieAudioSink& audio;
    ~TRestore() {
      std::copy(saved.begin(), saved.end(), board.Pixels());
      if (audio.End) audio.End();
    }
  } restore{board, std::vector<uint16_t>(board.Pixels(), board.Pixels() + size_t(board.Width()) * board.Height()),
            audio_};
  const bool sound = movie->HasAudio() && audio_.Begin && audio_.Queue;
  if (sound) audio_.Begin();

  IClock& clock = draw_.Clock();
  const int64_t frameMs = std::max(1, 1000 / std::max(1, draw_.FrameRate()));
  int64_t ms = 0;           // the movie's own time: it stands still while the game does
  int64_t soundFrames = 0;  // stereo frames of sound handed over so far
  bool soundEnded = !sound;
  std::vector<int16_t> chunk(2048 * 2);
  uint64_t last = clock.NowMs();
  for (;;) {
    while (!soundEnded && soundFrames < (ms + kSoundLeadMs) * IMovieDecoder::kAudioRate / 1000) {
      const size_t n = movie->ReadAudio(chunk.data(), chunk.size() / 2);
      if (n == 0) {
        soundEnded = true;
        break;
      }
      audio_.Queue(chunk.data(), n);
      soundFrames += int64_t(n);
    }
    // A movie lasts as long as its pictures; one without pictures, as long
    // as its sound.
    const bool soundDone = soundEnded && ms * IMovieDecoder::kAudioRate / 1000 >= soundFrames;
    if (movie->VideoEnded(ms) && (movie->HasVideo() || soundDone)) break;
    if (const TMoviePicture* picture = movie->PictureAt(ms)) DrawMoviePicture(board, *picture, rect);
    draw_.Present();
    draw_.WaitFrame();
    const uint64_t now = clock.NowMs();
    int64_t step = int64_t(now - last);
    last = now;
    // A wait held up far beyond a frame (the window in the background, a
    // stall) pauses the movie rather than skipping ahead.
    if (step > 4 * frameMs) step = frameMs;
    ms += step;
  }
}

}  // namespace vsk
