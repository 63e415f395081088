// Ogg Vorbis music and sounds, from files the independent library writes.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/AudioCantrel.h"
#include "audio/MP3Player.h"
#include "audio/WaveFile.h"
#include "audio/WavePlayer.h"
#include "platform/StreamDecoder.h"

#ifdef VSK_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace vsk {
namespace {

#ifdef VSK_HAVE_SNDFILE

// Writes to the same path on each call, so a second call replaces the first file. The bytes
// returned stay valid because they are read into memory. The library counts samples, not frames,
// so the tone's full size is right for stereo too.
std::vector<uint8_t> EncodeOgg(const test::TTempDir& dir, double hz, double seconds, int channels = 1) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  const std::string path = dir.Path("tone.ogg");
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return {};
  auto tone = test::Tone(22050, hz, seconds, 0.5, channels);
  sf_write_short(f, tone.data(), sf_count_t(tone.size()));
  sf_close(f);
  return test::ReadFileBytes(path);
}

class OggVorbis : public ::testing::Test {
 protected:
  // An empty result means that the library has no Vorbis encoder, and the test is skipped.
  void SetUp() override {
    bytes_ = EncodeOgg(dir_, 660, 0.5);
    if (bytes_.empty()) GTEST_SKIP() << "the test library cannot write Ogg Vorbis";
  }
  test::TTempDir dir_;
  std::vector<uint8_t> bytes_;
};

TEST_F(OggVorbis, DecodesTheWholeStreamAsStereo) {
  auto d = CreateOggDecoder(bytes_);
  EXPECT_EQ(d->SampleRate(), 22050);
  std::vector<int16_t> all, piece(2 * 1000);
  // Read counts in stereo frames and returns 0 at the end, so n frames fill 2 * n entries of
  // piece. The last piece may be short, hence the copy up to n and not of the whole buffer.
  for (size_t n; (n = d->Read(piece.data(), 1000)) > 0;) all.insert(all.end(), piece.begin(), piece.begin() + long(2 * n));
  // Half a second is 11025 frames, with 64 to spare either way.
  EXPECT_NEAR(double(all.size() / 2), 0.5 * 22050, 64);
  EXPECT_NEAR(test::Frequency(test::ChannelOf(all, 0, 1000), 22050), 660, 5);
  // The source is mono, and the decoder must give both sides the same samples.
  EXPECT_EQ(test::ChannelOf(all, 0), test::ChannelOf(all, 1));
  d->Rewind();
  // The stream had been read to its end, so a full piece shows that Rewind really went back.
  EXPECT_EQ(d->Read(piece.data(), 1000), 1000u);
}

TEST_F(OggVorbis, MalformedStreamsEndInAnError) {
  // Damages a copy of the good stream, which the cases below share.
  auto with = [&](std::function<void(std::vector<uint8_t>&)> f) {
    auto b = bytes_;
    f(b);
    return b;
  };
  // An Ogg page header has 27 fixed bytes, then a segment table, here of one byte. The first
  // packet therefore starts at 28 with its type byte, followed by the word "vorbis" at 29 to 34.
  // Cutting at 27 loses the table, cutting at 40 ends inside the packet, and filling 28 to 34
  // wipes out type and word together.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } refused[] = {
      {"empty", {}},
      {"capture pattern only", {'O', 'g', 'g', 'S'}},
      {"a page header and nothing after", with([](auto& b) { b.resize(27); })},
      {"first page cut short", with([](auto& b) { b.resize(40); })},
      {"identification header damaged", with([](auto& b) { b[29] ^= 0xFF; })},
      {"not Vorbis inside Ogg", with([](auto& b) { std::fill(b.begin() + 28, b.begin() + 35, 'x'); })},
      {"Ogg pattern, then noise", [] {
         std::vector<uint8_t> b(5000, 0xA5);
         b[0] = 'O', b[1] = 'g', b[2] = 'g', b[3] = 'S';
         return b;
       }()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(CreateOggDecoder(c.bytes), EVskError);
    // Sound effects come in through ReadSound, so it has to refuse the same bytes as the decoder.
    EXPECT_THROW(ReadSound(c.bytes), EVskError);
  }
  // Damage past the headers: what decodes plays, the rest is silence; never
  // a read outside the bytes (the sanitizers watch) nor an endless loop.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } damaged[] = {
      {"cut in the middle", with([](auto& b) { b.resize(b.size() / 2); })},
      {"noise in the audio", with([](auto& b) { std::fill(b.begin() + long(b.size() / 2), b.end(), 0x5A); })},
      {"bytes flipped throughout", with([](auto& b) { for (size_t i = 4000; i < b.size(); i += 97) b[i] ^= 0x41; })},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    // Both outcomes pass: an error of the program's own type, or a sound of limited length.
    // Another exception type fails the test.
    try {
      const TWaveData w = ReadSound(c.bytes);
      // The intact tone has 11025 frames. Twice that is the bound, so damage cannot make the sound
      // grow without limit.
      EXPECT_LE(w.Frames(), size_t(22050));
    } catch (const EVskError&) {
    }
  }
}

// Plays one file as an effect and one as music through the front. The file that cannot be decoded
// must make PlayMusic return false, not throw.
TEST_F(OggVorbis, MusicAndSoundsPlayThroughTheFront) {
  uint32_t clock = 0;
  TAudioOptions o;
  o.headless = true;
  o.clockMs = [&] { return clock; };
  // Keeps the mixed output so that KeptMix can return it for measuring.
  o.keepMix = true;
  TAudioCantrel front(std::move(o));
  front.InitWave();
  // A sound effect: decoded whole into a wave channel.
  const std::string sound = dir_.File("Bell.ogg", bytes_);
  ASSERT_TRUE(front.PlaySound(sound, 100, 100, 50));
  // The front has no sound device here, so the mix grows as the clock is stepped and Update is
  // called.
  for (; clock < 200; ++clock) front.Update();
  auto mix = front.KeptMix();
  EXPECT_NEAR(test::Frequency(test::ChannelOf(mix, 0, 20 * 48, 100 * 48), kMixRate), 660, 5);
  // The effect must leave the music player idle, which shows that the two take different paths.
  EXPECT_FALSE(front.Mp3Player()->Playing());
  // Music: streamed by the player that streams MP3.
  const std::string music = dir_.File("Theme.ogg", EncodeOgg(dir_, 440, 1.0, 2));
  ASSERT_TRUE(front.PlayMusic(music, 0, 100, 100, 50));
  EXPECT_TRUE(front.Mp3Player()->Playing());
  // A damaged file is refused as any other music is.
  EXPECT_FALSE(front.PlayMusic(dir_.File("Broken.ogg", {'O', 'g', 'g', 'S', 0}), 0, 100, 100, 50));
}

#endif

}  // namespace
}  // namespace vsk
