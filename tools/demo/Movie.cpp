/*
 * Writes an uncompressed AVI film into a byte buffer, and draws a short lantern film to put in it.
 * ComposeLanternMovie fills a TAviMovie with RGB frames and 16-bit samples; WriteAvi turns such a
 * movie into headers, frames interleaved with their share of the sound, and an index. The bytes go
 * through TOut, where a chunk is opened with a blank size that is filled in on closing, so nested
 * chunks must be closed innermost first.
 */
#include "Movie.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace demo {

namespace {

class TOut {
 public:
  void U8(uint8_t v) { b.push_back(v); }
  void U16(uint32_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Four(const char* s) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(s[i]));
  }
  // Starts a chunk (or a list, with its type) and returns where its size goes.
  size_t Open(const char* id, const char* listType = nullptr) {
    Four(id);
    const size_t at = b.size();
    U32(0);
    if (listType) Four(listType);
    return at;
  }
  // The position passed in is that of the size field, whose own 4 bytes do not count: a 40-byte
  // body leaves 44 bytes from there to the end and stores 40.
  void Close(size_t at) {
    if ((b.size() - at) % 2) U8(0);  // chunks are padded to even sizes
    const uint32_t size = uint32_t(b.size() - at - 4);
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(size >> (8 * i));
  }
  std::vector<uint8_t> b;
};

// rate / scale is the number of units per second, and length counts those units. The lantern film
// passes 10 / 1 for its frames and 44100 / 2 for its mono sound, which gives 22050 samples a
// second.
void StreamHeader(TOut& o, const char* type, const char* handler, uint32_t scale, uint32_t rate, uint32_t length,
                  uint32_t buffer, uint32_t sampleSize, int w, int h) {
  const size_t strh = o.Open("strh");
  o.Four(type);
  o.Four(handler);
  o.U32(0);  // flags
  o.U16(0);  // priority
  o.U16(0);  // language
  o.U32(0);  // initial frames
  o.U32(scale);
  o.U32(rate);
  o.U32(0);  // start
  o.U32(length);
  o.U32(buffer);
  o.U32(0xFFFFFFFF);  // quality
  o.U32(sampleSize);
  o.U16(0);
  o.U16(0);
  o.U16(uint32_t(w));
  o.U16(uint32_t(h));
  o.Close(strh);
}

}  // namespace

std::vector<uint8_t> WriteAvi(const TAviMovie& m) {
  // Rows are padded to a multiple of 4 bytes: 160 pixels take 480 and need none, 161 would take
  // 483 and grow to 484.
  const uint32_t rowBytes = uint32_t((m.width * 3 + 3) & ~3);
  const uint32_t frameBytes = rowBytes * uint32_t(m.height);
  const bool sound = !m.samples.empty() && m.channels > 0;
  const uint32_t block = uint32_t(2 * m.channels);
  const size_t soundFrames = sound ? m.samples.size() / size_t(m.channels) : 0;
  const size_t perFrame = sound ? size_t(m.sampleRate / m.fps) : 0;
  TOut o;
  const size_t riff = o.Open("RIFF", "AVI ");
  const size_t hdrl = o.Open("LIST", "hdrl");
  const size_t avih = o.Open("avih");
  o.U32(uint32_t(1000000 / m.fps));
  o.U32(frameBytes * uint32_t(m.fps) + uint32_t(m.sampleRate) * block);
  o.U32(0);
  o.U32(0x10);  // has an index
  o.U32(uint32_t(m.frames.size()));
  o.U32(0);
  // Must match the number of strl lists that follow; their order also makes 00 the video and 01
  // the sound in the chunk ids.
  o.U32(sound ? 2 : 1);
  o.U32(frameBytes);
  o.U32(uint32_t(m.width));
  o.U32(uint32_t(m.height));
  for (int i = 0; i < 4; ++i) o.U32(0);
  o.Close(avih);
  {
    const size_t strl = o.Open("LIST", "strl");
    StreamHeader(o, "vids", "DIB ", 1, uint32_t(m.fps), uint32_t(m.frames.size()), frameBytes, 0, m.width, m.height);
    const size_t strf = o.Open("strf");
    o.U32(40);
    o.U32(uint32_t(m.width));
    o.U32(uint32_t(m.height));  // positive: rows bottom-up
    o.U16(1);
    o.U16(24);
    o.U32(0);
    o.U32(frameBytes);
    for (int i = 0; i < 4; ++i) o.U32(0);
    o.Close(strf);
    o.Close(strl);
  }
  if (sound) {
    const size_t strl = o.Open("LIST", "strl");
    StreamHeader(o, "auds", "\0\0\0\0", block, uint32_t(m.sampleRate) * block, uint32_t(soundFrames),
                 uint32_t(perFrame) * block, block, 0, 0);
    const size_t strf = o.Open("strf");
    o.U16(1);  // PCM
    o.U16(uint32_t(m.channels));
    o.U32(uint32_t(m.sampleRate));
    o.U32(uint32_t(m.sampleRate) * block);
    o.U16(block);
    o.U16(16);
    o.U16(0);
    o.Close(strf);
    o.Close(strl);
  }
  o.Close(hdrl);

  struct TIndex {
    const char* id;
    uint32_t offset, size;
  };
  std::vector<TIndex> index;
  const size_t movi = o.Open("LIST", "movi");
  const size_t moviStart = movi + 4;  // index offsets count from the list's type
  size_t played = 0;
  for (size_t f = 0; f < m.frames.size(); ++f) {
    const size_t at = o.Open("00db");
    // Frames hold RGB rows from the top down, while the format header announces bottom-up rows,
    // stored as BGR, so both orders are reversed here.
    for (int y = m.height - 1; y >= 0; --y) {
      const uint8_t* row = m.frames[f].data() + size_t(y) * size_t(m.width) * 3;
      for (int x = 0; x < m.width; ++x) {
        o.U8(row[x * 3 + 2]);
        o.U8(row[x * 3 + 1]);
        o.U8(row[x * 3]);
      }
      for (uint32_t p = uint32_t(m.width) * 3; p < rowBytes; ++p) o.U8(0);
    }
    o.Close(at);
    // The chunk's id begins 4 bytes before its size field, so the first frame gets offset 4, just
    // past the list's type.
    index.push_back({"00db", uint32_t(at - 4 - moviStart), frameBytes});
    if (sound && played < soundFrames) {
      // The last frame takes all the sound that is left, so nothing is lost when fps does not
      // divide the sample rate; the min stops a shorter track at its end.
      const size_t n = f + 1 == m.frames.size() ? soundFrames - played : std::min(perFrame, soundFrames - played);
      const size_t a = o.Open("01wb");
      for (size_t i = 0; i < n * size_t(m.channels); ++i) o.U16(uint16_t(m.samples[played * size_t(m.channels) + i]));
      o.Close(a);
      index.push_back({"01wb", uint32_t(a - 4 - moviStart), uint32_t(n) * block});
      played += n;
    }
  }
  o.Close(movi);
  const size_t idx = o.Open("idx1");
  for (const auto& e : index) {
    o.Four(e.id);
    // Frames are stored whole, so each entry can be marked as a key frame.
    o.U32(0x10);
    o.U32(e.offset);
    o.U32(e.size);
  }
  o.Close(idx);
  o.Close(riff);
  return o.b;
}

