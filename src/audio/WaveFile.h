#pragma once
// RIFF wave files: the reader (PCM 8 and 16 bit, Microsoft ADPCM decoded to
// 16-bit PCM) and the writers used for captured output and test fixtures.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/VskError.h"

namespace vsk {

class EInvalidWaveFile : public EVskError {
 public:
  explicit EInvalidWaveFile(std::string context = {}) : EVskError("Invalid wave file", std::move(context)) {}
};

enum : uint16_t { kWaveFormatPcm = 1, kWaveFormatAdpcm = 2 };

// A decoded sound: interleaved 16-bit frames of one or two channels.
struct TWaveData {
  uint16_t formatTag = kWaveFormatPcm;  // of the file; the samples are PCM either way
  int channels = 0;
  int sampleRate = 0;
  int byteRate = 0;  // of the decoded PCM
  std::vector<int16_t> samples;

  size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// Reads a whole wave file from memory. Every inconsistency (not RIFF/WAVE, a
// chunk that runs past the file, a format chunk under 16 bytes, a rate or
// byte rate of 0, a format other than PCM 8/16 bit or ADPCM, a bad ADPCM
// header or block) raises EInvalidWaveFile; nothing is read outside `bytes`.
TWaveData ReadWave(const std::vector<uint8_t>& bytes);

// A sound effect's file: a wave file, or an Ogg Vorbis stream decoded whole
// to 16-bit stereo (at most five minutes at 48 kHz, kMaxSoundFrames; what is
// past that is cut, whatever rate the stream claims). A damaged Ogg stream
// raises EVskError.
inline constexpr size_t kMaxSoundFrames = size_t(48000) * 300;
TWaveData ReadSound(const std::vector<uint8_t>& bytes);

// The fields of an ADPCM format chunk after the common 16 bytes.
struct TAdpcmFormat {
  int channels = 1;
  int blockAlign = 0;
  int samplesPerBlock = 0;
  std::vector<int16_t> coef1, coef2;
};

// Decodes MS-ADPCM blocks; a final short block is decoded as far as it goes.
std::vector<int16_t> DecodeMsAdpcm(const uint8_t* data, size_t size, const TAdpcmFormat& format);

// A RIFF/WAVE file of the given format chunk body and data.
std::vector<uint8_t> BuildWave(const std::vector<uint8_t>& fmtBody, const std::vector<uint8_t>& data);
// A 16-bit PCM file of interleaved samples.
std::vector<uint8_t> BuildPcm16Wave(int channels, int rate, const std::vector<int16_t>& samples);

// Streams 16-bit stereo frames into a wave file; the sizes are written when
// it closes.
class TWaveFileWriter {
 public:
  TWaveFileWriter(const std::filesystem::path& path, int rate);
  ~TWaveFileWriter();
  TWaveFileWriter(const TWaveFileWriter&) = delete;
  TWaveFileWriter& operator=(const TWaveFileWriter&) = delete;
  void Write(const int16_t* stereo, size_t frames);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  uint64_t dataBytes_ = 0;
};

}  // namespace vsk
