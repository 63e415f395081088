/*
 * Plays a movie file by pulling packets through FFmpeg libraries that are opened at run time with
 * dlopen. OpenMovie checks that the libraries loaded and then builds a TLibavMovie, whose
 * constructor opens the file, picks the streams and sets up the decoders. From then on PictureAt
 * and ReadAudio drive everything: each calls Pump, which reads one packet and drains its decoder
 * into pictures_ or sound_. The two queues share one file position, so asking for sound also
 * queues pictures and the other way round. Both queues are bounded and drop their oldest entries
 * when full.
 */
#include "platform/MovieDecoder.h"
#include "platform/StreamDecoder.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <string>

namespace vsk {

namespace {

// The media library is opened on the first movie, not at start-up: its
// codecs pull in a great many shared libraries (some twenty megabytes of a
// game's memory) that a game without movies never needs. The versions are the
// ones of the headers, so the calls match the library's binary interface.
#define VSK_AV_FUNCTIONS(X)                                                                                   \
  X(av_channel_layout_copy) \
  X(av_channel_layout_default) \
  X(av_channel_layout_uninit) \
  X(av_find_best_stream) \
  X(av_frame_alloc) \
  X(av_frame_free) \
  X(av_frame_unref) \
  X(av_free) \
  X(av_freep) \
  X(av_log_set_level) \
  X(av_malloc) \
  X(av_packet_alloc) \
  X(av_packet_free) \
  X(av_packet_unref) \
  X(av_read_frame) \
  X(av_rescale_q) \
  X(av_strerror) \
  X(avcodec_alloc_context3) \
  X(avcodec_find_decoder) \
  X(avcodec_free_context) \
  X(avcodec_open2) \
  X(avcodec_parameters_to_context) \
  X(avcodec_receive_frame) \
  X(avcodec_send_packet) \
  X(avformat_alloc_context) \
  X(avformat_close_input) \
  X(avformat_find_stream_info) \
  X(avformat_open_input) \
  X(avio_alloc_context) \
  X(avio_context_free) \
  X(swr_alloc_set_opts2) \
  X(swr_convert) \
  X(swr_free) \
  X(swr_get_out_samples) \
  X(swr_init) \
  X(sws_freeContext) \
  X(sws_getCachedContext) \
  X(sws_scale)

// One pointer for each function in the list, typed from the headers' own declarations, so a call
// through the table is checked like a direct call. The pointers may be used only while `problem`
// is empty, since a failed load leaves some of them null.
struct TAvApi {
#define VSK_AV_POINTER(f) decltype(&::f) f = nullptr;
  VSK_AV_FUNCTIONS(VSK_AV_POINTER)
#undef VSK_AV_POINTER
  std::string problem;  // why the library could not be opened; empty when it was
};

TAvApi LoadAvApi() {
  TAvApi api;
  // The major version in each name comes from the headers this was built with, so a library of
  // another major version is not picked up by mistake.
  const std::string libraries[] = {
      "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
      "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
      "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
      "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
      "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
  };
  std::vector<void*> handles;
  for (const std::string& name : libraries) {
    // RTLD_NOW resolves the library's functions here, so a broken installation shows as a null
    // handle and not as a crash in the middle of a movie. RTLD_LOCAL keeps its symbols out of the
    // global scope, which is why they are looked up by handle below.
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      api.problem = "the media library is not installed (" + name + ")";
      return api;
    }
    handles.push_back(h);  // kept open for the rest of the run
  }
  // Tries the handles in the order they were opened, so the list of functions need not say which
  // library holds which one.
  auto find = [&](const char* symbol) -> void* {
    for (void* h : handles)
      if (void* f = dlsym(h, symbol)) return f;
    return nullptr;
  };
// The function's name serves both as the member and, through #f, as the symbol to look up. The
// first one missing ends the load and is named in `problem`.
#define VSK_AV_LOAD(f)                                                          \
  api.f = reinterpret_cast<decltype(api.f)>(find(#f));                          \
  if (!api.f) {                                                                 \
    api.problem = "the media library lacks " #f;                                \
    return api;                                                                 \
  }
  VSK_AV_FUNCTIONS(VSK_AV_LOAD)
#undef VSK_AV_LOAD
  return api;
}

// The libraries are loaded on the first call and the result is kept, a failure included: there is
// no second attempt in the same run.
const TAvApi& Av() {
  static const TAvApi api = LoadAvApi();
  return api;
}

}  // namespace

}  // namespace vsk

namespace vsk {

namespace {

// Larger pictures are refused rather than allocated.
constexpr int kMaxSide = 4096;
// Decoded pictures and sound waiting to be used; a file whose streams lie
// far apart keeps only this much of the one that runs ahead (at most 64
// pictures, and no more than 64 MB of them).
constexpr size_t kMaxPictures = 64;
constexpr size_t kMaxPictureBytes = size_t(64) << 20;
// Ten seconds, or 480000 frames. The queue holds two samples a frame, so its limit is twice this
// number.
constexpr size_t kMaxAudioFrames = size_t(IMovieDecoder::kAudioRate) * 10;
// A picture due this long after the one before is treated as due right after
// it, so that a broken time stamp cannot hold a movie on one picture.
constexpr int64_t kMaxPictureGapMs = 5000;

std::string ErrorText(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, buf, sizeof buf);
  return buf;
}

// `code` is a library error whose text becomes the detail of the exception; 0 means there is none
// and the detail stays empty.
[[noreturn]] void Fail(const std::string& what, int code = 0) {
  throw EMovieError("DirectShow Error(" + what + ")", code ? ErrorText(code) : std::string());
}

// The library's reader expects AVERROR_EOF at the end, not 0. A failed read that yields no bytes
// is taken as the end as well.
int ReadFile(void* opaque, uint8_t* buf, int size) {
  const size_t n = std::fread(buf, 1, size_t(size), static_cast<std::FILE*>(opaque));
  if (n == 0) return AVERROR_EOF;
  return int(n);
}

// AVSEEK_SIZE asks for the length of the file, not for a move, so the position is put back after
// measuring. AVSEEK_FORCE is only a hint bit and is masked off, because fseek knows nothing but
// the plain SEEK_ values.
int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  std::FILE* f = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const long here = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
  }
  if (std::fseek(f, long(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
  return std::ftell(f);
}

// Playlists and references to other files stay closed.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Owns every library object it points to and frees them all in Release. frame_ and packet_ are
// shared by both streams, so each use must end with an unref before the next one. A null video_ or
// audio_ is how the rest of the class knows that a stream is absent.
class TLibavMovie final : public IMovieDecoder {
 public:
  explicit TLibavMovie(const std::string& path);
  ~TLibavMovie() override;

  bool HasVideo() const override { return video_ != nullptr; }
  bool HasAudio() const override { return audio_ != nullptr; }
  const TMoviePicture* PictureAt(int64_t ms) override;
  bool VideoEnded(int64_t ms) override;
  size_t ReadAudio(int16_t* out, size_t frames) override;

 private:
  void Release();
  AVCodecContext* OpenDecoder(int index);
  // Reads and decodes one packet; false at the end of the file.
  bool Pump();
  void DrainVideo();
  void DrainAudio();
  void TakeAudio(const AVFrame* f);

  std::FILE* file_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVFormatContext* fmt_ = nullptr;
  int videoIndex_ = -1, audioIndex_ = -1;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  bool eof_ = false;
  bool videoFlushed_ = false, audioFlushed_ = false;

  // Sorted by StartMs, which DrainVideo ensures and PictureAt relies on.
  std::deque<TMoviePicture> pictures_;
  // The picture last handed out. PictureAt returns a pointer to this member, so a later call to
  // PictureAt or VideoEnded may change what the caller sees.
  TMoviePicture shown_;
  bool hasShown_ = false;
  // Start of the last decoded picture; -1 until there is one.
  int64_t lastStart_ = -1;
  // How long one picture lasts; 40 ms (25 a second) when the stream states no rate.
  int64_t frameMs_ = 40;
  // Left and right samples in turn, so two entries make one frame.
  std::deque<int16_t> sound_;
};

TLibavMovie::TLibavMovie(const std::string& path) {
  // A constructor that fails runs no destructor: free what is open.
  struct TCleanup {
    TLibavMovie* m;
    bool done = false;
    ~TCleanup() {
      if (!done) m->Release();
    }
  } cleanup{this};
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) Fail("VFW_E_NOT_FOUND");
  constexpr int kBuffer = 1 << 16;
  // The buffer has to come from the library's allocator, because the library may free it and put
  // another in its place. Until io_ exists nothing else owns it, hence the separate av_free below.
  auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kBuffer));
  if (!buffer) throw std::bad_alloc();
  io_ = Av().avio_alloc_context(buffer, kBuffer, 0, file_, ReadFile, nullptr, SeekFile);
  if (!io_) {
    Av().av_free(buffer);
    throw std::bad_alloc();
  }
  fmt_ = Av().avformat_alloc_context();
  if (!fmt_) throw std::bad_alloc();
  // The reader must be in place before the open, which is given no file name. With
  // AVFMT_FLAG_CUSTOM_IO closing fmt_ leaves io_ alone, so Release frees it itself.
  fmt_->pb = io_;
  fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
  fmt_->io_open = RefuseOpen;
  int err = Av().avformat_open_input(&fmt_, nullptr, nullptr, nullptr);
  if (err < 0) {
    fmt_ = nullptr;  // freed by the failed open
    Fail("VFW_E_UNKNOWN_FILE_TYPE", err);
  }
  if ((err = Av().avformat_find_stream_info(fmt_, nullptr)) < 0) Fail("VFW_E_INVALID_FILE_FORMAT", err);
  videoIndex_ = Av().av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  audioIndex_ = Av().av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // A stream without a usable decoder gives null here, and the movie then plays with the other
  // stream alone.
  if (videoIndex_ >= 0) video_ = OpenDecoder(videoIndex_);
  if (audioIndex_ >= 0) audio_ = OpenDecoder(audioIndex_);
  if (!video_ && !audio_) Fail("VFW_E_NO_ACCEPTABLE_TYPES");
  if (video_) {
    if (video_->width <= 0 || video_->height <= 0 || video_->width > kMaxSide || video_->height > kMaxSide)
      Fail("VFW_E_INVALID_MEDIA_TYPE");
    const AVRational rate = fmt_->streams[videoIndex_]->avg_frame_rate;
    // For example 30000/1001 pictures a second gives 1001 * 1000 / 30000 = 33 ms. The clamp keeps
    // an absurd rate from giving 0 ms or a picture that lasts for minutes.
    if (rate.num > 0 && rate.den > 0) frameMs_ = std::clamp<int64_t>(int64_t(rate.den) * 1000 / rate.num, 1, 1000);
  }
  if (audio_) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in;
    if (audio_->ch_layout.nb_channels > 0)
      Av().av_channel_layout_copy(&in, &audio_->ch_layout);
    else
      Av().av_channel_layout_default(&in, 1);
    // Whatever the stream's format, rate and channels, the converter gives interleaved 16-bit
    // stereo at kAudioRate.
    err = Av().swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &in, audio_->sample_fmt,
                              audio_->sample_rate, 0, nullptr);
    Av().av_channel_layout_uninit(&in);
    if (err < 0 || audio_->sample_rate <= 0 || audio_->sample_rate > kMaxSampleRate || Av().swr_init(swr_) < 0) {
      // A sound that cannot be converted leaves the movie silent.
      Av().swr_free(&swr_);
      // This also sets audio_ to null, so HasAudio turns false and Pump passes over the sound
      // packets.
      Av().avcodec_free_context(&audio_);
      if (!video_) Fail("VFW_E_NO_ACCEPTABLE_TYPES");
    }
  }
  frame_ = Av().av_frame_alloc();
  packet_ = Av().av_packet_alloc();
  if (!frame_ || !packet_) throw std::bad_alloc();
  // Nothing below can throw; from here the destructor does the freeing.
  cleanup.done = true;
}

