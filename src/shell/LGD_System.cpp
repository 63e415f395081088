/*
 * Keeps the state a save holds and answers what is in effect now: an override if one is set,
 * otherwise the database default reached through defaults_. An empty name marks an unset music,
 * sound or system graphic override, and 255 an unset transition. Setters store that mark when the
 * new value equals the default, so the getters go on following the database. Requests that reach
 * outside, such as audio and graphic reloads, go through services_, whose members are tested
 * before each call. SetDefaults and SetServices therefore belong before the first Clear, which
 * reloads through both.
 */
#include "shell/LGD_System.h"

#include <algorithm>

#include "common/Clamp.h"

namespace vsk {

namespace {
// A static object, so that Music can return a reference when there are no defaults.
const TLcfMusic& DefaultMusic() {
  static const TLcfMusic m;
  return m;
}
const TLcfSound& DefaultSound() {
  static const TLcfSound s;
  return s;
}
bool IsSystemSound(TSoundKind k) { return k == skCursor || k == skDecision || k == skCancel || k == skBuzzer; }
}  // namespace

// Leaves defaults_ and services_ alone and calls no service, so the constructor can use it too.
// Starting values other than 0, such as messagePosition 2, are repeated as defaults in
// DescribeChunk; keep the two in step.
void TLcfgSystem::ResetFields() {
  Scene = 0;
  FrameCount = 0;
  systemNameOverride.clear();
  messageStretchOverride = 0;
  fontIdOverride = 0;
  switchCount = 0;
  switches.clear();
  variableCount = 0;
  variables.clear();
  messageTransparent = 0;
  messagePosition = 2;
  messageAvoidHero = 1;
  messageKeepEvents = 0;
  faceName.clear();
  faceIndex = 0;
  faceRight = 0;
  faceFlipped = 0;
  eventMessage = 0;
  musicStopped = 0;
  currentMusic = TLcfMusic();
  vehicleMusic = TLcfMusic();
  beforeBattleMusic = TLcfMusic();
  memorizedMusic = TLcfMusic();
  for (auto& m : musicOverrides) {
    m = TLcfMusic();
    // The name is emptied explicitly because an override counts as unset only while its name is
    // empty.
    m.name.clear();
  }
  for (auto& s : soundOverrides) {
    s = TLcfSound();
    s.name.clear();
  }
  transitionOverrides.fill(255);
  teleportAllowed = escapeAllowed = saveAllowed = menuAllowed = 1;
  battleBackdropOverride.clear();
  battleTerrainOverride = 0;
  saveCount = 0;
  lastSaveSlot = 1;
  battleWait = 0;
}

void TLcfgSystem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeRaw(d, &Scene, 1); return;
    case 11: DescribeInteger(d, FrameCount, 0); return;
    case 21: DescribeString(d, systemNameOverride, true); return;
    case 22: DescribeInteger(d, messageStretchOverride, 0); return;
    case 23: DescribeInteger(d, fontIdOverride, 0); return;
    case 31: DescribeInteger(d, switchCount, 0); return;
    // The size uses switchCount as it stands at this moment, so chunk 31 must be handled first; a
    // negative count gives 0.
    case 32: DescribeBlock(d, switches, uint32_t(std::max(switchCount, 0))); return;
    case 33: DescribeInteger(d, variableCount, 0); return;
    case 34: DescribeBlock(d, variables, uint32_t(std::max(variableCount, 0))); return;
    case 41: DescribeInteger(d, messageTransparent, 0); return;
    case 42: DescribeInteger(d, messagePosition, 2); return;
    case 43: DescribeFlag(d, messageAvoidHero, 1); return;
    case 44: DescribeFlag(d, messageKeepEvents, 0); return;
    case 51: DescribeString(d, faceName, true); return;
    case 52: DescribeInteger(d, faceIndex, 0); return;
    case 53: DescribeInteger(d, faceRight, 0); return;
    case 54: DescribeFlag(d, faceFlipped, 0); return;
    case 55: DescribeFlag(d, eventMessage, 0); return;
    case 61: DescribeFlag(d, musicStopped, 0); return;
    case 71: DescribeRecord(d, musicOverrides[mkTitle]); return;
    case 72: DescribeRecord(d, musicOverrides[mkBattle]); return;
    case 73: DescribeRecord(d, musicOverrides[mkVictory]); return;
    case 74: DescribeRecord(d, musicOverrides[mkInn]); return;
    case 75: DescribeRecord(d, currentMusic); return;
    case 76: DescribeRecord(d, vehicleMusic); return;
    case 77: DescribeRecord(d, beforeBattleMusic); return;
    case 78: DescribeRecord(d, memorizedMusic); return;
    case 79: DescribeRecord(d, musicOverrides[mkBoat]); return;
    case 80: DescribeRecord(d, musicOverrides[mkShip]); return;
    case 81: DescribeRecord(d, musicOverrides[mkAirship]); return;
    case 82: DescribeRecord(d, musicOverrides[mkGameOver]); return;
    case 121: DescribeFlag(d, teleportAllowed, 1); return;
    case 122: DescribeFlag(d, escapeAllowed, 1); return;
    case 123: DescribeFlag(d, saveAllowed, 1); return;
    case 124: DescribeFlag(d, menuAllowed, 1); return;
    case 125: DescribeString(d, battleBackdropOverride, true); return;
    case 131: DescribeInteger(d, saveCount, 0); return;
    case 132: DescribeInteger(d, lastSaveSlot, 1); return;
    case 140: DescribeFlag(d, battleWait, 0); return;
    default: break;
  }
  // Chunk 91 is skCursor (0) and 102 is skItem (11); the range check keeps the index inside the
  // table.
  if (id >= 91 && id <= 102) DescribeRecord(d, soundOverrides[size_t(id - 91)]);
  if (id >= 111 && id <= 116) DescribeRaw(d, &transitionOverrides[size_t(id - 111)], 1);
}

