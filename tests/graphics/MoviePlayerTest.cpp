/*
 * Plays small movies made in code through the drawing layer and checks, frame by frame, what is on
 * the screen and what is heard. PlayMovie returns when the movie is over, so the tests look in
 * through the rig's frame callback, which first advances the audio and then runs the hook of the
 * current test. Pictures and sound share the rig's clock, so a time in milliseconds also gives a
 * position in the kept mix. Some tests open the decoder directly instead, to check it without a
 * screen.
 */
#include <utility>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Movie.h"
#include "audio/AudioCantrel.h"
#include "audio/MovieSound.h"
#include "graphics/DrawTestRig.h"
#include "graphics/MoviePlayer.h"
#include "platform/MovieDecoder.h"

// The test makes an MPEG-1 file with the media library's own encoders.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace vsk {
namespace {

namespace fs = std::filesystem;

// Colours that RGB565 holds exactly, one per frame.
const uint8_t kColors[8][3] = {{248, 0, 0},   {0, 252, 0},   {0, 0, 248},     {248, 252, 0},
                               {0, 252, 248}, {248, 0, 248}, {128, 128, 128}, {248, 252, 248}};

// 8 frames at 10 frames a second, frame i all colour i, with a 1 kHz tone.
demo::TAviMovie TestMovie(int rate = 22050) {
  demo::TAviMovie m;
  m.width = 32;
  m.height = 24;
  m.fps = 10;
  for (const auto& c : kColors) {
    std::vector<uint8_t> px;
    for (int i = 0; i < m.width * m.height; ++i) px.insert(px.end(), {c[0], c[1], c[2]});
    m.frames.push_back(std::move(px));
  }
  m.sampleRate = rate;
  m.channels = 1;
  // The tone lasts as long as the pictures: at 22050 that is 17640 samples, or 0.8 seconds, the
  // same as 8 frames at 10 a second.
  for (int i = 0; i < rate * 8 / 10; ++i) m.samples.push_back(int16_t(12000 * std::sin(2 * M_PI * 1000.0 * i / rate)));
  return m;
}

// Widens each RGB565 channel by shifting alone, without filling the low bits. That gives the
// values of kColors back exactly: 248 is stored as 31 and returns as 248, green 252 as 63 and
// returns as 252. The tolerance is inclusive and holds for each channel by itself.
bool Near(uint16_t pixel, const uint8_t* rgb, int tolerance) {
  const int r = (pixel >> 11) << 3, g = ((pixel >> 5) & 63) << 2, b = (pixel & 31) << 3;
  return std::abs(r - rgb[0]) <= tolerance && std::abs(g - rgb[1]) <= tolerance && std::abs(b - rgb[2]) <= tolerance;
}

// Neighbouring pixels differ, by 7 across and 131 down, so a shifted or partly restored board
// shows up. The largest value on a 320 by 240 board is 33547, so nothing wraps.
uint16_t Pattern(int x, int y) { return uint16_t(x * 7 + y * 131 + 5); }

// Gives each test a drawing rig with a movie player, a headless mixer that keeps what it mixes, a
// board filled with Pattern and a folder holding test.avi. The player reaches the mixer through
// the three callbacks passed to SetAudio. A test that wants to see the frames of a movie sets
// onFrame before it calls PlayMovie.
class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("vsk_movie_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    Write("test.avi", demo::WriteAvi(TestMovie()));
    rig.draw->SetMoviePlayer(std::make_unique<TBoardMoviePlayer>(*rig.draw));
    TAudioOptions o;
    o.headless = true;
    // The mixer takes its time from the rig's clock, so a stretch of the mix can be matched with
    // the frames shown during it.
    o.clockMs = [this] { return uint32_t(rig.clock->NowMs()); };
    o.keepMix = true;
    audio = std::make_unique<TAudioCantrel>(o);
    TMovieSound& sound = audio->MovieSound();
    // The callbacks keep a reference obtained from audio, so no movie may be played on this rig
    // once TearDown has reset it.
    static_cast<TBoardMoviePlayer*>(rig.draw->MoviePlayer())
        ->SetAudio({[&sound] { sound.Begin(); }, [&sound](const int16_t* s, size_t n) { sound.Queue(s, n); },
                    [&sound] { sound.End(); }});
    // onFrame is looked up at each call, so a test can set, change or clear it between movies
    // without touching the rig. The audio goes first, so the hook sees it already updated for this
    // frame.
    rig.draw->OnFrame = [this] {
      audio->Update();
      if (onFrame) onFrame();
    };
    TKivrelBoard& board = rig.draw->Board();
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x) board.SetPixel(x, y, Pattern(x, y));
    SteadySchedule();
  }
  // As in the game, a movie starts within a frame of a schedule that runs
  // (the first frame after a schedule restart comes a millisecond later).
  void SteadySchedule() {
    rig.draw->WaitFrame();
    rig.draw->WaitFrame();
  }
  void TearDown() override {
    // The callback uses audio, so it has to go before audio does.
    rig.draw->OnFrame = nullptr;
    audio.reset();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller opens the path. An older file of the same name is replaced.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return (dir / name).string();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Root mean square of the left channel over [fromMs, toMs) of the mix.
  double Rms(int64_t fromMs, int64_t toMs) const {
    // The mix is interleaved stereo at 48 sample pairs a millisecond, so the left sample of pair i
    // is at i * 2. The range is cut at the end of the mix, and a range wholly beyond it gives 0,
    // the same as silence.
    const auto& mix = audio->KeptMix();
    double sum = 0;
    int64_t n = 0;
    for (int64_t i = fromMs * 48; i < toMs * 48 && size_t(i * 2) < mix.size(); ++i, ++n)
      sum += double(mix[size_t(i * 2)]) * mix[size_t(i * 2)];
    return n ? std::sqrt(sum / double(n)) : 0;
  }

  // Declared before audio and so destroyed after it, because the mixer's clock callback reads
  // rig.clock.
  TDrawRig rig;
  std::unique_ptr<TAudioCantrel> audio;
  std::function<void()> onFrame;
  fs::path dir;
};

