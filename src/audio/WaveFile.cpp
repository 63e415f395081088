/*
 * Reads RIFF wave files from memory into 16-bit PCM, and writes them either whole or as a growing
 * file. ReadSound pulls an Ogg stream through its decoder in pieces and hands anything else to
 * ReadWave. ReadWave finds the format chunk, then the data chunk after it, and converts PCM itself
 * or passes ADPCM blocks to DecodeMsAdpcm. The builders assemble the same layout in memory;
 * TWaveFileWriter starts from the header of an empty sound and relies on its fixed offsets when
 * Close fills in the sizes.
 */
#include "audio/WaveFile.h"

#include "platform/StreamDecoder.h"

#include <algorithm>
#include <cstring>

namespace vsk {

namespace {

// Wave fields are little-endian. Building them byte by byte works for any host byte order and
// alignment; callers must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t* p) { return int16_t(U16(p)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
void PutId(std::vector<uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(id[i]));
}

// Where a chunk's body lies, counted from the start of the file; the size leaves out the pad byte.
struct TChunk {
  size_t offset = 0;  // of the body
  size_t size = 0;
};

// Walks chunks from `pos` until `id`; the position moves past it.
TChunk FindChunk(const std::vector<uint8_t>& b, size_t& pos, const char* id) {
  while (true) {
    // pos never passes b.size(): the body is checked against what is left and the pad byte is
    // skipped only if present. So this unsigned subtraction cannot wrap.
    if (b.size() - pos < 8) throw EInvalidWaveFile(std::string("no \"") + id + "\" chunk");
    const uint8_t* h = b.data() + pos;
    size_t size = U32(h + 4);
    size_t body = pos + 8;
    if (size > b.size() - body) throw EInvalidWaveFile("chunk at byte " + std::to_string(pos) + " runs past the file");
    pos = body + size;
    // Chunks are padded to an even size.
    if ((size & 1) && pos < b.size()) ++pos;
    // Chunks with another id are skipped. The search only goes forward, so the order of calls
    // fixes the order in which chunks must appear.
    if (std::memcmp(h, id, 4) == 0) return {body, size};
  }
}

// Step factors in 256ths, indexed by the raw nibble 0..15. Small nibbles shrink the step and large
// ones grow it: a step of 100 becomes 307 * 100 / 256 = 119 after nibble 4.
const int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

}  // namespace

std::vector<int16_t> DecodeMsAdpcm(const uint8_t* data, size_t size, const TAdpcmFormat& f) {
  const int ch = f.channels;
  const size_t header = size_t(7 * ch);
  std::vector<int16_t> out;
  // A block size of at least one header keeps the division and the loop step below from being
  // zero, and at least 2 samples per block keeps frames - 2 from wrapping.
  if (ch < 1 || ch > 2 || f.blockAlign < int(header) || f.samplesPerBlock < 2 || f.coef1.empty() ||
      f.coef1.size() != f.coef2.size())
    throw EInvalidWaveFile("bad ADPCM format");
  size_t blocks = (size + size_t(f.blockAlign) - 1) / size_t(f.blockAlign);
  out.reserve(blocks * size_t(f.samplesPerBlock) * size_t(ch));
  for (size_t at = 0; at < size; at += size_t(f.blockAlign)) {
    size_t avail = std::min(size - at, size_t(f.blockAlign));
    if (avail < header) break;  // a torn header at the end carries no sound
    const uint8_t* p = data + at;
    int pred[2], s1[2], s2[2];
    int64_t delta[2];
    for (int c = 0; c < ch; ++c) {
      pred[c] = p[c];
      if (size_t(pred[c]) >= f.coef1.size())
        throw EInvalidWaveFile("ADPCM block at byte " + std::to_string(at) + " names predictor " + std::to_string(pred[c]));
      // The header is grouped by field, not by channel: all predictor bytes, then all steps, then
      // all newer samples, then all older ones.
      delta[c] = S16(p + ch + 2 * c);
      s1[c] = S16(p + 3 * ch + 2 * c);
      s2[c] = S16(p + 5 * ch + 2 * c);
    }
    // The header's two samples are the block's first two frames. s2 is the older one, so it goes
    // out first.
    for (int c = 0; c < ch; ++c) out.push_back(int16_t(s2[c]));
    for (int c = 0; c < ch; ++c) out.push_back(int16_t(s1[c]));
    // A short last block yields only the frames its bytes hold. A mono block of 107 bytes has 100
    // after the header, so 2 + 200 = 202 frames at most.
    size_t frames = std::min(size_t(f.samplesPerBlock), 2 + (avail - header) * 2 / size_t(ch));
    size_t nibbles = (frames - 2) * size_t(ch);
    for (size_t k = 0; k < nibbles; ++k) {
      uint8_t byte = p[header + k / 2];
      // The high nibble comes first. In stereo the nibbles alternate, so the high one is left and
      // the low one right.
      int nib = (k & 1) ? (byte & 0x0F) : (byte >> 4);
      int c = int(k % size_t(ch));
      int signedNib = nib >= 8 ? nib - 16 : nib;
      // The predictor rounds toward minus infinity, as a shift right by 8 does.
      int64_t sum = int64_t(s1[c]) * f.coef1[size_t(pred[c])] + int64_t(s2[c]) * f.coef2[size_t(pred[c])];
      // Plain division would round toward zero: a sum of -1 must give -1, not 0, and -257 gives
      // -2.
      int64_t predicted = sum >= 0 ? sum / 256 : -((-sum + 255) / 256);
      int64_t v = std::clamp<int64_t>(predicted + signedNib * delta[c], -32768, 32767);
      s2[c] = s1[c];
      s1[c] = int(v);
      out.push_back(int16_t(v));
      // Bounded so that a hostile block cannot overflow the step.
      delta[c] = std::clamp<int64_t>(kAdaptation[nib] * delta[c] / 256, 16, int64_t(1) << 24);
    }
  }
  return out;
}