void TLcfgSystem::Clear() {
  ResetFields();
  if (loading_) return;  // a load reloads once, after the chunks are in
  ReloadSystemGraphic();
  ReloadFace();
  CacheSystemSounds();
}

void TLcfgSystem::LoadFromStream(TMemoryStream& s) {
  // Set so that a Clear during the load skips its reloads; it is dropped on an exception too, or
  // later Clears would skip them as well.
  loading_ = true;
  try {
    TCatalogBaseItem::LoadFromStream(s);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  FitArraysToCounts();
  // The save screen opens on this slot: one outside the fifteen reads as
  // the first.
  if (lastSaveSlot < 1 || lastSaveSlot > 15) lastSaveSlot = 1;
  ReloadSystemGraphic();
  ReloadFace();
}

void TLcfgSystem::FitArraysToCounts() {
  // For example, a stored count of 150000 becomes 100000 and -1 becomes 0; then the array is cut
  // or padded with zeros to match.
  switchCount = Clamp(switchCount, 0, kMaxSwitchOrVariableId);
  variableCount = Clamp(variableCount, 0, kMaxSwitchOrVariableId);
  switches.resize(size_t(switchCount), 0);
  variables.resize(size_t(variableCount), 0);
}

// ------------------------------------------------------ switches, variables

void TLcfgSystem::SetSwitchCount(int32_t n) {
  switchCount = Clamp(n, 0, kMaxSwitchOrVariableId);
  switches.resize(size_t(switchCount), 0);
}

void TLcfgSystem::SetVariableCount(int32_t n) {
  variableCount = Clamp(n, 0, kMaxSwitchOrVariableId);
  variables.resize(size_t(variableCount), 0);
}

// Ids are 1-based, so id 1 reads element 0; an id outside 1..switchCount reads as 0 without
// growing the array.
uint8_t TLcfgSystem::GetSwitch(int32_t id) const {
  return (id >= 1 && id <= switchCount) ? switches[size_t(id - 1)] : 0;
}

void TLcfgSystem::SetSwitch(int32_t id, uint8_t value) {
  if (id < 1 || id > kMaxSwitchOrVariableId) return;
  // Writing past the end grows the array: with 4 switches, setting id 10 makes ten, and 5 to 9 are
  // 0.
  if (id > switchCount) SetSwitchCount(id);
  switches[size_t(id - 1)] = value;
}

int32_t TLcfgSystem::GetVariable(int32_t id) const {
  return (id >= 1 && id <= variableCount) ? variables[size_t(id - 1)] : 0;
}

void TLcfgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxSwitchOrVariableId) return;
  if (id > variableCount) SetVariableCount(id);
  variables[size_t(id - 1)] = value;
}

// ------------------------------------------------------ effective settings

std::string TLcfgSystem::SystemName() const {
  if (!systemNameOverride.empty() || !defaults_) return systemNameOverride;
  return defaults_->SystemName();
}

int32_t TLcfgSystem::MessageStretch() const {
  // The name decides for stretch and font as well: the three are overridden together, so a stretch
  // override without a name is ignored while defaults exist.
  if (!systemNameOverride.empty() || !defaults_) return messageStretchOverride;
  return defaults_->MessageStretch();
}

int32_t TLcfgSystem::FontId() const {
  if (!systemNameOverride.empty() || !defaults_) return fontIdOverride;
  return defaults_->FontId();
}

const TLcfMusic& TLcfgSystem::Music(TMusicKind kind) const {
  const TLcfMusic& o = musicOverrides[size_t(kind)];
  if (!o.name.empty()) return o;
  return defaults_ ? defaults_->Music(kind) : DefaultMusic();
}

const TLcfSound& TLcfgSystem::Sound(TSoundKind kind) const {
  const TLcfSound& o = soundOverrides[size_t(kind)];
  if (!o.name.empty()) return o;
  return defaults_ ? defaults_->Sound(kind) : DefaultSound();
}

