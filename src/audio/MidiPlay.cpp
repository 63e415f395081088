/*
 * Merges the tracks of a MIDI file into one time-ordered list and plays it on a synthesiser,
 * driven by the mixer's millisecond ticks. Loading installs a parsed song, and Play rewinds the
 * state and arms a start-up sequence. Tick works through that sequence (reset, controllers,
 * volumes, pans) before it moves the position and lets SendDueEvents deliver what has come due.
 * Master volume, fade and balance reach the synthesiser folded into controllers 7 and 10, so the
 * song's own values are kept per channel. The private helpers expect the mixer's lock to be held.
 */
#include "audio/MidiPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "audio/WavePlayer.h"
#include "common/Clamp.h"
#include "platform/SynthDevice.h"

namespace vsk {

// A full list refuses the event, which ReadMidiSong turns into an error.
bool TMidiEventList::Add(TMidiEvent e) {
  if (Count() >= kMaxEvents) return false;
  events_.push_back(std::move(e));
  return true;
}

// The pointer is good only until the list next changes, since adding may move the storage.
const TMidiEvent* TMidiEventList::Get(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return &events_[size_t(i)];
}

namespace {

const std::vector<uint8_t> kGeneralMidiReset = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Each byte is widened before the shift, as a top byte of 0x80 or more would overflow a signed
// int.
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t BE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// One track's bytes while merging.
struct TTrackReader {
  // Borrows the file's bytes, so a reader must not outlive them. pos and end are offsets into the
  // whole file, not into the track.
  const uint8_t* data = nullptr;
  size_t pos = 0, end = 0;
  int track = 0;
  // The last channel status seen, or 0 before the first one.
  uint8_t running = 0;
  int64_t nextTime = 0;

