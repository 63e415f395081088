/*
 * Checks the wave reader on files put together in memory: PCM, MS-ADPCM, stray chunks, malformed
 * headers and truncated data. PcmFmt and AdpcmFmt build the body of a "fmt " chunk from the values
 * given, right or wrong, and BuildWave wraps it with the data before ReadWave takes it. With the
 * sndfile library present, ADPCM decoding is also compared sample by sample with that library's
 * own.
 */
#include "audio/WaveFile.h"
#include "audio/WavePlayer.h"
#include "common/VskError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AudioTestUtil.h"

#ifdef VSK_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace vsk {
namespace {

// Low byte first, as RIFF stores numbers. Higher bits of x are dropped, so a negative int16_t can
// be passed through uint16_t.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// Byte rate and block size are given separately and not worked out from the others, so that a test
// can make them disagree. The result is 16 bytes long.
std::vector<uint8_t> PcmFmt(int tag, int channels, int rate, int byteRate, int align, int bits) {
  std::vector<uint8_t> f;
  Put16(f, uint32_t(tag));
  Put16(f, uint32_t(channels));
  Put32(f, uint32_t(rate));
  Put32(f, uint32_t(byteRate));
  Put16(f, uint32_t(align));
  Put16(f, uint32_t(bits));
  return f;
}

// The two tables are read as pairs by index. A block's first byte picks a pair, so with seven
// pairs 0 to 6 are in range.
const int16_t kCoef1[7] = {256, 512, 0, 192, 240, 460, 392};
const int16_t kCoef2[7] = {0, -256, 0, 64, 0, -208, -232};

// align is the block size in bytes and spb the samples per block. A mono block has a 7-byte header
// that already holds two samples, then two samples per byte, so 20 bytes give 2 + 13 * 2 = 28. spb
// is a divisor here and must not be 0.
std::vector<uint8_t> AdpcmFmt(int channels, int rate, int align, int spb, int numCoef = 7) {
  std::vector<uint8_t> f = PcmFmt(kWaveFormatAdpcm, channels, rate, rate * align / spb, align, 4);
  // Size of what follows: two 16-bit fields and 4 bytes per pair, 32 bytes for seven pairs.
  Put16(f, uint32_t(4 + 4 * numCoef));
  Put16(f, uint32_t(spb));
  Put16(f, uint32_t(numCoef));
  for (int i = 0; i < numCoef; ++i) {
    Put16(f, uint16_t(kCoef1[i % 7]));
    Put16(f, uint16_t(kCoef2[i % 7]));
  }
  return f;
}

TEST(WaveFile, ReadsPcm16And8Bit) {
  std::vector<int16_t> s = {0, 1000, -1000, 32767, -32768, 5};
  TWaveData w = ReadWave(BuildPcm16Wave(2, 22050, s));
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.sampleRate, 22050);
  EXPECT_EQ(w.samples, s);
  EXPECT_EQ(w.Frames(), 3u);