TAviMovie ComposeLanternMovie() {
  TAviMovie m;
  m.width = 160;
  m.height = 120;
  m.fps = 10;
  const int frames = 30;
  // Three lanterns rise and sway, glowing over a dark sky with a few stars.
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> px(size_t(m.width * m.height) * 3);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        double r = 12 + y * 0.25, g = 16 + y * 0.3, b = 48 + y * 0.5;
        const uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
        // About one pixel in 211 is a star, and the hash also shifts its blinking: pixel (0, 0)
        // hashes to 0 and goes dark in frames 0, 7, 14, 21 and 28.
        if (h % 211 == 0 && ((h >> 8) + uint32_t(f)) % 7 != 0) r = g = b = 220;
        for (int l = 0; l < 3; ++l) {
          const double lx = 40 + 40 * l + 6 * std::sin((f + 7 * l) * 0.35);
          // The lanterns rise 3, 4 and 5 pixels a frame. The first goes from 130, below the
          // picture, to 43; the third goes from 90 to -55, out at the top.
          const double ly = 130 - (f * (3.0 + l) + 20 * l);
          const double d2 = (x - lx) * (x - lx) + (y - ly) * (y - ly);
          const double glow = 1.1 * std::exp(-d2 / 50.0) + 0.25 * std::exp(-d2 / 700.0);
          const double flicker = 0.85 + 0.15 * std::sin(f * 1.3 + l);
          r += 255 * glow * flicker;
          g += 150 * glow * flicker;
          b += 40 * glow * flicker;
          // The paper lantern itself: a warm box with a darker frame.
          const long bx = std::lround(x - lx), by = std::lround(y - ly);
          if (std::abs(bx) <= 3 && std::abs(by) <= 4) {
            const bool rim = std::abs(bx) == 3 || std::abs(by) == 4;
            r = rim ? 176 : 255, g = rim ? 72 : 200, b = rim ? 40 : 112;
          }
        }
        uint8_t* p = &px[size_t(y * m.width + x) * 3];
        // Glow is added to a positive sky colour, so values can pass 255 but not fall below 0, and
        // one limit is enough before the cast.
        p[0] = uint8_t(std::min(255.0, r));
        p[1] = uint8_t(std::min(255.0, g));
        p[2] = uint8_t(std::min(255.0, b));
      }
    m.frames.push_back(std::move(px));
  }
  // A chime: three bell notes fading out.
  m.sampleRate = 22050;
  m.channels = 1;
  const int total = m.sampleRate * frames / m.fps;
  m.samples.assign(size_t(total), 0);
  const double notes[3] = {659.25, 783.99, 987.77};
  for (int n = 0; n < 3; ++n) {
    // The notes start 0.8 seconds apart, at samples 0, 17640 and 35280, and ring on to the end, so
    // each is added to what is already there. Three peaks of 6000 stay well inside the clamp.
    const int start = n * m.sampleRate * 8 / 10;
    for (int i = start; i < total; ++i) {
      const double t = double(i - start) / m.sampleRate;
      const double v = std::sin(2 * 3.14159265358979 * notes[n] * t) * std::exp(-2.5 * t) * 6000;
      m.samples[size_t(i)] = int16_t(std::clamp(m.samples[size_t(i)] + v, -32000.0, 32000.0));
    }
  }
  return m;
}

}  // namespace demo