  size_t Remaining() const { return end - pos; }
  [[noreturn]] void Fail(const std::string& what) const {
    throw EInvalidMidiFile("track " + std::to_string(track) + " at byte " + std::to_string(pos) + ": " + what);
  }
  uint8_t Byte() {
    if (pos >= end) Fail("read past the end of the track");
    return data[pos++];
  }
  // Variable-length numbers are at most four bytes (28 bits).
  uint32_t Number() {
    // Seven bits per byte, highest first, with the top bit meaning that more follow: 0x81 0x48
    // gives 128 + 72 = 200.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    Fail("variable-length number longer than four bytes");
  }
  std::vector<uint8_t> Bytes(size_t n) {
    // Checked before the allocation and without adding to pos, so a huge length can neither
    // reserve memory nor wrap round.
    if (n > Remaining()) Fail("read past the end of the track");
    std::vector<uint8_t> v(data + pos, data + pos + n);
    pos += n;
    return v;
  }
  void AdvanceTime() {
    // The sum is held in 64 bits, so it can't overflow before the range check below.
    nextTime += Number();
    if (nextTime > std::numeric_limits<int32_t>::max()) Fail("event time out of range");
  }
};

}  // namespace

// Works in two passes: the first finds and bounds every track, the second merges their events by
// absolute time. The header's format field is not read; all tracks share one timeline.
TMidiSong ReadMidiSong(const std::vector<uint8_t>& b) {
  TMidiSong song;
  if (b.size() < 14 || b[0] != 'M' || b[1] != 'T' || b[2] != 'h' || b[3] != 'd' || BE32(b.data() + 4) != 6)
    throw EInvalidMidiFile("no MThd header of 6 bytes");
  int tracks = BE16(b.data() + 10);
  song.division = BE16(b.data() + 12);
  // A division of 0 would stop the clock (and divide by zero in the tempo).
  if (song.division == 0) throw EInvalidMidiFile("division 0");
  std::vector<TTrackReader> readers;
  size_t pos = 14;
  for (int t = 0; t < tracks; ++t) {
    // pos never exceeds the file size, because each length is checked before it is added, so this
    // subtraction can't wrap.
    if (b.size() - pos < 8 || std::string(b.begin() + long(pos), b.begin() + long(pos) + 4) != "MTrk")
      throw EInvalidMidiFile("track " + std::to_string(t) + ": no MTrk header");
    size_t len = BE32(b.data() + pos + 4);
    pos += 8;
    if (len > b.size() - pos) throw EInvalidMidiFile("track " + std::to_string(t) + " runs past the end of the file");
    TTrackReader r;
    r.data = b.data();
    r.pos = pos;
    r.end = pos + len;
    r.track = t;
    // Reads the delay before the first event. A track of length 0 has none and is rejected here.
    r.nextTime = r.Number();
    readers.push_back(r);
    pos += len;
  }
  // Takes entry 0 before any of the file's own messages, because Tick and ReplaceSynth send index
  // 0 as the reset.
  song.sysEx.push_back(kGeneralMidiReset);

  // The track whose next event is earliest, the lower track on a tie; a
  // heap keeps a file of thousands of tracks from taking quadratic time.
  auto later = [&](int a, int b) {
    const TTrackReader &x = readers[size_t(a)], &y = readers[size_t(b)];
    // The queue puts its largest element on top, so "later" as the ordering yields the earliest
    // track.
    return x.nextTime != y.nextTime ? x.nextTime > y.nextTime : a > b;
  };
  std::priority_queue<int, std::vector<int>, decltype(later)> due(later);
  for (int t = 0; t < int(readers.size()); ++t)
    if (readers[size_t(t)].Remaining() > 0) due.push(t);
  while (!due.empty()) {
    int current = due.top();
    // The track leaves the heap before its nextTime changes and is pushed back afterwards;
    // changing the key of a queued track would break the heap's order.
    due.pop();
    TTrackReader* r = &readers[size_t(current)];
    TMidiEvent e;
    e.time = int32_t(r->nextTime);
    uint8_t status = r->Byte();
    bool endOfTrack = false;
    if (status == 0xFF) {
      uint8_t type = r->Byte();
      endOfTrack = type == 0x2F;
      uint32_t len = r->Number();
      e.data = {0xFF, type};
      auto payload = r->Bytes(len);
      e.data.insert(e.data.end(), payload.begin(), payload.end());
      if (type == 0x51) {
        if (len != 3) r->Fail("tempo event not 3 bytes long");
        // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter note.
        e.tempo = int32_t(payload[0]) << 16 | int32_t(payload[1]) << 8 | payload[2];
      }
    } else if (status >= 0xF0) {
      uint32_t len = r->Number();
      e.data = {status};
      auto payload = r->Bytes(len);
      e.data.insert(e.data.end(), payload.begin(), payload.end());
    } else {
      uint8_t d1;
      if (status >= 0x80) {
        // Remembered for events that omit their status: after 90 3C 40, the bytes 3E 40 are
        // another 0x90 message. Meta and system exclusive events leave it unchanged.
        r->running = status;
        d1 = r->Byte();
      } else {
        if (r->running == 0) r->Fail("data byte without a running status");
        d1 = status;
        status = r->running;
      }
      uint8_t d2 = 0;
      // Program change (0xC0) and channel pressure (0xD0) carry a single data byte, so reading a
      // second would swallow the next event's delay.
      if (status < 0xC0 || status > 0xDF) d2 = r->Byte();
      // 90 3C 40 packs to 0x403C90.
      e.message = uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16;
    }
    // Some writers leave a spare byte or two after End of Track inside the
    // declared length; the track ends there, whatever follows.
    if (endOfTrack) r->pos = r->end;
    if (r->Remaining() > 0) {
      r->AdvanceTime();
      due.push(current);
    }
    bool loopMarker = (e.message & 0xF0) == 0xB0 && ((e.message >> 8) & 0xFF) == 111;
    if (!e.data.empty() && e.data[0] == 0xF0) {
      // Only events starting with F0 get an index. Others from F1 to FE stay in the list, but
      // playback sends nothing for them.
      e.sysExIndex = int32_t(song.sysEx.size());
      song.sysEx.push_back(e.data);
    }
    // Copied now because the event is moved into the list on the next line.
    int32_t time = e.time;
    if (!song.events.Add(std::move(e))) throw EInvalidMidiFile("more than 100000 events");
    if (loopMarker) {
      // A later marker replaces an earlier one. Without a marker both loop fields stay 0 and the
      // piece repeats from the start.
      song.loopTime = time;
      // Steps back to the first event at the marker's time, so those sharing its tick are repeated
      // too: with times 0, 480 and a marker at 480, the index is 1.
      int i = song.events.Count() - 1;
      while (i > 0 && song.events.Get(i - 1)->time >= time) --i;
      song.loopIndex = i;
    }
  }
  if (song.events.Count() == 0) throw EInvalidMidiFile("no events");
  song.endTime = song.events.Get(song.events.Count() - 1)->time;
  return song;
}

// Rounds the scaled tempo down to a multiple of the divisor up to 128 that leaves the smallest
// remainder, considering only divisors whose quotient is below 65536. For 500000 at 120 %, t is
// 416666; 7 leaves 5 and 8 leaves 2, which no other beats, so the result is 416664.
int32_t ScaledTempoFor(int64_t tempo, int percent) {
  // A tempo scale below 1 % would divide by zero; a tempo of 0 would stop
  // every later division, so both are held at their least useful value.
  percent = std::max(percent, 1);
  int64_t t = std::max<int64_t>(tempo, 1) * 100 / percent;
  int best = 0;
  int64_t bestRem = 0;
  for (int i = 1; i <= 128; ++i) {
    if (t / i >= 65536) continue;
    int64_t rem = t % i;
    // The strict comparison keeps the smallest divisor on a tie.
    if (best == 0 || rem < bestRem) {
      best = i;
      bestRem = rem;
    }
  }
  // From 8388608 (128 * 65536) upwards no divisor qualifies, and multiples of 1024 are used:
  // 50000000 becomes 49999872.
  int64_t scaled = best ? t / best * best : t / 1024 * 1024;
  // A tempo of 1 at 10000 % comes out as 0 and is raised to 1, because Tick divides by the result.
  return int32_t(Clamp<int64_t>(scaled, 1, std::numeric_limits<int32_t>::max()));
}

TMidiPlayer::TMidiPlayer(TAudioMixer& mixer, std::unique_ptr<IMidiSynth> synth)
    : mixer_(mixer), synth_(std::move(synth)) {
  // Must come before Attach: the destructor doesn't run after a throwing constructor, so the mixer
  // would keep a dangling pointer.
  if (!synth_) throw EMidiError("MIDI Error(no synthesiser)");
  channelVolumes_.fill(100);
  channelPans_.fill(64);
  IsMusic = true;
  mixer_.Attach(this);
}

TMidiPlayer::~TMidiPlayer() {
  {
    // The notes are silenced while the synthesiser still exists; the members are destroyed only
    // after Detach.
    auto lock = mixer_.Lock();
    StopLocked();
  }
  mixer_.Detach(this);
}

void TMidiPlayer::Send(uint32_t message) { synth_->ShortMessage(message); }

void TMidiPlayer::ReplaceSynth(std::unique_ptr<IMidiSynth> synth) {
  if (!synth) return;
  auto lock = mixer_.Lock();
  synth_ = std::move(synth);
  // If the reset hasn't gone out yet, Tick will run the start-up sequence on the new synthesiser
  // by itself.
  if (!playing_ || !resetSent_) return;
  SendSysEx(0);
  const TMidiEventList& ev = song_.events;
  for (int i = 0; i < std::min(nextEvent_, ev.Count()); ++i) {
    const uint32_t m = ev.Get(i)->message;
    const uint32_t status = m & 0xF0, controller = (m >> 8) & 0xFF;
    // Notes are left out, otherwise every note played so far would sound at once.
    if (m == 0 || status == 0x80 || status == 0x90) continue;
    // These hold the song's raw values. The scaled volumes and shifted pans follow below from the
    // stored channel state.
    if (status == 0xB0 && (controller == 7 || controller == 10)) continue;
    Send(m);
  }
  for (uint32_t c = 0; c < 16; ++c) {
    const int v = Clamp(channelVolumes_[c] * volume_ / 100 * fadeLevel_ / 100, 0, 127);
    Send(0xB0 | c | 7u << 8 | uint32_t(v) << 16);
  }
  ApplyPan();
}

void TMidiPlayer::SendToAll(int controller, int value) {
  for (uint32_t c = 0; c < 16; ++c) Send(0xB0 | c | uint32_t(controller) << 8 | uint32_t(value) << 16);
}

void TMidiPlayer::SendSysEx(int index) {
  // An empty song has no messages at all, so even index 0 can be out of range.
  if (index < 0 || size_t(index) >= song_.sysEx.size()) return;
  synth_->LongMessage(song_.sysEx[size_t(index)]);
}

void TMidiPlayer::Load(const std::string& file) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFile(file);
  } catch (...) {
    // A failed read also drops the previous song, so a later Play finds no events and does
    // nothing.
    auto lock = mixer_.Lock();
    StopLocked();
    song_ = TMidiSong{};
    fileName_.clear();
    throw;
  }
  LoadFromMemory(bytes, file);
}