TEST_F(MoviePlayer, EachFrameShowsThePictureDueInTheRectangleAndTheBoardComesBack) {
  struct TRow {
    const char* name;
    int32_t x, y, w, h;
  };
  // The last four rectangles cover no pixel of the board, so the whole pattern must stay visible.
  // "from far left" ends at INT32_MIN + INT32_MAX, which is -1, just short of column 0.
  const TRow rows[] = {
      {"whole board", 0, 0, 320, 240},
      {"inside", 40, 30, 64, 48},
      {"off the left", -20, 10, 50, 40},
      {"off the top", 10, -30, 50, 40},
      {"off the right", 300, 10, 50, 40},
      {"off the bottom", 10, 220, 50, 40},
      {"width 0", 10, 10, 0, 40},
      {"negative height", 10, 10, 40, -5},
      {"beyond 32 bits", INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX},
      {"from far left", INT32_MIN, 0, INT32_MAX, 100},
  };
  for (const auto& r : rows) {
    // The hook of the row before refers to counters that are gone by now, and the waits below
    // would call it.
    onFrame = nullptr;
    SteadySchedule();
    int frame = 0;
    int wrong = 0, touched = 0;
    onFrame = [&] {
      // The picture presented just before the k-th frame wait: frame k * 10 / 60.
      const auto& shown = rig.presenter->LastFrame();
      // Six screen frames pass for each picture: frames 0 to 5 expect picture 0, frame 6 picture 1
      // and frame 47 picture 7. The std::min below keeps the index inside kColors should the movie
      // run longer.
      const int expected = frame * 10 / 60;
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
          // The edges are added in 64 bits, since x + w of the "beyond 32 bits" row would overflow
          // an int32_t.
          const bool in = int64_t(x) >= r.x && int64_t(x) < int64_t(r.x) + r.w && int64_t(y) >= r.y &&
                          int64_t(y) < int64_t(r.y) + r.h;
          const uint16_t p = shown[size_t(y * 320 + x)];
          // A tolerance of 8 allows one step of red or blue and two of green.
          if (in && !Near(p, kColors[std::min(expected, 7)], 8)) ++wrong;
          if (!in && p != Pattern(x, y)) ++touched;
        }
      ++frame;
    };
    const int64_t before = rig.draw->FrameNumber();
    rig.draw->PlayMovie(Path("test.avi"), r.x, r.y, r.w, r.h);
    // 0.8 seconds at 60 frames a second is 48 frames, and a rectangle that shows nothing must take
    // just as long.
    EXPECT_EQ(rig.draw->FrameNumber() - before, 48) << r.name;
    EXPECT_EQ(wrong, 0) << r.name;
    EXPECT_EQ(touched, 0) << r.name;
    const TKivrelBoard& board = rig.draw->Board();
    int changed = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) changed += board.Pixel(x, y) != Pattern(x, y);
    EXPECT_EQ(changed, 0) << r.name;
    EXPECT_FALSE(rig.draw->MoviePlaying());
  }
  onFrame = nullptr;
}

