/*
 * Picks a player for a piece of music from its file's first bytes or extension, and a wave channel
 * for a sound from the name the channel holds. Fades and levels go to whichever of the MIDI, wave
 * and MP3 players exist, so a caller need not know which one plays. Sounds share one pool of
 * channels, and a flag per channel keeps preloaded ones from reuse while another is free. InitMidi
 * and InitWave bring their players into being; until then their part is skipped or answers false.
 * An open device pulls the mix itself, while a headless run pulls it in Update.
 */
#include "audio/AudioCantrel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/MovieSound.h"
#include "audio/WaveFile.h"
#include "audio/WavePlayer.h"
#include "common/Translate.h"
#include "data/LD_Music.h"
#include "platform/SynthDevice.h"

namespace vsk {

namespace {

// Counts milliseconds from the moment of this call, not from a fixed epoch. The 32-bit value wraps
// after about 49.7 days, so users should compare readings by unsigned subtraction.
std::function<uint32_t()> SteadyClock() {
  auto start = std::chrono::steady_clock::now();
  return [start] {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
}

void Report(const std::string& what, const std::string& path, const std::exception& e) {
  std::string line = what + " \"" + path + "\": " + e.what();
  if (auto* v = dynamic_cast<const EVskError*>(&e); v && !v->Context().empty()) line += " (" + v->Context() + ")";
  std::cerr << line << "\n";
}

// Makes one key out of different spellings of a path, so that "snd/../a.wav" and "a.wav" find the
// same channel. It works on the text and does not resolve links; if the current directory cannot
// be read, the path stays as given.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

void ReportNoMidi(const std::exception& e) {
  std::cerr << "No MIDI music: " << e.what();
  if (auto* v = dynamic_cast<const EVskError*>(&e); v && !v->Context().empty()) std::cerr << " (" << v->Context() << ")";
  std::cerr << "\n";
}

// The synthesiser of a run that nobody hears (headless, no wave file): its
// soundfont loads on a thread of its own, so that the first frame does not
// wait for it, and it renders nothing, since the mix is thrown away. It still
// takes every message once ready, so that it holds what a heard one would.
class TUnheardSynth final : public IMidiSynth {
 public:
  // An exception must not leave the thread function, or the program would terminate, so a failed
  // load is reported here. ready_ is set after a failure too, with synth_ left null.
  TUnheardSynth(std::string font, int rate, float gain)
      : loader_([this, font = std::move(font), rate, gain] {
          try {
            synth_ = CreateSoundFontSynth(font, rate, gain);
          } catch (const std::exception& e) {
            ReportNoMidi(e);
          }
          ready_.store(true, std::memory_order_release);
        }) {}
  // Waits for a load still in progress, since destroying a joinable std::thread terminates the
  // program and the loader writes to this object.
  ~TUnheardSynth() override { loader_.join(); }
  TUnheardSynth(const TUnheardSynth&) = delete;
  TUnheardSynth& operator=(const TUnheardSynth&) = delete;

  void ShortMessage(uint32_t message) override {
    if (Ready()) synth_->ShortMessage(message);
  }
  void LongMessage(const std::vector<uint8_t>& data) override {
    if (Ready()) synth_->LongMessage(data);
  }
  void Render(float*, int) override {}

 private:
  // The acquire pairs with the release store in the loader: once true is seen, synth_ is fully
  // written and the loader no longer touches it. Messages that come earlier, or after a failed
  // load, are dropped.
  bool Ready() const { return ready_.load(std::memory_order_acquire) && synth_; }

  std::unique_ptr<IMidiSynth> synth_;
  std::atomic<bool> ready_{false};
  std::thread loader_;  // last, so that it starts after the members it sets
};

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TAudioCantrel::TAudioCantrel(TAudioOptions options) : options_(std::move(options)) {
  clock_ = options_.clockMs ? options_.clockMs : SteadyClock();
  // Update measures game time from this reading, so a clock that does not start at zero causes no
  // burst of mixing on the first frame.
  clockBase_ = clock_();
  mixer_ = std::make_unique<TAudioMixer>();
  if (!options_.headless) {
    try {
      mixer_->OpenDevice();
    } catch (const std::exception& e) {
      std::cerr << "vsk_rt: " << Tr("%1; the game plays without sound", {e.what()}) << "\n";
    }
  } else if (!options_.audioOut.empty()) {
    // A mix that cannot be written ends the run with its error: a run that
    // was asked for the mix must not end as if it had written it.
    out_ = std::make_unique<TWaveFileWriter>(options_.audioOut, kMixRate);
  }
  mp3_ = std::make_unique<TMP3Player>(*mixer_, clock_);
  movie_ = std::make_unique<TMovieSound>(*mixer_);
}

TAudioCantrel::~TAudioCantrel() {
  // The device stops first, so that no callback meets a player being freed.
  mixer_->CloseDevice();
  movie_.reset();
  mp3_.reset();
  midi_.reset();
  wave_.reset();
  if (out_) out_->Close();
}

std::unique_ptr<TAudioCantrel> TAudioCantrel::Headless(std::function<uint32_t()> clockMs, std::string audioOut) {
  TAudioOptions o;
  o.headless = true;
  o.clockMs = std::move(clockMs);
  o.audioOut = std::move(audioOut);
  return std::make_unique<TAudioCantrel>(std::move(o));
}

std::unique_ptr<TAudioCantrel> TAudioCantrel::StartUp(TAudioOptions options) {
  auto front = std::make_unique<TAudioCantrel>(std::move(options));
  front->InitMidi();
  front->InitWave();
  return front;
}

// The unheard kind returns at once and reports a failed load from its own thread, whereas
// CreateSoundFontSynth can throw to the caller here.
std::unique_ptr<IMidiSynth> TAudioCantrel::MakeSynth(const std::string& font) const {
  if (unheard_) return std::make_unique<TUnheardSynth>(font, kMixRate, kDefaultSynthGain);
  return CreateSoundFontSynth(font, kMixRate, kDefaultSynthGain);
}

void TAudioCantrel::SetPlayerVolumes(int music, int sound) {
  mixer_->SetGains(float(std::clamp(music, 0, 100)) / 100.0f, float(std::clamp(sound, 0, 100)) / 100.0f);
}

bool TAudioCantrel::SetSoundFont(const std::string& path) {
  if (!midi_) return false;
  try {
    // The new synthesiser is built before ReplaceSynth is entered, so an exception from MakeSynth
    // leaves the current one in place.
    midi_->ReplaceSynth(MakeSynth(path));
    return true;
  } catch (const std::exception& e) {
    ReportNoMidi(e);
    return false;
  }
}

bool TAudioCantrel::InitMidi(bool unheard) {
  if (midi_) return true;
  // Set before MakeSynth, which reads it; it also decides what kind of synthesiser a later
  // SetSoundFont makes.
  unheard_ = unheard;
  try {
    std::string font = options_.soundFont.empty() ? ConfiguredSoundFont() : options_.soundFont;
    midi_ = std::make_unique<TMidiPlayer>(*mixer_, MakeSynth(font));
    return true;
  } catch (const std::exception& e) {
    ReportNoMidi(e);
    return false;
  }
}

bool TAudioCantrel::InitWave() {
  try {
    if (!wave_) wave_ = std::make_unique<TWavePlayer>(*mixer_, clock_);
    wave_->SetChannelCount(kSoundChannels);
    return true;
  } catch (const std::exception& e) {
    std::cerr << "No wave sound: " << e.what() << "\n";
    return false;
  }
}

bool TAudioCantrel::FreeWave() {
  wave_.reset();
  // The flags describe channels that have just gone. Left set, they would make the channels of a
  // later InitWave look taken.
  preloaded_.fill(false);
  return true;
}

bool TAudioCantrel::StopMusicQuietly() {
  if (mp3_) mp3_->Stop();
  if (wave_) wave_->MusicChannel().Stop();
  if (midi_) midi_->Stop();
  return true;
}

// The old music stops before the new file is examined, so a missing or unknown file leaves
// silence. A file whose player does not exist falls through to the later tests and ends in the
// error at the bottom.
bool TAudioCantrel::PlayMusic(const std::string& path) {
  try {
    StopMusicQuietly();
    // Zero-filled, so that a file shorter than four bytes still gives a defined value that matches
    // none of the signatures.
    char head[4] = {};
    {
      std::ifstream in(path, std::ios::binary);
      if (!in) throw EVskError("Cannot open file \"" + path + "\"");
      in.read(head, 4);
    }
    std::string magic(head, 4);
    if (magic == "MThd" && midi_) {
      midi_->Load(path);
      midi_->Play();
      return true;
    }
    if (magic == "RIFF" && wave_) {
      wave_->MusicChannel().Open(path);
      wave_->MusicChannel().Play(100, 100, true, 50);
      return true;
    }
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    if ((extension == ".mp3" || magic == "OggS") && mp3_) {
      mp3_->Play(path);
      return true;
    }
    throw EVskError("Not a music file");
  } catch (const std::exception& e) {
    Report("Music", path, e);
    return false;
  }
}

bool TAudioCantrel::FadeIn(int ms) {
  if (midi_) midi_->FadeIn(ms);
  if (wave_) wave_->MusicChannel().FadeIn(ms);
  if (mp3_) mp3_->FadeIn(ms);
  return true;
}

bool TAudioCantrel::FadeOut(int ms) {
  if (midi_) midi_->FadeOut(ms);
  if (wave_) wave_->MusicChannel().FadeOut(ms);
  if (mp3_) mp3_->FadeOut(ms);
  return true;
}

bool TAudioCantrel::SetVolume(int volume) {
  if (midi_) midi_->SetVolume(volume);
  if (wave_) wave_->MusicChannel().SetVolume(-1, volume);
  if (mp3_) mp3_->SetVolume(volume);
  return true;
}

bool TAudioCantrel::SetTempo(int tempo) {
  if (midi_) midi_->SetTempo(tempo);
  if (wave_) wave_->MusicChannel().SetTempo(-1, tempo);
  if (mp3_) mp3_->SetTempo(tempo);
  return true;
}

bool TAudioCantrel::SetBalance(int balance) {
  if (midi_) midi_->SetBalance(balance);
  if (wave_) wave_->MusicChannel().SetBalance(-1, balance);
  if (mp3_) mp3_->SetBalance(balance);
  return true;
}

bool TAudioCantrel::StopMusic() { return StopMusicQuietly(); }

bool TAudioCantrel::IsPlaying() const {
  return (mp3_ && mp3_->Playing()) || (wave_ && wave_->MusicChannel().IsPlaying()) || (midi_ && midi_->Playing());
}

bool TAudioCantrel::HasLooped() const { return (mp3_ && mp3_->Looped()) || (midi_ && midi_->Looped()); }

// The MIDI position is read last and wins if more than one player is active; with nothing playing
// the answer is 0.
int TAudioCantrel::Position() const {
  int pos = 0;
  if (mp3_ && mp3_->Playing()) pos = int(mp3_->Position());
  else if (wave_ && wave_->MusicChannel().IsPlaying()) pos = int(wave_->MusicChannel().Position());
  if (midi_ && midi_->Playing()) pos = midi_->Position();
  return pos;
}

// The fade-in follows only a successful start, but the levels are set and the frame schedule
// restarts even after a failure, since the attempt took time as well.
bool TAudioCantrel::PlayMusic(const std::string& path, int fadeInMs, int volume, int tempo, int balance) {
  bool ok = PlayMusic(path);
  if (ok) FadeIn(fadeInMs);
  AdjustMusic(volume, tempo, balance);
  return ok;
}

bool TAudioCantrel::AdjustMusic(int volume, int tempo, int balance) {
  SetVolume(volume);
  SetTempo(tempo);
  SetBalance(balance);
  // Starting music can take longer than a frame.
  if (resetTiming_) resetTiming_();
  return true;
}

bool TAudioCantrel::StartMusic(const std::string& path, const TLcfMusic& music) {
  if (!PlayMusic(path)) return false;
  return FadeIn(music.fadeIn);
}

bool TAudioCantrel::ApplyMusicLevels(const TLcfMusic& music) {
  SetVolume(music.volume);
  SetTempo(music.tempo);
  return SetBalance(music.balance);
}

bool TAudioCantrel::PlaySound(const std::string& path, const TLcfSound& sound) {
  return PlaySound(path, sound.volume, sound.tempo, sound.balance);
}

int TAudioCantrel::ChannelOf(const std::string& path) const {
  if (!wave_) return -1;
  for (int i = 0; i < wave_->ChannelCount(); ++i)
    if (wave_->Channel(i).IsLoaded() && wave_->Channel(i).FileName() == path) return i;
  return -1;
}

// Takes the lowest channel that is neither preloaded nor playing. Callers must make sure there is
// at least one channel, because the fallback divides by the count. With 16 channels and
// lastChannel_ at 15, the fallback gives (15 + 1) % 16 = 0, then 1 if nothing is free next time
// either. The chosen channel loses its preloaded flag, as its old sound is about to be replaced.
int TAudioCantrel::ChooseChannel() {
  int n = wave_->ChannelCount();
  int chosen = -1;
  for (int i = 0; i < n && chosen < 0; ++i)
    if (!preloaded_[size_t(i)] && !wave_->Channel(i).IsPlaying()) chosen = i;
  // Every channel busy: steal round-robin, even a playing or preloaded one.
  if (chosen < 0) chosen = (lastChannel_ + 1) % n;
  lastChannel_ = chosen;
  preloaded_[size_t(chosen)] = false;
  return chosen;
}

void TAudioCantrel::AddMemorySound(const std::string& name, const std::vector<uint8_t>& waveFile) {
  memorySounds_[name] = std::make_shared<const TWaveData>(ReadSound(waveFile));
}

// Memory names are tested first and kept as they are; made absolute, they would no longer match
// their map entry.
std::string TAudioCantrel::SoundKey(const std::string& path) const {
  return memorySounds_.count(path) ? path : Absolute(path);
}

void TAudioCantrel::OpenSound(int channel, const std::string& key) {
  auto it = memorySounds_.find(key);
  if (it != memorySounds_.end()) {
    wave_->Channel(channel).OpenData(it->second, key);
  } else {
    wave_->Channel(channel).Open(key);
  }
}

// A sound already loaded is played again on its own channel without reading the file, so repeating
// it cuts off its earlier run instead of taking a second channel.
bool TAudioCantrel::PlaySound(const std::string& path, int volume, int tempo, int balance) {
  if (!wave_ || wave_->ChannelCount() == 0) return false;
  std::string abs = SoundKey(path);
  try {
    int ch = ChannelOf(abs);
    if (ch < 0) {
      ch = ChooseChannel();
      OpenSound(ch, abs);
    }
    wave_->Channel(ch).Play(volume, tempo, false, balance);
    return true;
  } catch (const std::exception& e) {
    Report("Sound", path, e);
    return false;
  }
}

bool TAudioCantrel::StopSounds() {
  if (!wave_) return false;
  for (int i = 0; i < wave_->ChannelCount(); ++i) wave_->Channel(i).Stop();
  return true;
}

bool TAudioCantrel::Preload(const std::string& path) {
  if (!wave_ || wave_->ChannelCount() == 0) return false;
  std::string abs = SoundKey(path);
  try {
    int ch = ChannelOf(abs);
    if (ch < 0) {
      ch = ChooseChannel();
      OpenSound(ch, abs);
    }
    // Set only once the sound is open, so a failed load pins nothing. It is a flag and not a
    // count: two Preload calls are undone by one Unpreload.
    preloaded_[size_t(ch)] = true;
    return true;
  } catch (const std::exception& e) {
    Report("Sound", path, e);
    return false;
  }
}

// Only lifts the protection. The sound stays loaded, and can still be found by ChannelOf, until
// ChooseChannel gives the channel to another.
bool TAudioCantrel::Unpreload(const std::string& path) {
  if (!wave_) return false;
  std::string abs = SoundKey(path);
  for (int i = 0; i < wave_->ChannelCount() && i < kSoundChannels; ++i)
    if (preloaded_[size_t(i)] && wave_->Channel(i).FileName() == abs) {
      preloaded_[size_t(i)] = false;
      return true;
    }
  return false;
}

void TAudioCantrel::Update() {
  if (wave_) wave_->Update();
  if (mp3_) mp3_->Update();
  if (mixer_->HasDevice() || !options_.headless) return;
  // Headless: mix up to the game clock, in whole milliseconds.
  uint64_t target = uint64_t(uint32_t(clock_() - clockBase_)) * kMixFramesPerMs;
  uint64_t done = mixer_->FramesMixed();
  if (target <= done) return;
  uint64_t frames = target - done;
  while (frames > 0) {
    // Bounds the buffer after a long gap between frames: 10000 frames due are mixed as 4800, 4800
    // and 400. Each frame is a left and a right sample, hence the 2 * n.
    int n = int(std::min<uint64_t>(frames, 4800));
    pull_.resize(size_t(2 * n));
    mixer_->Render(pull_.data(), n);
    if (out_) out_->Write(pull_.data(), size_t(n));
    if (options_.keepMix) kept_.insert(kept_.end(), pull_.begin(), pull_.end());
    frames -= uint64_t(n);
  }
}

}  // namespace vsk