void TMidiPlayer::LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& name) {
  {
    // The old song goes first, so a parse error leaves the player empty. Parsing then runs without
    // the lock and the output isn't held up.
    auto lock = mixer_.Lock();
    StopLocked();
    song_ = TMidiSong{};
    fileName_.clear();
  }
  TMidiSong song;
  try {
    song = ReadMidiSong(bytes);
  } catch (EVskError& e) {
    e.AddContext(name);
    throw;
  }
  auto lock = mixer_.Lock();
  song_ = std::move(song);
  // Dividing this by the tempo gives the ticks per millisecond: division 480 at tempo 500000 gives
  // 480000 / 500000 = 0.96.
  tickProduct_ = int64_t(song_.division) * kTickLength;
  SendToAll(121, 0);
  fileName_ = name;
}

void TMidiPlayer::Play() {
  auto lock = mixer_.Lock();
  StopLocked();
  const TMidiEventList& ev = song_.events;
  if (ev.Count() == 0) return;
  nextEvent_ = 0;
  position_ = 0;
  remainder_ = 0;
  // Volume, balance, tempo and fade return to their defaults here, so callers must set them after
  // Play, not before.
  balance_ = 50;
  volume_ = 100;
  tempoPercent_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  resetSent_ = resetDone_ = controllersSet_ = volumeSet_ = panSet_ = false;
  tempo_ = 500000;
  // The first tempo event applies from the start, wherever it stands in the song; without one the
  // default of 500000 remains.
  for (int i = 0; i < ev.Count(); ++i)
    if (ev.Get(i)->IsTempo()) {
      tempo_ = ev.Get(i)->tempo;
      break;
    }
  scaledTempo_ = ScaledTempoFor(tempo_, tempoPercent_);
  // Leading silence is skipped, but everything before the first sound is
  // still sent at once.
  for (int i = 0; i < ev.Count(); ++i) {
    const TMidiEvent& e = *ev.Get(i);
    bool noteOn = (e.message & 0xF0) == 0x90;
    bool marker = (e.message & 0xF0) == 0xB0 && ((e.message >> 8) & 0xFF) == 111;
    if (noteOn || marker || e.sysExIndex >= 0) {
      // Starts half a quarter note ahead of that event: with division 480 and a first note at
      // 1920, the position begins at 1680.
      position_ = std::max(0, e.time - song_.division / 2);
      break;
    }
  }
  channelVolumes_.fill(100);
  channelPans_.fill(64);
  playing_ = true;
  looped_ = false;
  startTime_ = mixer_.NowMs();
}