TWaveData ReadWave(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile("not a RIFF/WAVE file");
  size_t pos = 12;
  // Both searches share pos, so a data chunk is found only after the format chunk.
  TChunk fmt = FindChunk(b, pos, "fmt ");
  if (fmt.size < 16) throw EInvalidWaveFile("format chunk of " + std::to_string(fmt.size) + " bytes");
  const uint8_t* f = b.data() + fmt.offset;
  TWaveData w;
  w.formatTag = U16(f);
  int channels = U16(f + 2);
  uint32_t rate = U32(f + 4), byteRate = U32(f + 8);
  int blockAlign = U16(f + 12), bits = U16(f + 14);
  if (w.formatTag != kWaveFormatPcm && w.formatTag != kWaveFormatAdpcm)
    throw EInvalidWaveFile("format " + std::to_string(w.formatTag));
  if (channels < 1 || channels > 2) throw EInvalidWaveFile(std::to_string(channels) + " channels");
  // The file's byte rate is only tested for zero; the result gets one computed for the decoded
  // samples. The upper limit on the rate keeps that product within int.
  if (rate == 0 || rate > 1000000 || byteRate == 0) throw EInvalidWaveFile("rate 0");
  TChunk data = FindChunk(b, pos, "data");
  const uint8_t* d = b.data() + data.offset;
  w.channels = channels;
  w.sampleRate = int(rate);
  w.byteRate = int(rate) * channels * 2;
  if (w.formatTag == kWaveFormatPcm) {
    if (bits == 8) {
      // A partial frame at the end is dropped: 7 bytes of 8-bit stereo give 6 samples.
      size_t n = data.size / size_t(channels) * size_t(channels);
      w.samples.resize(n);
      // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      for (size_t i = 0; i < n; ++i) w.samples[i] = int16_t((int(d[i]) - 128) * 256);
    } else if (bits == 16) {
      size_t n = data.size / (2 * size_t(channels)) * size_t(channels);
      w.samples.resize(n);
      for (size_t i = 0; i < n; ++i) w.samples[i] = S16(d + 2 * i);
    } else {
      throw EInvalidWaveFile(std::to_string(bits) + "-bit samples");
    }
    return w;
  }
  // ADPCM: cbSize, samples per block, coefficient count, coefficient pairs.
  if (fmt.size < 22) throw EInvalidWaveFile("ADPCM format chunk of " + std::to_string(fmt.size) + " bytes");
  TAdpcmFormat a;
  a.channels = channels;
  a.blockAlign = blockAlign;
  a.samplesPerBlock = U16(f + 18);
  size_t numCoef = U16(f + 20);
  // The chunk must hold the whole table, 4 bytes for each pair, before the loop reads it.
  if (numCoef < 1 || numCoef > 256 || fmt.size < 22 + 4 * numCoef) throw EInvalidWaveFile("ADPCM coefficients");
  for (size_t i = 0; i < numCoef; ++i) {
    a.coef1.push_back(S16(f + 22 + 4 * i));
    a.coef2.push_back(S16(f + 24 + 4 * i));
  }
  // A block may not claim more frames than its bytes can hold: 256 bytes in mono allow 249 * 2 + 2
  // = 500. Testing blockAlign first keeps the later subtraction from going negative.
  if (blockAlign < 7 * channels || a.samplesPerBlock < 2 ||
      size_t(a.samplesPerBlock) > size_t(blockAlign - 7 * channels) * 2 / size_t(channels) + 2)
    throw EInvalidWaveFile("ADPCM block layout");
  w.samples = DecodeMsAdpcm(d, data.size, a);
  return w;
}

