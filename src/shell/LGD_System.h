#pragma once
// The game's system state: the current scene, the frame counter, switches and
// variables, message options, the face, the music now playing, every
// system-wide override an event can make to the database's defaults, the
// permissions, and the save counters. Every music and sound request of the
// game passes through here on its way to the audio front.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"

namespace vsk {

enum TMusicKind : int { mkTitle, mkBattle, mkVictory, mkInn, mkBoat, mkShip, mkAirship, mkGameOver, kMusicKinds };

enum TSoundKind : int {
  skCursor, skDecision, skCancel, skBuzzer, skBattleStart, skEscape, skEnemyAttack, skEnemyDamage,
  skActorDamage, skEvasion, skEnemyDeath, skItem, kSoundKinds
};

enum TTransitionKind : int {
  tkTeleportErase, tkTeleportShow, tkBattleStartErase, tkBattleStartShow, tkBattleEndErase, tkBattleEndShow,
  kTransitionKinds
};

// The database's defaults for what the system state can override.
class ISystemDefaults {
 public:
  virtual ~ISystemDefaults() = default;
  virtual std::string SystemName() const = 0;
  virtual std::string System2Name() const = 0;
  virtual bool ShowFrame() const = 0;
  virtual std::string FrameName() const = 0;
  virtual int32_t MessageStretch() const = 0;
  virtual int32_t FontId() const = 0;
  virtual const TLcfMusic& Music(TMusicKind kind) const = 0;
  virtual const TLcfSound& Sound(TSoundKind kind) const = 0;
  virtual uint8_t Transition(TTransitionKind kind) const = 0;
};

// What the system state asks of the rest of the game. Every member may be
// left empty; the request then does nothing (tests, tools).
struct TSystemServices {
  // Resolves a resource name in a folder ("Music", "Sound", "FaceSet"...);
  // nothing when it cannot be found.
  std::function<std::optional<std::filesystem::path>(const std::string& folder, const std::string& name)> Resolve;
  std::function<void(const std::filesystem::path& file, const TLcfMusic& music)> StartMusic;
  std::function<void(const TLcfMusic& music)> AdjustMusic;  // volume, tempo, balance
  std::function<void()> StopMusic;
  std::function<void(int32_t ms)> FadeOutMusic;
  std::function<void(const std::filesystem::path& file, const TLcfSound& sound)> PlaySound;
  std::function<void(const TLcfSound& sound)> CacheSound;
  std::function<void(const TLcfSound& sound)> ReleaseSound;
  std::function<void()> ResetTiming;
  std::function<void()> StopAllSounds;
  // The music now playing, and whether it has played through once.
  std::function<bool()> MusicPlaying;
  std::function<bool()> MusicHasLooped;
  std::function<int32_t()> MusicPosition;
  // Reload the system graphic set (system, system2, frame) and the face.
  std::function<void(const std::string& system, const std::string& system2, const std::string& frame,
                     int32_t stretch, int32_t font)>
      ReloadSystemGraphic;
  std::function<void(const std::string& faceName, int32_t faceIndex, bool flipped)> ReloadFace;
};

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Ids above this read as 0 and writes to them are ignored, so that a script
  // or a save can never make the arrays grow without bound.
  static constexpr int32_t kMaxSwitchOrVariableId = 100000;

  TLcfgSystem() { ResetFields(); }

  void SetDefaults(const ISystemDefaults* defaults) { defaults_ = defaults; }
  void SetServices(TSystemServices services) { services_ = std::move(services); }
  TSystemServices& Services() { return services_; }

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 140; }

  // Switches and variables (ids are 1-based).
  void SetSwitchCount(int32_t n);
  void SetVariableCount(int32_t n);
  uint8_t GetSwitch(int32_t id) const;
  void SetSwitch(int32_t id, uint8_t value);
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  int32_t SwitchCount() const { return switchCount; }
  int32_t VariableCount() const { return variableCount; }

  // Effective settings: the override, else the database's.
  std::string SystemName() const;
  int32_t MessageStretch() const;
  int32_t FontId() const;
  const TLcfMusic& Music(TMusicKind kind) const;
  const TLcfSound& Sound(TSoundKind kind) const;
  uint8_t Transition(TTransitionKind kind) const;

  void SetSystemGraphic(const std::string& name, int32_t stretch, int32_t font);
  void SetMusic(TMusicKind kind, const TLcfMusic& music);
  void SetSound(TSoundKind kind, const TLcfSound& sound);
  void SetTransition(TTransitionKind kind, uint8_t value);

  // Audio requests.
  void PlayMusic(const TLcfMusic& music, bool force = false);
  void FadeOutMusic(int32_t ms);
  void StopMusic();
  void PlaySound(const TLcfSound& sound);
  void PlaySound(TSoundKind kind) { PlaySound(Sound(kind)); }
  void CacheSystemSounds();
  bool FaceApplies() const { return !faceName.empty() && eventMessage; }

  void ReloadSystemGraphic();
  void ReloadFace();

  // Fields, in declaration order.
  uint8_t Scene = 0;
  int32_t FrameCount = 0;
  std::string systemNameOverride;
  int32_t messageStretchOverride = 0;
  int32_t fontIdOverride = 0;
  int32_t messageTransparent = 0;
  int32_t messagePosition = 2;
  uint8_t messageAvoidHero = 1;
  uint8_t messageKeepEvents = 0;
  std::string faceName;
  int32_t faceIndex = 0;
  int32_t faceRight = 0;
  uint8_t faceFlipped = 0;
  uint8_t eventMessage = 0;
  uint8_t musicStopped = 0;
  TLcfMusic currentMusic;
  TLcfMusic vehicleMusic;
  TLcfMusic beforeBattleMusic;
  TLcfMusic memorizedMusic;
  std::array<TLcfMusic, kMusicKinds> musicOverrides;
  std::array<TLcfSound, kSoundKinds> soundOverrides;
  std::array<uint8_t, kTransitionKinds> transitionOverrides{};
  uint8_t teleportAllowed = 1;
  uint8_t escapeAllowed = 1;
  uint8_t saveAllowed = 1;
  uint8_t menuAllowed = 1;
  std::string battleBackdropOverride;
  int32_t battleTerrainOverride = 0;
  int32_t saveCount = 0;
  int32_t lastSaveSlot = 1;
  uint8_t battleWait = 0;

 private:
  void ResetFields();
  // A save's count that disagrees with its block: size to the count clamped
  // to 0..kMaxSwitchOrVariableId; entries the block lacks read as 0.
  void FitArraysToCounts();

  int32_t switchCount = 0;
  std::vector<uint8_t> switches;
  int32_t variableCount = 0;
  std::vector<int32_t> variables;

  const ISystemDefaults* defaults_ = nullptr;
  bool loading_ = false;
  TSystemServices services_;
};

}  // namespace vsk