void TMidiPlayer::StopLocked() {
  if (!playing_) return;
  playing_ = false;
  looped_ = false;
  for (uint32_t c = 0; c < 16; ++c) {
    // Controller 64 at 0 lifts the sustain pedal and 123 ends all notes. With the pedal still
    // down, ended notes could go on ringing.
    Send(0xB0 | c | 64u << 8);
    Send(0xB0 | c | 123u << 8);
  }
}

void TMidiPlayer::Stop() {
  auto lock = mixer_.Lock();
  StopLocked();
}

void TMidiPlayer::FadeIn(int ms) {
  auto lock = mixer_.Lock();
  uint32_t now = mixer_.NowMs();
  fadingOut_ = false;
  if (ms <= 0) {
    fadingIn_ = false;
    fadeLevel_ = 100;
  } else {
    fadingIn_ = true;
    fadeLevel_ = fadeStartLevel_ = 0;
    fadeDuration_ = ms;
    fadeStart_ = now;
  }
  // Before the start-up sequence has sent the volumes only the state changes; Tick sends the
  // result in its volume stage.
  if (volumeSet_) ApplyVolume(now);
}

void TMidiPlayer::FadeOut(int ms) {
  auto lock = mixer_.Lock();
  uint32_t now = mixer_.NowMs();
  fadingIn_ = false;
  if (ms <= 0) {
    fadingOut_ = false;
    fadeLevel_ = 0;
  } else {
    fadingOut_ = true;
    // Starts from the present level, so turning round a half-finished fade-in causes no jump. The
    // rate is still 100 percent per ms given: from level 40 a 1000 ms fade is silent after about
    // 400 ms.
    fadeStartLevel_ = fadeLevel_;
    fadeDuration_ = ms;
    fadeStart_ = now;
  }
  if (volumeSet_) ApplyVolume(now);
}