TEST_F(MoviePlayer, TheToneSoundsOnlyWhileTheMoviePlays) {
  // Twelve frames put about 200 ms of silence into the mix ahead of the movie, for the first Rms
  // check.
  for (int i = 0; i < 12; ++i) rig.draw->WaitFrame();
  const int64_t start = int64_t(rig.clock->NowMs());
  rig.draw->PlayMovie(Path("test.avi"), 0, 0, 320, 240);
  const int64_t end = int64_t(rig.clock->NowMs());
  // These waits carry the mix about 500 ms past the end. The silence check needs 400 ms of it, and
  // Rms would quietly shorten its range if they were missing.
  for (int i = 0; i < 30; ++i) rig.draw->WaitFrame();
  EXPECT_NEAR(double(end - start), 800, 20);
  // The mix runs up to a frame behind the clock, so the tone comes out up to
  // a frame early in it.
  const int64_t frame = 17;
  EXPECT_LT(Rms(0, start - frame), 1);
  EXPECT_GT(Rms(start, end - 2 * frame), 5000);  // 12000 peak: about 8500
  EXPECT_LT(Rms(end, end + 400), 1);
  // About a thousand cycles a second: two sign changes each.
  const auto& mix = audio->KeptMix();
  int crossings = 0;
  // Compares each left sample with the next left one, two places on. Half a second of 1000 cycles
  // a second with two sign changes a cycle makes 1000. There is no bounds check here, so the mix
  // must reach beyond start + 600 ms.
  for (int64_t i = (start + 100) * 48; i < (start + 600) * 48; ++i)
    crossings += (mix[size_t(i * 2)] >= 0) != (mix[size_t(i * 2 + 2)] >= 0);
  EXPECT_NEAR(crossings, 1000, 30);
  EXPECT_FALSE(audio->MovieSound().Playing());
}

TEST_F(MoviePlayer, InTheBackgroundPictureAndSoundStandStill) {
  int frame = 0;
  std::vector<int> shown;
  // The audio's timers also tick after each background wait; count the
  // game's own frames only.
  bool afterWait = false;
  rig.presenter->OnWait = [&] { afterWait = true; };
  onFrame = [&] {
    // Reads and clears the mark in one step, so one callback is skipped for each background wait
    // and the next one counts again.
    if (std::exchange(afterWait, false)) return;
    // A picture that matches no colour stays recorded as 0.
    shown.push_back(0);
    for (int c = 0; c < 8; ++c)
      if (Near(rig.presenter->LastFrame()[0], kColors[c], 8)) shown.back() = c;
    if (++frame == 20) {
      // The window loses the keyboard for half a second (ten waits of 50 ms).
      rig.presenter->IsActive = false;
      rig.presenter->InactiveWaits = 10;
    }
  };
  const int64_t start = int64_t(rig.clock->NowMs());
  rig.draw->PlayMovie(Path("test.avi"), 0, 0, 320, 240);
  // The movie still shows every picture for its time: one more frame for the
  // wait that came back from the background.
  EXPECT_EQ(frame, 49);
  // The twentieth frame has index 19, and 19 * 10 / 60 is picture 3. Had the movie's time run on
  // during the 500 ms away, it would be past 800 ms on return and the pictures from 4 on would
  // have been missed.
  EXPECT_EQ(shown[19], 3);
  EXPECT_EQ(shown[20], 3);  // no jump after half a second away
  EXPECT_EQ(shown.back(), 7);
  // The sound fed ahead runs out, then silence until the window returns.
  const int64_t away = start + 20 * 1000 / 60;
  EXPECT_LT(Rms(away + TBoardMoviePlayer::kSoundLeadMs + 50, away + 450), 1);
  // The window is back 500 ms after it left, with more than 400 ms of the movie still to play, so
  // this range lies inside the resumed tone.
  EXPECT_GT(Rms(away + 600, away + 800), 5000);
}

