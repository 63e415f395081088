#pragma once
// The MIDI sequencer: reads a Standard MIDI File into one time-ordered event
// list and plays it on a General MIDI synthesiser, looping forever from the
// loop marker (controller 111) or from the start, with a master volume, a
// fade level, a balance and a tempo percentage.
//
// Clock: the sequencer ticks once per millisecond of mixed output (the
// mixer's Tick), so its timing is sample-exact and, headless, repeats
// exactly. The tick and every operation below run under the mixer's lock;
// a stop can never meet a tick half-way.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "common/VskError.h"

namespace vsk {

class IMidiSynth;

class EInvalidMidiFile : public EVskError {
 public:
  explicit EInvalidMidiFile(std::string context = {}) : EVskError("Arch. MIDI no válido", std::move(context)) {}
};

class EMidiError : public EVskError {
 public:
  using EVskError::EVskError;
};

struct TMidiEvent {
  int32_t time = 0;       // ticks from the start
  uint32_t message = 0;   // status | data1 << 8 | data2 << 16; 0 for meta and system exclusive
  int32_t tempo = 0;      // microseconds per quarter note, for tempo events
  int32_t sysExIndex = -1;
  std::vector<uint8_t> data;  // meta: FF, type, payload; others: status, payload

  bool IsTempo() const { return data.size() >= 2 && data[0] == 0xFF && data[1] == 0x51; }
};

class TMidiEventList {
 public:
  static constexpr int kMaxEvents = 100000;
  // False (and nothing added) when the list is full.
  bool Add(TMidiEvent e);
  const TMidiEvent* Get(int i) const;
  int Count() const { return int(events_.size()); }
  void Clear() { events_.clear(); }

 private:
  std::vector<TMidiEvent> events_;
};

// A file read and merged, ready to play.
struct TMidiSong {
  int32_t division = 0;
  TMidiEventList events;
  std::vector<std::vector<uint8_t>> sysEx;  // entry 0 is the General MIDI reset
  int32_t endTime = 0;
  int32_t loopTime = 0;
  int32_t loopIndex = 0;
};

// Reads a whole file. Raises EInvalidMidiFile for every fault: bad header,
// a division of 0, a track not "MTrk" or running past the file, a number of
// more than four bytes, a read past a track's end, a missing running status,
// a tempo event not 3 bytes long, more than 100,000 events, no events.
TMidiSong ReadMidiSong(const std::vector<uint8_t>& bytes);

// Tempo in microseconds per quarter note scaled by a percentage, rounded to a
// multiple of a small divisor; never below 1.
int32_t ScaledTempoFor(int64_t tempo, int percent);

class TMidiPlayer : public TMixSource {
 public:
  // The timer period: the mixer ticks every millisecond.
  static constexpr int32_t kTickLength = 1000;

  TMidiPlayer(TAudioMixer& mixer, std::unique_ptr<IMidiSynth> synth);
  ~TMidiPlayer() override;
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Raises EInvalidMidiFile (the song is then empty and plays nothing) or
  // EVskError when the file cannot be read.
  void Load(const std::string& file);
  void LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name);
  void Play();
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int percent);

  // Another synthesiser (the player chose another soundfont) takes over the
  // piece where it is: it gets the reset and every message but the notes
  // sent so far, then the current volumes and pans.
  void ReplaceSynth(std::unique_ptr<IMidiSynth> synth);

  bool Playing() const;
  bool Looped() const;
  int32_t Position() const;
  std::string FileName() const;
  int32_t ScaledTempo() const;
  int FadeLevel() const;
  const TMidiSong& Song() const { return song_; }

  void Tick(uint32_t nowMs) override;
  void MixInto(float* stereo, int frames) override;

 private:
  void Send(uint32_t message);
  void SendToAll(int controller, int value);
  void SendSysEx(int index);
  void ApplyVolume(uint32_t now);
  void ApplyPan();
  void SendDueEvents();
  void StopLocked();

  TAudioMixer& mixer_;
  std::unique_ptr<IMidiSynth> synth_;
  std::string fileName_;
  TMidiSong song_;
  bool playing_ = false;
  bool looped_ = false;
  int64_t tickProduct_ = 0;
  int32_t tempo_ = 500000;
  int32_t scaledTempo_ = 500000;
  std::array<int, 16> channelVolumes_{};
  std::array<int, 16> channelPans_{};
  int nextEvent_ = 0;
  int32_t position_ = 0;
  int64_t remainder_ = 0;
  int balance_ = 50;
  int volume_ = 100;
  int tempoPercent_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeDuration_ = 0;
  int fadeLevel_ = 100;
  int fadeStartLevel_ = 100;
  bool resetSent_ = false, resetDone_ = false, controllersSet_ = false, volumeSet_ = false, panSet_ = false;
  uint32_t fadeStart_ = 0, lastVolumeTime_ = 0, startTime_ = 0;
};

}  // namespace vsk