TLibavMovie::~TLibavMovie() { Release(); }

// Works on a half-built object too, since the library's free functions accept null. The order
// matters: fmt_ reads through io_, and io_ reads through file_, so they go in that order.
void TLibavMovie::Release() {
  Av().av_packet_free(&packet_);
  Av().av_frame_free(&frame_);
  Av().swr_free(&swr_);
  // This one takes the pointer itself and cannot clear it, unlike its neighbours.
  Av().sws_freeContext(sws_);
  sws_ = nullptr;
  Av().avcodec_free_context(&video_);
  Av().avcodec_free_context(&audio_);
  Av().avformat_close_input(&fmt_);
  if (io_) {
    // Freed through io_ and not through the pointer first allocated, as the library may have
    // replaced the buffer since.
    Av().av_freep(&io_->buffer);
    Av().avio_context_free(&io_);
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// Null means that the stream cannot be decoded, which the constructor treats as no stream; only a
// lack of memory throws.
AVCodecContext* TLibavMovie::OpenDecoder(int index) {
  const AVCodecParameters* par = fmt_->streams[index]->codecpar;
  const AVCodec* codec = Av().avcodec_find_decoder(par->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* ctx = Av().avcodec_alloc_context3(codec);
  if (!ctx) throw std::bad_alloc();
  if (Av().avcodec_parameters_to_context(ctx, par) < 0 || Av().avcodec_open2(ctx, codec, nullptr) < 0) {
    Av().avcodec_free_context(&ctx);
    return nullptr;
  }
  return ctx;
}

// Takes every picture the decoder has ready. A negative answer means that it wants more input or
// has ended, and either one stops the loop.
void TLibavMovie::DrainVideo() {
  while (Av().avcodec_receive_frame(video_, frame_) >= 0) {
    // Checked for each frame, since the size tested at opening says nothing about later frames. A
    // dropped frame leaves lastStart_ as it was.
    if (frame_->width != video_->width || frame_->height != video_->height || frame_->width <= 0 ||
        frame_->width > kMaxSide || frame_->height <= 0 || frame_->height > kMaxSide) {
      Av().av_frame_unref(frame_);
      continue;
    }
    const AVStream* st = fmt_->streams[videoIndex_];
    // Without a time stamp a picture follows the one before by frameMs_, and the first starts at
    // 0.
    int64_t start = lastStart_ < 0 ? 0 : lastStart_ + frameMs_;
    const int64_t ts = frame_->best_effort_timestamp;
    if (ts != AV_NOPTS_VALUE) {
      const int64_t origin = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
      // Stamps count from the stream's own start. With a time base of 1/90000, a start of 90000
      // and a stamp of 93600, the picture is due at 3600 / 90000 s = 40 ms.
      start = Av().av_rescale_q(ts - origin, st->time_base, AVRational{1, 1000});
    }
    // Never before the previous picture and at most kMaxPictureGapMs after it: with lastStart_ at
    // 1000, a stamp of 60000 ms becomes 6000 and one of 500 becomes 1000.
    start = std::clamp<int64_t>(start, std::max<int64_t>(lastStart_, 0),
                                std::max<int64_t>(lastStart_, 0) + kMaxPictureGapMs);
    lastStart_ = start;
    TMoviePicture pic;
    pic.Width = frame_->width;
    pic.Height = frame_->height;
    pic.StartMs = start;
    // The pixels start as zero, which is black, and stay so if no converter can be had; the
    // picture still keeps its place in time.
    pic.Pixels.resize(size_t(pic.Width) * size_t(pic.Height));
    // Reuses sws_ while size and format stay the same and otherwise replaces it, so the result
    // must be stored back. Both sizes are equal: only the pixel format changes.
    sws_ = Av().sws_getCachedContext(sws_, frame_->width, frame_->height, AVPixelFormat(frame_->format), pic.Width,
                                pic.Height, AV_PIX_FMT_RGB565, SWS_POINT, nullptr, nullptr, nullptr);
    if (sws_) {
      uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(pic.Pixels.data()), nullptr, nullptr, nullptr};
      int stride[4] = {pic.Width * 2, 0, 0, 0};
      Av().sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
    }
    Av().av_frame_unref(frame_);
    const size_t bytes = pic.Pixels.size() * sizeof(uint16_t);
    pictures_.push_back(std::move(pic));
    // A 640x480 picture takes 614400 bytes, so 109 would fit and the limit is 64; at 1920x1080 it
    // is 16. The floor of 2 holds even for the largest pictures.
    const size_t keep = std::clamp<size_t>(kMaxPictureBytes / std::max<size_t>(bytes, 1), 2, kMaxPictures);
    while (pictures_.size() > keep) pictures_.pop_front();
  }
}

// A null `f` feeds nothing in and fetches what the converter still holds back.
void TLibavMovie::TakeAudio(const AVFrame* f) {
  // An upper bound, used to size the buffer; swr_convert then says how many frames it really
  // wrote.
  const int out = Av().swr_get_out_samples(swr_, f ? f->nb_samples : 0);
  if (out <= 0) return;
  std::vector<int16_t> buf(size_t(out) * 2);
  uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
  const int n =
      Av().swr_convert(swr_, dst, out, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, f ? f->nb_samples : 0);
  if (n <= 0) return;
  // Whole frames go in and the limit is even, so trimming from the front never parts a left sample
  // from its right one.
  sound_.insert(sound_.end(), buf.begin(), buf.begin() + ptrdiff_t(n) * 2);
  while (sound_.size() > kMaxAudioFrames * 2) sound_.pop_front();
}

void TLibavMovie::DrainAudio() {
  while (Av().avcodec_receive_frame(audio_, frame_) >= 0) {
    TakeAudio(frame_);
    Av().av_frame_unref(frame_);
  }
}

// The one step that moves the file forward, shared by pictures and sound.
bool TLibavMovie::Pump() {
  if (eof_) return false;
  const int err = Av().av_read_frame(fmt_, packet_);
  if (err < 0) {
    // The end (or a break in the file): what the decoders hold comes out.
    eof_ = true;
    if (video_ && !videoFlushed_) {
      // A null packet tells the decoder that no more input comes, so it gives up the frames it was
      // holding back.
      Av().avcodec_send_packet(video_, nullptr);
      DrainVideo();
      videoFlushed_ = true;
    }
    if (audio_ && !audioFlushed_) {
      Av().avcodec_send_packet(audio_, nullptr);
      DrainAudio();
      // Must follow DrainAudio, which still feeds the converter.
      TakeAudio(nullptr);
      audioFlushed_ = true;
    }
    // The flush may just have filled the queues, so callers look at them again after a false.
    return false;
  }
  if (video_ && packet_->stream_index == videoIndex_) {
    // A packet the decoder rejects adds no picture, and the movie goes on.
    Av().avcodec_send_packet(video_, packet_);
    DrainVideo();
  } else if (audio_ && packet_->stream_index == audioIndex_) {
    Av().avcodec_send_packet(audio_, packet_);
    DrainAudio();
  }
  // Packets of other streams are released here too, without being decoded.
  Av().av_packet_unref(packet_);
  return true;
}

// Time only runs forward: an earlier `ms` gets the picture already shown. With pictures at 0, 40
// and 80 and `ms` at 50, decoding goes on until 80 is queued, then 0 and 40 pass through shown_
// and 40 is returned.
const TMoviePicture* TLibavMovie::PictureAt(int64_t ms) {
  if (!video_) return nullptr;
  // Decode until a picture due later than `ms` waits, or the file ends.
  while ((pictures_.empty() || pictures_.back().StartMs <= ms) && Pump()) {
  }
  while (!pictures_.empty() && pictures_.front().StartMs <= ms) {
    shown_ = std::move(pictures_.front());
    pictures_.pop_front();
    hasShown_ = true;
  }
  return hasShown_ ? &shown_ : nullptr;
}

// Calls PictureAt first, so it moves the movie on to `ms` as well. A last picture at 2000 with 40
// ms a picture ends at 2040; a stream that gave no picture ends with the file.
bool TLibavMovie::VideoEnded(int64_t ms) {
  if (!video_) return true;
  PictureAt(ms);
  return eof_ && pictures_.empty() && (!hasShown_ || ms >= shown_.StartMs + frameMs_);
}

// Gives fewer than `frames` only when the file has run out. A request should stay within
// kMaxAudioFrames, as the queue never holds more.
size_t TLibavMovie::ReadAudio(int16_t* out, size_t frames) {
  if (!audio_) return 0;
  while (sound_.size() < frames * 2 && Pump()) {
  }
  const size_t n = std::min(frames, sound_.size() / 2);
  std::copy_n(sound_.begin(), n * 2, out);
  sound_.erase(sound_.begin(), sound_.begin() + ptrdiff_t(n) * 2);
  return n;
}

}  // namespace

// `problem` has to be looked at before any call through Av(), because the pointers may be null.
std::unique_ptr<IMovieDecoder> OpenMovie(const std::string& path) {
  // What goes wrong reaches the game as an error it reports once; the
  // library's own lines would only repeat it on every frame.
  if (!Av().problem.empty()) throw EMovieError("DirectShow Error(VFW_E_NO_DECOMPRESSOR)", Av().problem);
  static const bool quiet = (Av().av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  return std::make_unique<TLibavMovie>(path);
}

}  // namespace vsk