TEST_F(MoviePlayer, AResetMidMovieLeavesNothingBehind) {
  // F12 in the twelfth frame of the movie restarts the game.
  TDrawRig keyed({{12, kVkF12, 1}});
  // The scripted key needs a rig of its own, with its own player and board. The sound still goes
  // to the fixture's audio, of which this test checks just whether it is playing.
  keyed.draw->SetMoviePlayer(std::make_unique<TBoardMoviePlayer>(*keyed.draw));
  TMovieSound& sound = audio->MovieSound();
  static_cast<TBoardMoviePlayer*>(keyed.draw->MoviePlayer())
      ->SetAudio({[&sound] { sound.Begin(); }, [&sound](const int16_t* s, size_t n) { sound.Queue(s, n); },
                  [&sound] { sound.End(); }});
  TKivrelBoard& board = keyed.draw->Board();
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) board.SetPixel(x, y, Pattern(x, y));
  int runs = 0;
  const int status = keyed.draw->Run([&] {
    // The second run returns at once, which lets Run end with status 0. A count of 2 therefore
    // shows that the reset started the game again.
    if (++runs == 1) keyed.draw->PlayMovie(Path("test.avi"), 0, 0, 320, 240);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(runs, 2);
  // A movie played to its end would have taken 48 frames.
  EXPECT_LT(keyed.draw->FrameNumber(), 20);
  EXPECT_FALSE(keyed.draw->MoviePlaying());
  EXPECT_FALSE(sound.Playing());
  int changed = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) changed += board.Pixel(x, y) != Pattern(x, y);
  EXPECT_EQ(changed, 0);
}

TEST_F(MoviePlayer, SoundAtAnyRateComesOutAt48000Stereo) {
  for (int rate : {8000, 11025, 44100, 48000}) {
    auto movie = OpenMovie(Write("rate.avi", demo::WriteAvi(TestMovie(rate))));
    ASSERT_TRUE(movie->HasAudio());
    std::vector<int16_t> out(2 * 48000);
    size_t total = 0;
    // ReadAudio counts in stereo pairs, so 4800 of them fill 9600 values of the buffer. Each read
    // overwrites the one before, as the total alone matters, and 0 marks the end.
    for (size_t n; (n = movie->ReadAudio(out.data(), 4800)) > 0;) total += n;
    EXPECT_NEAR(double(total), 0.8 * 48000, 200) << rate;
  }
}

// A sound header whose rate no sound has would make the resampler's filter
// gigabytes long: the movie plays its pictures without sound instead.
TEST_F(MoviePlayer, SoundAtARateBeyondAnyLeavesTheMovieSilent) {
  for (int rate : {1000001, 2000000000}) {
    demo::TAviMovie m = TestMovie();
    // The samples were made at the normal rate and only the stated rate is changed, so no giant
    // sample buffer is built here.
    m.sampleRate = rate;
    auto movie = OpenMovie(Write("rate.avi", demo::WriteAvi(m)));
    EXPECT_FALSE(movie->HasAudio()) << rate;
    ASSERT_TRUE(movie->HasVideo()) << rate;
    const TMoviePicture* first = movie->PictureAt(0);
    ASSERT_NE(first, nullptr) << rate;
    EXPECT_EQ(first->Width, 32) << rate;
  }
}