  TWaveData w8 = ReadWave(BuildWave(PcmFmt(1, 1, 11025, 11025, 1, 8), {0, 128, 255}));
  // 8-bit samples are unsigned around 128 and become (x - 128) * 256, so 255 gives 127 * 256 =
  // 32512.
  EXPECT_EQ(w8.samples, (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST(WaveFile, SkipsOtherChunksWithPadding) {
  std::vector<uint8_t> b = BuildPcm16Wave(1, 8000, {7, 8});
  // Insert an odd-sized "LIST" chunk (padded) between "fmt " and "data".
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is the end of the 12-byte RIFF header plus the 24-byte "fmt " chunk. The size of 3
  // leaves out the padding byte; a reader that forgot it would look for "data" one byte early. The
  // RIFF size is not raised, so the reader must not stop there.
  b.insert(b.begin() + 36, list.begin(), list.end());
  EXPECT_EQ(ReadWave(b).samples, (std::vector<int16_t>{7, 8}));
}

TEST(WaveFile, MalformedFilesAreInvalidWaveFiles) {
  // Builds a new file on each call, so the cases can damage it freely.
  auto good = [] { return BuildPcm16Wave(1, 8000, {1, 2, 3, 4}); };
  auto adpcmData = std::vector<uint8_t>(2 * 20, 0);
  struct TCase {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // In a good() file the "fmt " size is at 16, the data chunk at 36, its size at 40 and the
  // samples from 44. For mono ADPCM, 6 bytes are less than a block header, 40 samples are more
  // than the 28 that fit in 20 bytes, and 1 is less than the two in the header. Cutting the format
  // at 30 bytes leaves two pairs where the count says seven.
  std::vector<TCase> cases = {
      {"empty", {}},
      {"not riff", [&] { auto b = good(); b[0] = 'X'; return b; }()},
      {"not wave", [&] { auto b = good(); b[8] = 'X'; return b; }()},
      {"header only", [&] { auto b = good(); b.resize(12); return b; }()},
      {"fmt size past file", [&] { auto b = good(); b[16] = 0xFF; b[17] = 0xFF; return b; }()},
      {"data size past file", [&] { auto b = good(); b[40] = 0xFF; return b; }()},
      {"huge data size", [&] { auto b = good(); b[40] = b[41] = b[42] = b[43] = 0xFF; return b; }()},
      {"truncated data", [&] { auto b = good(); b.pop_back(); return b; }()},
      {"no data chunk", [&] { auto b = good(); b.resize(36); return b; }()},
      {"fmt under 16 bytes", BuildWave({1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0}, {0, 0})},
      {"byte rate 0", BuildWave(PcmFmt(1, 1, 8000, 0, 2, 16), {0, 0})},
      {"rate 0", BuildWave(PcmFmt(1, 1, 0, 16000, 2, 16), {0, 0})},
      {"zero channels", BuildWave(PcmFmt(1, 0, 8000, 16000, 2, 16), {0, 0})},
      {"float format", BuildWave(PcmFmt(3, 1, 8000, 32000, 4, 32), {0, 0, 0, 0})},
      {"24-bit", BuildWave(PcmFmt(1, 1, 8000, 24000, 3, 24), {0, 0, 0})},
      {"adpcm fmt too short", BuildWave(PcmFmt(2, 1, 8000, 4000, 20, 4), adpcmData)},
      {"adpcm no coefficients", BuildWave(AdpcmFmt(1, 8000, 20, 28, 0), adpcmData)},
      {"adpcm coefficients past fmt", [&] { auto f = AdpcmFmt(1, 8000, 20, 28); f.resize(30); return BuildWave(f, adpcmData); }()},
      {"adpcm block under header", BuildWave(AdpcmFmt(1, 8000, 6, 2), adpcmData)},
      {"adpcm samples per block too many", BuildWave(AdpcmFmt(1, 8000, 20, 40), adpcmData)},
      {"adpcm one sample per block", BuildWave(AdpcmFmt(1, 8000, 20, 1), adpcmData)},
      {"adpcm predictor out of range", [&] { auto d = adpcmData; d[0] = 7; return BuildWave(AdpcmFmt(1, 8000, 20, 28), d); }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadWave(c.bytes), EInvalidWaveFile);
  }
}

// Every prefix of a valid ADPCM file is either read or refused cleanly.
TEST(WaveFile, AFolderIsAFileErrorNotACrash) {
  // On Linux a folder can be opened for reading and fails at the read itself, so checking the open
  // alone would not be enough.
  EXPECT_THROW(ReadWholeFile(::testing::TempDir()), EVskError);
}

TEST(WaveFile, EveryTruncationIsSafe) {
  std::vector<uint8_t> data(3 * 32);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37);
  // The first byte of each 32-byte block must be a valid pair index. The pattern above would put
  // 160 at byte 32; this puts 0, 4 and 1 at the three blocks.
  for (size_t i = 0; i < data.size(); i += 32) data[i] = uint8_t(i % 7);
  std::vector<uint8_t> file = BuildWave(AdpcmFmt(1, 8000, 32, 52), data);
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
    // Cuts that still read are accepted, and so is the reader's own error. The test fails on
    // another exception or a crash.
    try {
      ReadWave(cut);
    } catch (const EInvalidWaveFile&) {
    }
  }
}

#ifdef VSK_HAVE_SNDFILE

// Writes `samples` as MS-ADPCM through the independent library and reads the
// same file back through it.
std::vector<int16_t> SndfileRoundTrip(const std::string& path, int channels, const std::vector<int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value, so
  // the null case returns by hand.
  if (!f) return {};
  sf_write_short(f, samples.data(), sf_count_t(samples.size()));
  sf_close(f);
  SF_INFO in{};
  f = sf_open(path.c_str(), SFM_READ, &in);
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  // sf_read_short counts samples, so the buffer is frames times channels.
  std::vector<int16_t> out(size_t(in.frames) * size_t(in.channels));
  sf_read_short(f, out.data(), sf_count_t(out.size()));
  sf_close(f);
  return out;
}

TEST(WaveFile, AdpcmDecoderMatchesIndependentDecoder) {
  test::TTempDir dir;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    // A tone with a sweep and hard edges, so every predictor and step size gets used.
    std::vector<int16_t> s;
    for (int i = 0; i < 22050; ++i) {
      double t = i / 22050.0;
      // The phase (200 + 3000 * t) * t sweeps from 200 Hz to about 6200 Hz in one second. The
      // added level flips between -0.3 and 0.3 every 1500 samples, which makes the hard edges.
      double v = 0.6 * std::sin(2 * M_PI * (200 + 3000 * t) * t) + ((i / 1500) % 2 ? 0.3 : -0.3);
      // The second channel is inverted and weaker, so swapped or mixed channels would show.
      for (int c = 0; c < channels; ++c) s.push_back(int16_t(std::lrint(std::clamp(v * (c ? -0.7 : 1.0), -1.0, 1.0) * 32000)));
    }
    std::string path = dir.Path("adpcm" + std::to_string(channels) + ".wav");
    std::vector<int16_t> reference = SndfileRoundTrip(path, channels, s);
    ASSERT_FALSE(reference.empty());
    // Reads the very file that the library wrote, so both decoders work on the same blocks.
    TWaveData ours = ReadWave(test::ReadFileBytes(path));
    EXPECT_EQ(ours.formatTag, kWaveFormatAdpcm);
    EXPECT_EQ(ours.channels, channels);
    // Blocks have a fixed size, so ours may run past the reference's end. Checking the length
    // first matters: resize would otherwise fill a short result with zeros.
    ASSERT_GE(ours.samples.size(), reference.size());
    ours.samples.resize(reference.size());
    EXPECT_EQ(ours.samples, reference);
  }
}

#endif

}  // namespace
}  // namespace vsk
