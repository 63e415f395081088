/*
 * Turns an MP3 held in memory into 16-bit stereo through libmpg123. The library is given ReadFn
 * and SeekFn in place of a file, and these walk bytes_ with pos_ as the file position. The
 * constructor opens the stream and learns its rate, after which Read delivers frames in order and
 * Rewind starts again.
 */
#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>
#include <string>

#include "common/VskError.h"

namespace vsk {

namespace {

[[noreturn]] void Fail(const std::string& what) { throw EVskError("DirectShow Error(" + what + ")"); }

// The library keeps `this` as its file handle, so the object must stay at one address while the
// stream is open.
class TMpg123Decoder : public IStreamDecoder {
 public:
  explicit TMpg123Decoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    static std::once_flag once;
    // The library is set up once for the whole process, before the first handle is made.
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) Fail(mpg123_plain_strerror(err));
    // A constructor that throws runs no destructor, so the handle is deleted by hand below.
    try {
      mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
      // All output formats are cleared, then only 16-bit stereo is allowed, at each rate the
      // library knows. Mono therefore comes out on both channels, and Read can count on 4 bytes a
      // frame.
      mpg123_format_none(handle_);
      const long* rates = nullptr;
      size_t count = 0;
      mpg123_rates(&rates, &count);
      for (size_t i = 0; i < count; ++i) mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
      // The reader functions must be set before the handle is opened with them.
      Check(mpg123_replace_reader_handle(handle_, &TMpg123Decoder::ReadFn, &TMpg123Decoder::SeekFn, nullptr));
      Check(mpg123_open_handle(handle_, this));
      long rate = 0;
      int channels = 0, encoding = 0;
      // Makes the library look for the first MP3 frame, so data that holds none fails here and not
      // in Read.
      Check(mpg123_getformat(handle_, &rate, &channels, &encoding));
      rate_ = int(rate);
      if (rate_ <= 0) Fail("no sample rate");
    } catch (...) {
      mpg123_delete(handle_);
      throw;
    }
  }
  ~TMpg123Decoder() override {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }

  int SampleRate() const override { return rate_; }

  size_t Read(int16_t* out, size_t frames) override {
    size_t total = 0;
    // A new-format answer or a short read is not the end; only DONE, an
    // error, or no progress at all is.
    for (int guard = 0; total < frames && guard < 64; ++guard) {
      size_t done = 0;
      // The library counts bytes: 4 a frame, while `out` moves by 2 samples a frame.
      int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + 2 * total), (frames - total) * 4, &done);
      total += done / 4;
      if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT)) break;
      if (done == 0 && r == MPG123_OK) break;
    }
    return total;
  }

  void Rewind() override {
    pos_ = 0;
    // The offset counts samples, not bytes.
    mpg123_seek(handle_, 0, SEEK_SET);
  }

 private:
  void Check(int r) {
    if (r != MPG123_OK) Fail(handle_ ? mpg123_strerror(handle_) : mpg123_plain_strerror(r));
  }
  // At the end of bytes_ this returns 0, which the library takes as the end of the file.
  static ssize_t ReadFn(void* h, void* buf, size_t count) {
    auto* self = static_cast<TMpg123Decoder*>(h);
    size_t left = self->bytes_.size() - self->pos_;
    size_t n = count < left ? count : left;
    if (n) std::memcpy(buf, self->bytes_.data() + self->pos_, n);
    self->pos_ += n;
    return ssize_t(n);
  }
  static off_t SeekFn(void* h, off_t offset, int whence) {
    auto* self = static_cast<TMpg123Decoder*>(h);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(self->pos_) : off_t(self->bytes_.size());
    off_t target = base + offset;
    // The end itself is a valid position. With 1000 bytes, SEEK_END and -128 give 872; a refused
    // target leaves pos_ unchanged.
    if (target < 0 || target > off_t(self->bytes_.size())) return -1;
    self->pos_ = size_t(target);
    return target;
  }

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0;
};

}  // namespace

std::unique_ptr<IStreamDecoder> CreateMp3Decoder(std::vector<uint8_t> bytes) {
  return std::make_unique<TMpg123Decoder>(std::move(bytes));
}

}  // namespace vsk