// 20 frames at 25 a second (MPEG-1 knows no slower rate), frame i colour
// i mod 8, with a 1 kHz tone in MP2; false when this library cannot encode.
bool EncodeMpeg(const std::string& path) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, "mpeg", path.c_str()) < 0 || !oc) return false;
  // Frees what has been made so far on whichever return is taken; the FFmpeg free functions accept
  // pointers that are still null. The file has to be closed before the format context, since
  // oc->pb is reached through it and avformat_free_context does not close it. The streams belong
  // to the context and need no freeing of their own.
  struct TFree {
    AVFormatContext* oc;
    AVCodecContext* v = nullptr;
    AVCodecContext* a = nullptr;
    AVFrame* f = nullptr;
    AVPacket* p = nullptr;
    ~TFree() {
      av_packet_free(&p);
      av_frame_free(&f);
      avcodec_free_context(&v);
      avcodec_free_context(&a);
      if (oc->pb) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  } res{oc};
  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!vc || !ac) return false;
  AVStream* vs = avformat_new_stream(oc, nullptr);
  AVStream* as = avformat_new_stream(oc, nullptr);
  res.v = avcodec_alloc_context3(vc);
  res.a = avcodec_alloc_context3(ac);
  AVCodecContext* v = res.v;
  AVCodecContext* a = res.a;
  v->width = 64;
  v->height = 48;
  v->time_base = {1, 25};
  v->framerate = {25, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  // With a group size of 1 and no B-frames each picture is coded by itself, so a sudden change of
  // colour leans on no neighbour and packets come out in display order.
  v->gop_size = 1;
  v->max_b_frames = 0;
  v->bit_rate = 4000000;
  a->sample_fmt = AV_SAMPLE_FMT_S16;
  a->sample_rate = 44100;
  a->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  a->bit_rate = 192000;
  a->time_base = {1, 44100};
  // The encoders must be open before their parameters are copied to the streams. Opening the audio
  // encoder also sets frame_size, which the sound loop below steps by.
  if (avcodec_open2(v, vc, nullptr) < 0 || avcodec_open2(a, ac, nullptr) < 0) return false;
  avcodec_parameters_from_context(vs->codecpar, v);
  avcodec_parameters_from_context(as->codecpar, a);
  vs->time_base = v->time_base;
  as->time_base = a->time_base;
  if (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(oc, nullptr) < 0) return false;
  res.p = av_packet_alloc();
  res.f = av_frame_alloc();
  // Takes packets until the encoder wants more input or is finished. avformat_write_header may
  // replace a stream's time base, so the times are converted from the encoder's units here. The
  // pictures are encoded before any sound, and the interleaving writer holds packets back to put
  // both streams in time order. It also takes over the packet's data, leaving res.p empty for the
  // next round.
  auto drain = [&](AVCodecContext* c, AVStream* s) {
    while (avcodec_receive_packet(c, res.p) >= 0) {
      av_packet_rescale_ts(res.p, c->time_base, s->time_base);
      res.p->stream_index = s->index;
      av_interleaved_write_frame(oc, res.p);
    }
  };
  for (int i = 0; i < 20; ++i) {
    AVFrame* f = res.f;
    // The encoder may still hold the last buffer, so each picture gets a new one. Format and size
    // must be set again before av_frame_get_buffer, which works out the planes from them.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 64;
    f->height = 48;
    av_frame_get_buffer(f, 0);
    const uint8_t* c = kColors[i % 8];
    // Integer BT.601 conversion to limited range, with w for the second colour difference. Red
    // (248, 0, 0) gives y = 16496 / 256 + 16 = 80, u = -9296 / 256 + 128 = 92 and w = 27904 / 256
    // + 128 = 237.
    const int y = (66 * c[0] + 129 * c[1] + 25 * c[2] + 128) / 256 + 16;
    const int u = (-38 * c[0] - 74 * c[1] + 112 * c[2] + 128) / 256 + 128;
    const int w = (112 * c[0] - 94 * c[1] - 18 * c[2] + 128) / 256 + 128;
    // Rows are filled one at a time because linesize may be wider than the picture. In YUV420P
    // both colour planes are half as wide and half as high, 32 by 24.
    for (int r = 0; r < 48; ++r) std::fill_n(f->data[0] + r * f->linesize[0], 64, uint8_t(y));
    for (int r = 0; r < 24; ++r) {
      std::fill_n(f->data[1] + r * f->linesize[1], 32, uint8_t(u));
      std::fill_n(f->data[2] + r * f->linesize[2], 32, uint8_t(w));
    }
    f->pts = i;
    avcodec_send_frame(v, f);
    drain(v, vs);
  }
  // A null frame tells the encoder that no more input comes, so it hands out the packets it still
  // holds.
  avcodec_send_frame(v, nullptr);
  drain(v, vs);
  const int total = 44100 * 8 / 10;
  // MP2 takes 1152 samples a frame, so the 35280 samples need 31 frames, and the last is filled up
  // with silence.
  for (int start = 0; start < total; start += a->frame_size) {
    AVFrame* f = res.f;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_S16;
    f->nb_samples = a->frame_size;
    f->sample_rate = 44100;
    f->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    av_frame_get_buffer(f, 0);
    auto* s = reinterpret_cast<int16_t*>(f->data[0]);
    for (int i = 0; i < a->frame_size; ++i) {
      const int n = start + i;
      s[2 * i] = s[2 * i + 1] = n < total ? int16_t(12000 * std::sin(2 * M_PI * 1000.0 * n / 44100)) : 0;
    }
    // Sound times count samples, matching the time base of 1/44100.
    f->pts = start;
    avcodec_send_frame(a, f);
    drain(a, as);
  }
  avcodec_send_frame(a, nullptr);
  drain(a, as);
  // The trailer must be written while the file is open; res closes it just after, on return.
  return av_write_trailer(oc) >= 0;
}

