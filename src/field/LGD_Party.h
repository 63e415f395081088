#pragma once
// The party on the map: moved by the direction keys, it starts events by
// touching them or by the decision key, counts steps toward random
// encounters, opens the menu, keeps the camera on itself and carries the
// party in a vehicle.
#include <array>
#include <cstdint>

#include "field/LGD_Character.h"
#include "field/LGD_Ship.h"

namespace vsk {

class TLcfgParty : public TLcfgCharacter {
 public:
  static constexpr int32_t kAnchorX = 2304;
  static constexpr int32_t kAnchorY = 1792;

  explicit TLcfgParty(TFieldContext* context = nullptr);

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) const override;
  int MaxChunkId() const override { return 132; }

  bool Collides(const TLcfgCharacter& other, bool tileEventRule) const override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) override;
  void Move(int32_t direction) override;
  void Step(int32_t amount) override;
  void DecideMove() override;
  void SetGraphic(const std::string& name, int32_t index) override;
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void Draw(TKivrelBoard& board) override;
  bool IsPartyLeader() const override { return true; }

  void ResetAnimation() {
    AnimFrame = 1;
    AnimCount = 0;
  }
  void RefreshGraphic();
  void LeaveVehicle();
  bool TryBoardOrLeave();
  void ScrollScreen(int32_t direction, int32_t cells, int32_t speed);
  void ReturnScroll(int32_t speed);
  int32_t ScrollFramesLeft() const;
  void SetAnchorX(int64_t x);
  void SetAnchorY(int64_t y);
  void TouchOnCell(int32_t trigger, bool byKey);
  void TouchAhead(int32_t trigger, bool byKey);
  void CheckEncounter();
  void StartEncounter();
  // The vehicle ridden now, or none.
  TLcfgShip* Vehicle() const;
  bool RidingAirship() const { return Aboard && VehicleKind_ == TLcfgShip::kAirship; }
  // The airship's climb or descent is under way.
  bool AltitudeChanging() const;

  uint8_t Boarding = 0;
  uint8_t Aboard = 0;
  int32_t VehicleKind_ = 0;  // stored as `VehicleKind`: 0 none, 1 boat, 2 ship, 3 airship
  uint8_t Leaving = 0;
  int32_t SpeedOnFoot = 4;
  uint8_t MenuRequested = 0;
  uint8_t CameraFollows = 1;
  int32_t AnchorX = kAnchorX;
  int32_t AnchorY = kAnchorY;
  int32_t TargetAnchorX = kAnchorX;
  int32_t TargetAnchorY = kAnchorY;
  int32_t ScrollSpeed = 16;
  int32_t EncounterTotal = 0;
  uint8_t EncounterPending = 0;
  mutable int32_t MapSaveCount = 0;
  mutable int32_t DatabaseSaveCount = 0;

 private:
  bool CtrlWalk() const;
  bool UpdateAltitude();
  void PlayVehicleMusicAgain();
  void TerrainEffects();
  void ScrollAnchor();
  void ApplyInheritedSettings();
};

// The party leader and the vehicles as the map state sees them.
class TFieldPartyView final : public IFieldParty {
 public:
  TFieldPartyView(TLcfgParty& party, std::array<TLcfgShip*, 3> vehicles) : party_(party), vehicles_(vehicles) {}
  int32_t MapId() const override { return party_.MapId; }
  IMapCharacter& Leader() override { return party_; }
  int32_t VehicleMapId(int kind) const override { return vehicles_[size_t(kind)]->MapId; }
  IMapCharacter& Vehicle(int kind) override { return *vehicles_[size_t(kind)]; }
  void RefreshGraphic() override { party_.RefreshGraphic(); }
  void SetScreenAnchor(int32_t x, int32_t y) override {
    party_.SetAnchorX(x);
    party_.SetAnchorY(y);
  }

 private:
  TLcfgParty& party_;
  std::array<TLcfgShip*, 3> vehicles_;
};

}  // namespace vsk