void TMidiPlayer::SetVolume(int volume) {
  auto lock = mixer_.Lock();
  volume_ = Clamp(volume, 0, 100);
  if (volumeSet_) ApplyVolume(mixer_.NowMs());
}

void TMidiPlayer::SetBalance(int balance) {
  auto lock = mixer_.Lock();
  balance_ = Clamp(balance, 0, 100);
  if (panSet_) ApplyPan();
}

void TMidiPlayer::SetTempo(int percent) {
  auto lock = mixer_.Lock();
  tempoPercent_ = Clamp(percent, 1, 10000);
  scaledTempo_ = ScaledTempoFor(tempo_, tempoPercent_);
}

bool TMidiPlayer::Playing() const {
  auto lock = mixer_.Lock();
  return playing_;
}
bool TMidiPlayer::Looped() const {
  auto lock = mixer_.Lock();
  return looped_;
}
int32_t TMidiPlayer::Position() const {
  auto lock = mixer_.Lock();
  return position_;
}
std::string TMidiPlayer::FileName() const {
  auto lock = mixer_.Lock();
  return fileName_;
}
int32_t TMidiPlayer::ScaledTempo() const {
  auto lock = mixer_.Lock();
  return scaledTempo_;
}
int TMidiPlayer::FadeLevel() const {
  auto lock = mixer_.Lock();
  return fadeLevel_;
}

void TMidiPlayer::ApplyVolume(uint32_t now) {
  if (fadingIn_ || fadingOut_) {
    // The unsigned difference stays right when the millisecond clock wraps.
    int step = int(std::nearbyint(double(now - fadeStart_) * 100.0 / std::max(fadeDuration_, 1)));
    if (fadingIn_) {
      fadeLevel_ = fadeStartLevel_ + step;
      if (fadeLevel_ >= 100) {
        fadeLevel_ = 100;
        fadingIn_ = false;
      }
    } else {
      fadeLevel_ = fadeStartLevel_ - step;
      if (fadeLevel_ <= 0) {
        fadeLevel_ = 0;
        fadingOut_ = false;
      }
    }
  }
  for (uint32_t c = 0; c < 16; ++c) {
    // Works from the song's own channel value each time, so repeated changes don't add up: 100 at
    // volume 80 and fade 50 gives 80, then 40.
    double scaled = std::nearbyint(channelVolumes_[c] * volume_ / 100.0);
    int v = Clamp(int(std::nearbyint(scaled * fadeLevel_ / 100.0)), 0, 127);
    Send(0xB0 | c | 7u << 8 | uint32_t(v) << 16);
  }
  // Tick uses this to space the updates of a running fade at least 100 ms apart.
  lastVolumeTime_ = now;
}

void TMidiPlayer::ApplyPan() {
  for (uint32_t c = 0; c < 16; ++c) {
    // Balance 50 leaves the pan as it is and each point moves it by 2: pan 64 becomes 114 at
    // balance 75 and is held at 127 at balance 100.
    int v = Clamp(channelPans_[c] + 2 * balance_ - 100, 0, 127);
    Send(0xB0 | c | 10u << 8 | uint32_t(v) << 16);
  }
}