std::vector<uint8_t> BuildWave(const std::vector<uint8_t>& fmtBody, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> v;
  v.reserve(44 + fmtBody.size() + data.size());
  PutId(v, "RIFF");
  size_t fmtPadded = fmtBody.size() + (fmtBody.size() & 1);
  // Counts everything after this field, pad bytes included: the WAVE id, two 8-byte chunk headers
  // and both bodies. The chunks' own size fields leave the padding out.
  Put32(v, uint32_t(4 + 8 + fmtPadded + 8 + data.size() + (data.size() & 1)));
  PutId(v, "WAVE");
  PutId(v, "fmt ");
  Put32(v, uint32_t(fmtBody.size()));
  for (uint8_t x : fmtBody) v.push_back(x);
  if (fmtBody.size() & 1) v.push_back(0);
  PutId(v, "data");
  Put32(v, uint32_t(data.size()));
  for (uint8_t x : data) v.push_back(x);
  if (data.size() & 1) v.push_back(0);
  return v;
}

// The format body is 16 bytes, so the samples start at byte 44. TWaveFileWriter::Close depends on
// this layout.
std::vector<uint8_t> BuildPcm16Wave(int channels, int rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> fmt;
  Put16(fmt, kWaveFormatPcm);
  Put16(fmt, uint32_t(channels));
  Put32(fmt, uint32_t(rate));
  Put32(fmt, uint32_t(rate * channels * 2));
  Put16(fmt, uint32_t(channels * 2));
  Put16(fmt, 16);
  std::vector<uint8_t> data;
  data.reserve(samples.size() * 2);
  for (int16_t s : samples) Put16(data, uint16_t(s));
  return BuildWave(fmt, data);
}

TWaveFileWriter::TWaveFileWriter(const std::filesystem::path& path, int rate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw EVskError("Cannot write file \"" + path.string() + "\"", path.string());
  // The header of an empty sound holds the place; its sizes stay 36 and 0 until Close rewrites
  // them.
  std::vector<uint8_t> header = BuildPcm16Wave(2, rate, {});
  std::fwrite(header.data(), 1, header.size(), file_);
}

TWaveFileWriter::~TWaveFileWriter() { Close(); }

// Takes 2 * frames samples, 4 bytes a frame. After Close a call does nothing.
void TWaveFileWriter::Write(const int16_t* stereo, size_t frames) {
  if (!file_ || frames == 0) return;
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * 4);
  for (size_t i = 0; i < 2 * frames; ++i) Put16(bytes, uint16_t(stereo[i]));
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  dataBytes_ += bytes.size();
}

// May be called more than once: file_ is null after the first call, so the destructor's call then
// does nothing.
void TWaveFileWriter::Close() {
  if (!file_) return;
  // A wave file cannot describe more than 4 GiB; the sizes saturate.
  uint32_t data = uint32_t(std::min<uint64_t>(dataBytes_, 0xFFFFFFFFu - 36));
  std::vector<uint8_t> v;
  Put32(v, data + 36);
  // Byte 4 holds the RIFF size and byte 40 the data size, as BuildPcm16Wave lays them out.
  std::fseek(file_, 4, SEEK_SET);
  std::fwrite(v.data(), 1, 4, file_);
  v.clear();
  Put32(v, data);
  std::fseek(file_, 40, SEEK_SET);
  std::fwrite(v.data(), 1, 4, file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace vsk

namespace vsk {

TWaveData ReadSound(const std::vector<uint8_t>& bytes) {
  if (!IsOggStream(bytes)) return ReadWave(bytes);
  auto decoder = CreateOggDecoder(bytes);
  TWaveData w;
  w.channels = 2;
  w.sampleRate = decoder->SampleRate();
  w.byteRate = w.sampleRate * 4;
  const size_t most = kMaxSoundFrames;
  constexpr size_t kPiece = 4096;
  for (size_t frames = 0; frames < most;) {
    // Makes room for a full piece, then trims to what was decoded. The write pointer is taken
    // after the resize, since growing may move the buffer. Reading ends on an empty piece or at
    // the frame limit.
    w.samples.resize(2 * (frames + kPiece));
    const size_t got = decoder->Read(w.samples.data() + 2 * frames, std::min(kPiece, most - frames));
    frames += got;
    w.samples.resize(2 * frames);
    if (got == 0) break;
  }
  return w;
}

}  // namespace vsk
