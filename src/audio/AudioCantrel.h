#pragma once
// The audio front: every music and sound request of the game goes through
// one TAudioCantrel. It owns the mixer, the MIDI player, the wave player
// (16 sound channels and the music channel) and the MP3 player. No operation
// raises: each answers true or false, and a bad or missing file gives
// silence and one line on stderr.
//
// Threads: the game thread calls everything here. Update runs once per frame
// (the players' 50 ms timers; headless, it also pulls the mix up to the
// game clock).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vsk {

class TAudioMixer;
class TLcfMusic;
class TLcfSound;
class TMidiPlayer;
class IMidiSynth;
class TWavePlayer;
class TMP3Player;
class TMovieSound;
class TWaveFileWriter;
struct TWaveData;

// Measured with the default soundfont: a typical piece of game music at
// volume 100 peaks near -6 dBFS at this gain (the library's default of 0.2
// leaves it near -13 dBFS, far below wave sounds at volume 100).
constexpr float kDefaultSynthGain = 0.45f;

struct TAudioOptions {
  // No sound device: the mix is pulled by Update on `clockMs`.
  bool headless = false;
  // The game's millisecond clock; empty means the steady clock of the machine.
  // Headless runs pass the simulated clock so that output repeats exactly.
  std::function<uint32_t()> clockMs;
  // General MIDI soundfont (--soundfont); empty means the setting, else TimGM6mb.
  std::string soundFont;
  // Headless: the whole mix of the run is written here as a wave file.
  std::string audioOut;
  // Headless: the mix is also kept in memory (tests).
  bool keepMix = false;
};

class TAudioCantrel {
 public:
  static constexpr int kSoundChannels = 16;

  // Creates the mixer (and, unless headless, opens the sound device; when it
  // cannot be opened the front runs silent) and the MP3 player.
  explicit TAudioCantrel(TAudioOptions options);
  ~TAudioCantrel();
  TAudioCantrel(const TAudioCantrel&) = delete;
  TAudioCantrel& operator=(const TAudioCantrel&) = delete;

  // A headless front on the given clock.
  static std::unique_ptr<TAudioCantrel> Headless(std::function<uint32_t()> clockMs, std::string audioOut = {});

  // The start-up sequence: the front, then the MIDI player and the wave
  // player with its 16 channels (either may fail, leaving that part silent).
  static std::unique_ptr<TAudioCantrel> StartUp(TAudioOptions options);

  // `unheard`: for a headless run that writes no wave file. The soundfont
  // loads on its own thread, so that the start does not wait for it, and the
  // synthesiser renders nothing; the sequence keeps its time all the same.
  bool InitMidi(bool unheard = false);
  bool InitWave();
  bool FreeWave();

  // Music. PlayMusic stops what plays and starts the file, chosen by its
  // content (MIDI, RIFF wave) or else by the ".mp3" extension.
  bool PlayMusic(const std::string& path);
  bool FadeIn(int ms);
  bool FadeOut(int ms);
  bool SetVolume(int volume);
  bool SetTempo(int tempo);
  bool SetBalance(int balance);
  bool StopMusic();
  bool IsPlaying() const;
  bool HasLooped() const;
  int Position() const;

  // The system state's requests. Start the file, apply the fade-in and the
  // levels, then restart the display's frame schedule.
  bool PlayMusic(const std::string& path, int fadeInMs, int volume, int tempo, int balance);
  // The music already playing: only its levels change (and the schedule restarts).
  bool AdjustMusic(int volume, int tempo, int balance);
  bool FadeOutMusic(int ms) { return FadeOut(ms); }
  void SetResetTiming(std::function<void()> resetTiming) { resetTiming_ = std::move(resetTiming); }
  // The same in terms of the database's records, for the system state's
  // hooks: StartMusic plays the resolved file with the record's fade-in,
  // ApplyMusicLevels sets its volume, tempo and balance (no schedule reset),
  // PlaySound plays a resolved file with the record's values.
  bool StartMusic(const std::string& path, const TLcfMusic& music);
  bool ApplyMusicLevels(const TLcfMusic& music);
  bool PlaySound(const std::string& path, const TLcfSound& sound);

  // Sounds on the 16 channels.
  bool PlaySound(const std::string& path, int volume, int tempo, int balance);
  bool StopSounds();
  bool StopAllSounds() { return StopSounds(); }
  // Interface sounds stay loaded until released.
  bool Preload(const std::string& path);
  bool Unpreload(const std::string& path);
  bool CacheSound(const std::string& path) { return Preload(path); }
  bool ReleaseSound(const std::string& path) { return Unpreload(path); }

  // A sound held in memory (a wave file's bytes) under a name no file path
  // has, such as the player's built-in interface sounds: playing, preloading
  // or releasing that name uses it. Raises for bytes that are no wave file.
  void AddMemorySound(const std::string& name, const std::vector<uint8_t>& waveFile);

  // The player's own volumes (percent, 0 to 100) on top of the game's.
  void SetPlayerVolumes(int music, int sound);
  // Loads another soundfont and lets the music go on with it; false (the
  // old one staying) when it cannot be loaded.
  bool SetSoundFont(const std::string& path);

  // Once per frame on the game thread.
  void Update();

  // Headless: everything mixed so far when keepMix is set (16-bit stereo).
  const std::vector<int16_t>& KeptMix() const { return kept_; }
  TAudioMixer& Mixer() { return *mixer_; }
  TMidiPlayer* MidiPlayer() { return midi_.get(); }
  TWavePlayer* WavePlayer() { return wave_.get(); }
  TMP3Player* Mp3Player() { return mp3_.get(); }
  // The sound of the movie that plays (silent when none does).
  TMovieSound& MovieSound() { return *movie_; }
  // Channel holding `path` (absolute), or -1.
  int ChannelOf(const std::string& path) const;
  bool IsPreloaded(int channel) const { return channel >= 0 && channel < kSoundChannels && preloaded_[size_t(channel)]; }
  uint32_t Now() const { return clock_(); }

 private:
  int ChooseChannel();
  bool StopMusicQuietly();
  std::unique_ptr<IMidiSynth> MakeSynth(const std::string& font) const;
  bool unheard_ = false;

  TAudioOptions options_;
  std::function<uint32_t()> clock_;
  uint32_t clockBase_ = 0;
  std::unique_ptr<TAudioMixer> mixer_;
  std::unique_ptr<TMidiPlayer> midi_;
  std::unique_ptr<TWavePlayer> wave_;
  std::unique_ptr<TMP3Player> mp3_;
  std::unique_ptr<TMovieSound> movie_;
  std::array<bool, kSoundChannels> preloaded_{};
  std::map<std::string, std::shared_ptr<const TWaveData>> memorySounds_;
  // The channel key of a path (memory sounds by name, files made absolute).
  std::string SoundKey(const std::string& path) const;
  void OpenSound(int channel, const std::string& key);
  int lastChannel_ = kSoundChannels - 1;
  std::function<void()> resetTiming_;
  std::unique_ptr<TWaveFileWriter> out_;
  std::vector<int16_t> kept_;
  std::vector<int16_t> pull_;
};

}  // namespace vsk
