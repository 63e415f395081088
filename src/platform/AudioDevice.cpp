#include "platform/AudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "common/Translate.h"
#include "common/VskError.h"

namespace vsk {

namespace {

// The sound library under SDL prints its own lines for every device it
// cannot open ("ALSA lib confmisc.c:855:(parse_card) cannot find card
// '0'", eight of them without a sound card); it allows a handler of its
// errors to be set, and ours keeps them off the terminal. SDL's own answer
// says what went wrong. The library is opened as SDL opens it, at run time.
void NoAlsaLines(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifdef __EMSCRIPTEN__
  // A page plays through the browser, without ALSA (and without dlopen).
  return;
#endif
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return false;
    using TSetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&NoAlsaLines);
    return true;  // kept open: the handler lives as long as the library
  }();
  (void)done;
}

[[noreturn]] void RaiseNoDevice(const std::string& why) { throw EVskError(Tr("No sound device (%1)", {why})); }

class TSdlAudioSink : public IAudioSink {
 public:
  TSdlAudioSink(int rate, TAudioFill fill) : fill_(std::move(fill)) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) RaiseNoDevice(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TSdlAudioSink::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // mixer always works at one fixed rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      std::string text = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      RaiseNoDevice(text);
    }
    rate_ = rate;
    SDL_PauseAudioDevice(device_, 0);
  }
  ~TSdlAudioSink() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int Rate() const override { return rate_; }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<TSdlAudioSink*>(user);
    // A stereo frame of 16-bit samples takes 4 bytes, so 4096 bytes are 1024 frames.
    self->fill_(reinterpret_cast<int16_t*>(stream), len / 4);
  }
  TAudioFill fill_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
};

}  // namespace

std::unique_ptr<IAudioSink> OpenAudioDevice(int rate, TAudioFill fill) {
  return std::make_unique<TSdlAudioSink>(rate, std::move(fill));
}

}  // namespace vsk
