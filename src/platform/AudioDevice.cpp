/*
 * Plays sound through SDL's callback model. Opening the sink starts the device, and SDL then asks
 * for each buffer through a static callback, which passes it to the stored fill function.
 * Destroying the sink closes the device before releasing the audio subsystem.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <string>

#include "common/VskError.h"

namespace vsk {

namespace {

class TSdlAudioSink : public IAudioSink {
 public:
  TSdlAudioSink(int rate, TAudioFill fill) : fill_(std::move(fill)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      throw EVskError(std::string("DirectSound Error(") + SDL_GetError() + ")");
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
      // Copy the text first, since later SDL calls may change the buffer behind SDL_GetError. The
      // destructor does not run after a throwing constructor, so the subsystem is released here.
      std::string text = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw EVskError("DirectSound Error(" + text + ")");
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
