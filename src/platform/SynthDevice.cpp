#include "platform/SynthDevice.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <filesystem>
#include <mutex>

#include "common/VskError.h"

namespace vsk {

namespace {

void QuietLog(int, const char*, void*) {}

// The synthesiser converts the soundfont's samples with a team of threads,
// one per core, which then spin waiting for more work long after the load
// is done: on a small machine they take the cores from the game itself. The
// samples come out the same converted by one thread, so the thread that
// loads asks for a team of one, when the team library is there at all.
void LoadOnThisThreadOnly() {
  using TSetThreads = void (*)(int);
  if (auto set = reinterpret_cast<TSetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

void SilenceChatter() {
  static std::once_flag once;
  // The synthesiser warns about every missing preset and unknown message;
  // only its errors are worth a line on stderr.
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
    fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
    fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  });
}

class TFluidSynth : public IMidiSynth {
 public:
  TFluidSynth(const std::string& soundFont, int rate, float gain) {
    SilenceChatter();
    settings_ = new_fluid_settings();
    if (!settings_) throw EVskError("MIDI Error(cannot create the synthesiser settings)");
    fluid_settings_setnum(settings_, "synth.sample-rate", double(rate));
    fluid_settings_setnum(settings_, "synth.gain", double(gain));
    // Calls arrive under the mixer's lock already.
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      delete_fluid_settings(settings_);
      throw EVskError("MIDI Error(cannot create the synthesiser)");
    }
    LoadOnThisThreadOnly();
    if (!std::filesystem::is_regular_file(soundFont) || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth_);
      delete_fluid_settings(settings_);
      throw EVskError("MIDI Error(cannot load the soundfont)", soundFont);
    }
#if defined(__GLIBC__)
    // Parsing the soundfont frees much of what it allocated; the pages go
    // back now (a headless run loads it on a thread that ends, whose free
    // memory nothing else would take).
    malloc_trim(0);
#endif
  }
  ~TFluidSynth() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void ShortMessage(uint32_t message) override {
    int status = message & 0xFF, chan = status & 0x0F;
    int d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, chan, d1); break;
      case 0x90:
        if (d2 == 0) fluid_synth_noteoff(synth_, chan, d1);
        else fluid_synth_noteon(synth_, chan, d1, d2);
        break;
      case 0xA0: fluid_synth_key_pressure(synth_, chan, d1, d2); break;
      case 0xB0: fluid_synth_cc(synth_, chan, d1, d2); break;
      case 0xC0: fluid_synth_program_change(synth_, chan, d1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, chan, d1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, chan, d1 | (d2 << 7)); break;
      default: break;  // system common and real-time bytes mean nothing to a synthesiser
    }
  }

  void LongMessage(const std::vector<uint8_t>& data) override {
    if (data.size() < 2 || data.front() != 0xF0) return;
    size_t len = data.size() - 1;
    if (data.back() == 0xF7) --len;
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data.data() + 1), int(len), nullptr, nullptr, nullptr, 0);
  }

  void Render(float* stereo, int frames) override {
    while (frames > 0) {
      int n = frames < kChunk ? frames : kChunk;
      fluid_synth_write_float(synth_, n, buffer_, 0, 2, buffer_, 1, 2);
      for (int i = 0; i < 2 * n; ++i) stereo[i] += buffer_[i];
      stereo += 2 * n;
      frames -= n;
    }
  }

 private:
  static constexpr int kChunk = 256;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  float buffer_[2 * kChunk] = {};
};

}  // namespace

std::unique_ptr<IMidiSynth> CreateSoundFontSynth(const std::string& soundFont, int rate, float gain) {
  return std::make_unique<TFluidSynth>(soundFont, rate, gain);
}

}  // namespace vsk