// The stages run in a fixed order, each in a tick of its own: reset at 50 ms, controllers at 100,
// volumes at 120, pans at 130. The song's position doesn't move until 140.
void TMidiPlayer::Tick(uint32_t now) {
  if (!playing_) return;
  if (!resetSent_) {
    if (now - startTime_ < 50) return;
    resetSent_ = true;
    SendSysEx(0);
    resetDone_ = true;
    // Ties the later stages to the moment of the reset, even if this tick came late.
    startTime_ = now - 50;
  }
  if (!resetDone_) return;
  uint32_t s = now - startTime_;
  if (!controllersSet_) {
    if (s < 100) return;
    // Pitch-bend range of two semitones on every channel.
    SendToAll(101, 0);
    // Controllers 101 and 100 select registered parameter 0 and must precede 6 and 38, which write
    // its value.
    SendToAll(100, 0);
    SendToAll(6, 2);
    SendToAll(38, 0);
    controllersSet_ = true;
    return;
  }
  if (!volumeSet_) {
    if (s < 120) return;
    ApplyVolume(now);
    volumeSet_ = true;
    return;
  }
  if (!panSet_) {
    if (s < 130) return;
    ApplyPan();
    panSet_ = true;
    return;
  }
  if (s < 140) return;
  // The remainder carries fractions of a tick so the timing doesn't drift: at 480000 per ms and
  // tempo 500000, the first tick moves 0 and keeps 480000, the second moves 1 and keeps 460000.
  int64_t total = tickProduct_ + remainder_;
  position_ = int32_t(std::min<int64_t>(position_ + total / scaledTempo_, std::numeric_limits<int32_t>::max()));
  remainder_ = total % scaledTempo_;
  if ((fadingIn_ || fadingOut_) && now - lastVolumeTime_ >= 100) ApplyVolume(now);
  SendDueEvents();
}

void TMidiPlayer::SendDueEvents() {
  const TMidiEventList& ev = song_.events;
  while (true) {
    if (nextEvent_ >= ev.Count()) {
      // A loop of no length would spin here forever, so nothing more is sent. The player still
      // counts as playing.
      if (song_.loopTime >= song_.endTime) {
        looped_ = true;
        return;
      }
      nextEvent_ = song_.loopIndex;
      looped_ = true;
      // Jumps to the loop point exactly and drops any overshoot; events at that time go out in
      // this same call.
      position_ = ev.Get(nextEvent_)->time;
      remainder_ = 0;
    }
    const TMidiEvent& e = *ev.Get(nextEvent_);
    // Not due yet; nextEvent_ still points at it for the next tick.
    if (e.time > position_) return;
    ++nextEvent_;
    if (e.message != 0) {
      uint32_t status = e.message & 0xF0, c = e.message & 0x0F;
      uint32_t d1 = (e.message >> 8) & 0xFF, d2 = (e.message >> 16) & 0xFF;
      if (status == 0xB0 && d1 == 7) {
        // Stores the unscaled value, which ApplyVolume and ReplaceSynth need to recompute the
        // level after a volume or fade change.
        channelVolumes_[c] = int(d2);
        int v = Clamp(int(d2) * volume_ / 100 * fadeLevel_ / 100, 0, 127);
        Send(0xB0 | c | 7u << 8 | uint32_t(v) << 16);
      } else if (status == 0xB0 && d1 == 10) {
        channelPans_[c] = int(d2);
        int v = Clamp(int(d2) + 2 * balance_ - 100, 0, 127);
        Send(0xB0 | c | 10u << 8 | uint32_t(v) << 16);
      } else {
        Send(e.message);
      }
    } else if (e.IsTempo()) {
      tempo_ = e.tempo;
      // Takes effect from the next tick, since this tick's position has already been worked out.
      scaledTempo_ = ScaledTempoFor(tempo_, tempoPercent_);
    } else if (e.sysExIndex >= 0) {
      SendSysEx(e.sysExIndex);
      // nextEvent_ is already past this one, and events left waiting catch up on the following
      // ticks because the position keeps moving.
      return;  // one system exclusive per tick
    }
  }
}

// There is no check of playing_, so the synthesiser is still rendered after a stop and released
// notes can die away.
void TMidiPlayer::MixInto(float* stereo, int frames) { synth_->Render(stereo, frames); }

}  // namespace vsk
