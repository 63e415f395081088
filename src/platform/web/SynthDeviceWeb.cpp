// The browser's General MIDI synthesiser: FluidSynth built for the web (the
// page loads it as a module of its own, `vskFluid`, before the player). The
// soundfont is copied from the player's files into the synthesiser's, and
// each render asks it for a block of samples and adds them to the mix.
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/VskError.h"
#include "platform/SynthDevice.h"

namespace vsk {

namespace {

// Returns a handle (>0), or 0 with no synthesiser, -1 when the soundfont
// does not load.
EM_JS(int, vsk_fluid_open, (const uint8_t* font, int size, double rate, double gain), {
  const F = globalThis.vskFluid;
  if (!F) return 0;
  const text = (s) => {
    const n = F.lengthBytesUTF8(s) + 1;
    const p = F._malloc(n);
    F.stringToUTF8(s, p, n);
    return p;
  };
  const settings = F._new_fluid_settings();
  if (!settings) return 0;
  const set = (key, value, integer) => {
    const k = text(key);
    if (integer) F._fluid_settings_setint(settings, k, value);
    else F._fluid_settings_setnum(settings, k, value);
    F._free(k);
  };
  set("synth.sample-rate", rate, false);
  set("synth.gain", gain, false);
  set("synth.threadsafe-api", 0, true);
  const synth = F._new_fluid_synth(settings);
  if (!synth) {
    F._delete_fluid_settings(settings);
    return 0;
  }
  const all = globalThis.vskFluidSynths || (globalThis.vskFluidSynths = [null]);
  const handle = all.length;
  const path = "/soundfont-" + handle + ".sf2";
  F.FS.writeFile(path, HEAPU8.slice(font, font + size));
  const name = text(path);
  const id = F._fluid_synth_sfload(synth, name, 1);
  F._free(name);
  // The synthesiser has parsed what it needs; its copy of the file goes.
  F.FS.unlink(path);
  if (id < 0) {
    // Nothing has joined the table yet, so a failed load uses up no handle. The synthesiser goes
    // before the settings it was built from.
    F._delete_fluid_synth(synth);
    F._delete_fluid_settings(settings);
    return -1;
  }
  all.push({settings: settings, synth: synth, buffer: 0, frames: 0});
  return handle;
});

// The slot is set to null and not removed, because handles are indexes into the table and the
// later ones must not shift. A handle is closed once: a second call would find null here and fail
// on it.
EM_JS(void, vsk_fluid_close, (int handle), {
  const F = globalThis.vskFluid, s = globalThis.vskFluidSynths[handle];
  F._delete_fluid_synth(s.synth);
  F._delete_fluid_settings(s.settings);
  if (s.buffer) F._free(s.buffer);
  globalThis.vskFluidSynths[handle] = null;
});

// Splits the status byte into channel (low four bits) and message kind (high four). System
// messages, 0xF0 and up, reach the default case and are dropped.
EM_JS(void, vsk_fluid_short, (int handle, int status, int d1, int d2), {
  const F = globalThis.vskFluid, s = globalThis.vskFluidSynths[handle].synth;
  const chan = status & 15;
  switch (status & 0xF0) {
    case 0x80: F._fluid_synth_noteoff(s, chan, d1); break;
    case 0x90:
      // MIDI lets a note-on with velocity 0 stand for a note-off.
      if (d2 == 0) F._fluid_synth_noteoff(s, chan, d1);
      else F._fluid_synth_noteon(s, chan, d1, d2);
      break;
    case 0xA0: F._fluid_synth_key_pressure(s, chan, d1, d2); break;
    case 0xB0: F._fluid_synth_cc(s, chan, d1, d2); break;
    case 0xC0: F._fluid_synth_program_change(s, chan, d1); break;
    case 0xD0: F._fluid_synth_channel_pressure(s, chan, d1); break;
    // The bend is 14 bits, low seven first: d1 = 0 and d2 = 64 give 8192, the centre.
    case 0xE0: F._fluid_synth_pitch_bend(s, chan, d1 | (d2 << 7)); break;
    default: break;
  }
});

// The synthesiser's module has a heap of its own, so a pointer from the player means nothing to
// it; the bytes are copied over for the call and freed after it.
EM_JS(void, vsk_fluid_sysex, (int handle, const uint8_t* data, int size), {
  const F = globalThis.vskFluid, s = globalThis.vskFluidSynths[handle].synth;
  const p = F._malloc(size);
  F.HEAPU8.set(HEAPU8.subarray(data, data + size), p);
  F._fluid_synth_sysex(s, p, size, 0, 0, 0, 0);
  F._free(p);
});

// Left and right share one interleaved buffer, at offsets 0 and 1 with a stride of 2, and are
// added to what `stereo` already holds, so the caller must have filled or cleared it.
EM_JS(void, vsk_fluid_render, (int handle, float* stereo, int frames), {
  const F = globalThis.vskFluid, s = globalThis.vskFluidSynths[handle];
  if (s.frames < frames) {
    if (s.buffer) F._free(s.buffer);
    // Two channels of 4-byte floats make 8 bytes a frame, so 512 frames take 4096. The buffer only
    // grows, and its old samples need no keeping.
    s.buffer = F._malloc(frames * 8);
    s.frames = frames;
  }
  F._fluid_synth_write_float(s.synth, frames, s.buffer, 0, 2, s.buffer, 1, 2);
  const from = F.HEAPF32.subarray(s.buffer >> 2, (s.buffer >> 2) + 2 * frames);
  const to = HEAPF32.subarray(stereo >> 2, (stereo >> 2) + 2 * frames);
  for (let i = 0; i < 2 * frames; ++i) to[i] += from[i];
});

class TWebFluidSynth final : public IMidiSynth {
 public:
  explicit TWebFluidSynth(int handle) : handle_(handle) {}
  ~TWebFluidSynth() override { vsk_fluid_close(handle_); }
  TWebFluidSynth(const TWebFluidSynth&) = delete;
  TWebFluidSynth& operator=(const TWebFluidSynth&) = delete;

  void ShortMessage(uint32_t message) override {
    // The bytes are packed status first: 0x403C90 is a note-on for channel 0, key 60, velocity 64.
    vsk_fluid_short(handle_, int(message & 0xFF), int((message >> 8) & 0x7F), int((message >> 16) & 0x7F));
  }
  void LongMessage(const std::vector<uint8_t>& data) override {
    if (data.size() < 2 || data.front() != 0xF0) return;
    // The synthesiser takes the body without its F0 and F7: F0 7E 7F 09 01 F7 goes on as the four
    // bytes 7E 7F 09 01.
    size_t len = data.size() - 1;
    if (data.back() == 0xF7) --len;
    vsk_fluid_sysex(handle_, data.data() + 1, int(len));
  }
  void Render(float* stereo, int frames) override {
    if (frames > 0) vsk_fluid_render(handle_, stereo, frames);
  }

 private:
  int handle_;
};

}  // namespace

std::unique_ptr<IMidiSynth> CreateSoundFontSynth(const std::string& soundFont, int rate, float gain) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(soundFont, ec)) throw EVskError("MIDI Error(cannot load the soundfont)", soundFont);
  std::ifstream in(soundFont, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The bytes are needed only during this call, which copies them into the synthesiser's file
  // system.
  const int handle = vsk_fluid_open(bytes.data(), int(bytes.size()), double(rate), double(gain));
  if (handle == 0) throw EVskError("MIDI Error(cannot create the synthesiser)");
  if (handle < 0) throw EVskError("MIDI Error(cannot load the soundfont)", soundFont);
  return std::make_unique<TWebFluidSynth>(handle);
}

}  // namespace vsk
