// Ogg Vorbis through Debian's libvorbisfile, reading from memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/VskError.h"
#include "platform/StreamDecoder.h"

namespace vsk {

namespace {

// Turns the library's error code into the name that the exception shows.
const char* ErrorName(int code) {
  switch (code) {
    case OV_EREAD: return "OV_EREAD";
    case OV_EFAULT: return "OV_EFAULT";
    case OV_EIMPL: return "OV_EIMPL";
    case OV_EINVAL: return "OV_EINVAL";
    case OV_ENOTVORBIS: return "OV_ENOTVORBIS";
    case OV_EBADHEADER: return "OV_EBADHEADER";
    case OV_EVERSION: return "OV_EVERSION";
    case OV_ENOTAUDIO: return "OV_ENOTAUDIO";
    case OV_EBADPACKET: return "OV_EBADPACKET";
    case OV_EBADLINK: return "OV_EBADLINK";
    case OV_ENOSEEK: return "OV_ENOSEEK";
    default: return "unknown";
  }
}

[[noreturn]] void Fail(const std::string& what) { throw EVskError("Ogg Vorbis error (" + what + ")"); }

int16_t ToSample(float v) { return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// Decodes Ogg Vorbis from bytes_, which the library reads through the three callbacks with pos_ as
// the file position. The library holds the address of this object, so it must not be copied or
// moved.
class TVorbisDecoder : public IStreamDecoder {
 public:
  explicit TVorbisDecoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    // The null entry is the close function: there is nothing to close, as bytes_ belongs to the
    // object.
    const ov_callbacks callbacks = {&TVorbisDecoder::ReadFn, &TVorbisDecoder::SeekFn, nullptr,
                                    &TVorbisDecoder::TellFn};
    // On failure the library has released what it took.
    if (const int r = ov_open_callbacks(this, &file_, nullptr, 0, callbacks); r < 0) Fail(ErrorName(r));
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->rate <= 0 || info->rate > kMaxSampleRate || info->channels <= 0) {
      // The stream is open by now and the destructor will not run after a throw, so it is released
      // here.
      ov_clear(&file_);
      Fail("no sample rate");
    }
    rate_ = int(info->rate);
  }
  ~TVorbisDecoder() override { ov_clear(&file_); }
  TVorbisDecoder(const TVorbisDecoder&) = delete;
  TVorbisDecoder& operator=(const TVorbisDecoder&) = delete;

  int SampleRate() const override { return rate_; }

  // One call makes at most 64 passes of up to 4096 frames, so it never returns more than 262144; a
  // hole uses up a pass too.
  size_t Read(int16_t* out, size_t frames) override {
    size_t total = 0;
    // A hole in the data is skipped; a later link of another rate plays at
    // the first one's. Only the end, an error or no progress stops.
    for (int guard = 0; total < frames && guard < 64; ++guard) {
      float** pcm = nullptr;
      int link = 0;
      const size_t want = std::min<size_t>(frames - total, 4096);
      // `pcm` points to the library's own memory, one array for each channel, and `got` counts
      // frames, not samples.
      const long got = ov_read_float(&file_, &pcm, int(want), &link);
      if (got == OV_HOLE) continue;
      if (got <= 0) break;
      // Asked for each block, because chained links may differ in channels. Mono goes to both
      // sides, and channels after the second are left out.
      const vorbis_info* info = ov_info(&file_, link);
      const int channels = info ? info->channels : 1;
      for (long i = 0; i < got; ++i) {
        const float l = pcm[0][i], r = channels > 1 ? pcm[1][i] : l;
        out[2 * (total + size_t(i))] = ToSample(l);
        out[2 * (total + size_t(i)) + 1] = ToSample(r);
      }
      total += size_t(got);
    }
    return total;
  }

  // Goes back by byte position, to the very start of the data.
  void Rewind() override { ov_raw_seek(&file_, 0); }

 private:
  static size_t ReadFn(void* buffer, size_t size, size_t count, void* source) {
    auto* self = static_cast<TVorbisDecoder*>(source);
    if (size == 0) return 0;
    const size_t left = self->bytes_.size() - self->pos_;
    // Like fread, it hands over whole items only: with 10 bytes left and items of 4, it copies 2
    // items and moves on by 8 bytes.
    const size_t n = std::min(count, left / size);
    if (n) std::memcpy(buffer, self->bytes_.data() + self->pos_, n * size);
    self->pos_ += n * size;
    return n;
  }
  static int SeekFn(void* source, ogg_int64_t offset, int whence) {
    auto* self = static_cast<TVorbisDecoder*>(source);
    const ogg_int64_t size = ogg_int64_t(self->bytes_.size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(self->pos_) : size;
    // Tested before the sum, so that a huge offset cannot overflow `base + offset`.
    if (offset > size || offset < -size) return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    self->pos_ = size_t(target);
    // 0 for success as fseek has it, not the new position; the library asks TellFn for that.
    return 0;
  }
  static long TellFn(void* source) { return long(static_cast<TVorbisDecoder*>(source)->pos_); }

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  // Must be released with ov_clear once the open has succeeded.
  OggVorbis_File file_{};
  int rate_ = 0;
};

}  // namespace

std::unique_ptr<IStreamDecoder> CreateOggDecoder(std::vector<uint8_t> bytes) {
  return std::make_unique<TVorbisDecoder>(std::move(bytes));
}

}  // namespace vsk
