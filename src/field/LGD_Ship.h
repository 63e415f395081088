#pragma once
// A vehicle: the boat, the ship or the airship, each with its own
// passability; the airship rises before it flies and lands where the
// terrain allows.
#include <cstdint>
#include <string>

#include "field/LGD_Character.h"

namespace vsk {

class TLcfgShip : public TLcfgCharacter {
 public:
  enum : int32_t { kBoat = 1, kShip = 2, kAirship = 3 };

  TLcfgShip(int32_t kind, TFieldContext* context = nullptr);

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 112; }

  bool IsNearScreen() const override;
  bool Collides(const TLcfgCharacter& other, bool tileEventRule) const override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) override;
  void DecideMove() override;
  void UpdateAnimation() override;
  void Draw(TKivrelBoard& board) override;
  int32_t VehicleKind() const override { return Kind; }

  void RefreshGraphic();
  void SetVehicleGraphic(const std::string& name, int32_t index);
  void ResetDirection() { Direction = Facing = 3; }
  void FollowParty();
  // The airship may come down on its cell.
  bool CanLand() const;
  bool IsAirborne() const { return Kind == kAirship && Flying; }
  // How high a flying airship is, 0 on its cell to 256 at full height: it
  // climbs while `Ascent` runs down and comes down with `Descent`. Its
  // shadow and its lift follow it.
  int32_t Altitude() const { return Descent > 0 ? Descent : 256 - Ascent; }

  int32_t Kind;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  std::string GraphicOverride;
  int32_t GraphicOverrideIndex = 0;

 private:
  void DefaultGraphic(std::string& name, int32_t& index) const;
};

}  // namespace vsk