uint8_t TLcfgSystem::Transition(TTransitionKind kind) const {
  const uint8_t o = transitionOverrides[size_t(kind)];
  // An override of 3 gives 3; 255 gives the default, or 0 when there are no defaults.
  if (o != 255 || !defaults_) return o == 255 ? 0 : o;
  return defaults_->Transition(kind);
}

void TLcfgSystem::SetSystemGraphic(const std::string& name, int32_t stretch, int32_t font) {
  // All three must match the defaults for the override to be dropped; a change of font alone
  // stores all three.
  if (defaults_ && name == defaults_->SystemName() && stretch == defaults_->MessageStretch() &&
      font == defaults_->FontId()) {
    systemNameOverride.clear();
    messageStretchOverride = 0;
    fontIdOverride = 0;
  } else {
    systemNameOverride = name;
    messageStretchOverride = stretch;
    fontIdOverride = font;
  }
  ReloadSystemGraphic();
}

void TLcfgSystem::SetMusic(TMusicKind kind, const TLcfMusic& music) {
  // A kind from outside the table names nothing to change.
  if (kind < 0 || kind >= kMusicKinds) return;
  TLcfMusic& o = musicOverrides[size_t(kind)];
  if (defaults_ && music == defaults_->Music(kind)) {
    // Clearing the name is enough, because Music ignores an override without one whatever its
    // other fields hold.
    o.name.clear();
  } else {
    o = music;
  }
}

void TLcfgSystem::SetSound(TSoundKind kind, const TLcfSound& sound) {
  if (kind < 0 || kind >= kSoundKinds) return;
  const bool cached = IsSystemSound(kind);
  // Released before the override changes, while Sound(kind) still gives the old sound; the new one
  // is cached after the change.
  if (cached && services_.ReleaseSound) services_.ReleaseSound(Sound(kind));
  TLcfSound& o = soundOverrides[size_t(kind)];
  if (defaults_ && sound == defaults_->Sound(kind)) {
    o.name.clear();
  } else {
    o = sound;
  }
  if (cached && services_.CacheSound) services_.CacheSound(Sound(kind));
}

void TLcfgSystem::SetTransition(TTransitionKind kind, uint8_t value) {
  if (kind < 0 || kind >= kTransitionKinds) return;
  // Passing 255 also returns the kind to its default, since it is the stored mark for no override.
  transitionOverrides[size_t(kind)] = (defaults_ && value == defaults_->Transition(kind)) ? 255 : value;
}

// ------------------------------------------------------ audio requests

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  // Asking for the music already current does not restart it; only AdjustMusic below runs, for
  // instance for a new volume. After a fade or stop the flag makes the same name start again.
  if (force || musicStopped || music.name != currentMusic.name) {
    std::optional<std::filesystem::path> file;
    if (!music.IsOff() && services_.Resolve) file = services_.Resolve("Music", music.name);
    if (file && services_.StartMusic) {
      services_.StartMusic(*file, music);
    } else if (services_.StopMusic) {
      // "(OFF)", or a file that cannot be found: the game goes silent.
      services_.StopMusic();
    }
  }
  if (services_.AdjustMusic) services_.AdjustMusic(music);
  // Recorded even when no file was found, so repeating the name does not search again unless
  // forced or stopped.
  currentMusic = music;
  musicStopped = 0;
  // Starting music can take longer than a frame.
  if (services_.ResetTiming) services_.ResetTiming();
}

void TLcfgSystem::FadeOutMusic(int32_t ms) {
  // A second fade, or one after a stop, is not sent on.
  if (musicStopped) return;
  if (services_.FadeOutMusic) services_.FadeOutMusic(ms);
  musicStopped = 1;
}

void TLcfgSystem::StopMusic() {
  if (services_.StopMusic) services_.StopMusic();
  musicStopped = 1;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  if (sound.IsOff() || !services_.Resolve || !services_.PlaySound) return;
  if (auto file = services_.Resolve("Sound", sound.name)) services_.PlaySound(*file, sound);
}

void TLcfgSystem::CacheSystemSounds() {
  if (!services_.CacheSound) return;
  for (TSoundKind k : {skCursor, skDecision, skCancel, skBuzzer}) services_.CacheSound(Sound(k));
}

void TLcfgSystem::ReloadSystemGraphic() {
  if (!services_.ReloadSystemGraphic) return;
  // System2 and the frame have no override here; an empty frame name is passed when the database
  // shows no frame.
  const std::string system2 = defaults_ ? defaults_->System2Name() : std::string();
  const std::string frame = (defaults_ && defaults_->ShowFrame()) ? defaults_->FrameName() : std::string();
  services_.ReloadSystemGraphic(SystemName(), system2, frame, MessageStretch(), FontId());
}

void TLcfgSystem::ReloadFace() {
  if (services_.ReloadFace) services_.ReloadFace(faceName, faceIndex, faceFlipped != 0);
}

}  // namespace vsk