TEST_F(MoviePlayer, AnMpegMovieWithMp2SoundPlaysToo) {
  const std::string path = Path("test.mpg");
  if (!EncodeMpeg(path)) GTEST_SKIP() << "this media library cannot encode MPEG-1 with MP2";
  int frame = 0, wrong = 0;
  onFrame = [&] {
    const int expected = frame * 25 / 60 % 8;
    const auto& shown = rig.presenter->LastFrame();
    // Looks at the centre pixel alone, with a wide tolerance because the coding is lossy. From
    // frame 48 on, the formula would ask for a twenty-first picture that the file does not have,
    // so extra frames at the end are not judged.
    if (frame < 48 && !Near(shown[size_t(120 * 320 + 160)], kColors[expected], 40)) ++wrong;
    ++frame;
  };
  const int64_t start = int64_t(rig.clock->NowMs());
  rig.draw->PlayMovie(path, 0, 0, 320, 240);
  onFrame = nullptr;
  EXPECT_GE(frame, 48);
  EXPECT_LE(frame, 52);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(Rms(start + 100, start + 700), 4000);
}

// Files a game may hold that are no playable movie: each ends in the error
// the movie command reports, never in a crash or a hang.
TEST_F(MoviePlayer, BrokenFilesRaiseTheMovieError) {
  std::vector<uint8_t> avi = demo::WriteAvi(TestMovie());
  std::vector<uint8_t> noise(5000);
  uint32_t s = 7;
  // A fixed seed makes the noise the same in each run.
  for (auto& b : noise) b = uint8_t((s = s * 1103515245u + 12345u) >> 16);
  std::vector<uint8_t> huge = avi;
  // The picture header's width and height (after "strf" and its size).
  for (size_t i = 0; i + 12 < huge.size(); ++i)
    if (std::equal(huge.begin() + long(i), huge.begin() + long(i) + 4, "strf")) {
      // From the start of "strf", 4 bytes of tag, 4 of chunk size and 4 of the header's own size
      // come before the width at 12; the height follows at 16. Both are little-endian, so setting
      // the two low bytes gives 65535. AVI uses the same tag for the sound format, hence the stop
      // at the first match.
      huge[i + 12] = huge[i + 13] = 0xFF;
      huge[i + 16] = huge[i + 17] = 0xFF;
      break;
    }
  std::vector<uint8_t> headerOnly(avi.begin(), avi.begin() + 12);
  struct TRow {
    const char* name;
    std::vector<uint8_t> bytes;
    bool mayPlay;  // a cut file still plays what it holds
  };
  const TRow rows[] = {
      {"empty", {}, false},
      {"random bytes", noise, false},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, false},
      {"a RIFF header only", headerOnly, false},
      {"a picture of 65535 by 65535", huge, false},
      {"cut in half", std::vector<uint8_t>(avi.begin(), avi.begin() + long(avi.size() / 2)), true},
  };
  for (const auto& r : rows) {
    const std::string path = Write("broken.avi", r.bytes);
    try {
      const int64_t before = rig.draw->FrameNumber();
      rig.draw->PlayMovie(path, 0, 0, 320, 240);
      // Reached when the movie played without an error, which the cut file alone may do. That file
      // may also raise the error; either outcome passes.
      EXPECT_TRUE(r.mayPlay) << r.name;
      EXPECT_LE(rig.draw->FrameNumber() - before, 48) << r.name;
    } catch (const EMovieError& e) {
      EXPECT_NE(std::string(e.what()).find("DirectShow Error("), std::string::npos) << r.name;
    }
    // Checked after both outcomes, so a movie that fails must not leave its sound running either.
    EXPECT_FALSE(audio->MovieSound().Playing()) << r.name;
  }
  EXPECT_THROW(OpenMovie(Path("absent.avi")), EMovieError);
}

}  // namespace
}  // namespace vsk
