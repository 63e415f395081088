#pragma once
// Everything that stands on the map and moves cell by cell: map events, the
// party leader and the vehicles. A character owns its cell and the part of a
// step still to travel, its move direction and facing, speed and frequency,
// the walking animation, jumps, the passability of a step, its own flash,
// and the move-route runner.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Clamp.h"
#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"
#include "field/FieldInterfaces.h"

namespace vsk {

class TKivrelBoard;
class TLcfDataBase;
class TLcfMapTree;
class TLcfgEvent;
class TLcfgMap;
class TLcfgParty;
class TLcfgScreen;
class TLcfgShip;
class TLcfgSystem;
class TMultiInput;

// What the characters of the field work with; the save data fills it and
// every character keeps a pointer to it. Any member may be missing in tests.
class TLcfgCharacter;

struct TFieldContext {
  TLcfgMap* Map = nullptr;
  TLcfgSystem* System = nullptr;
  IFieldInterpreters* Interpreters = nullptr;
  TLcfgEvent* Events = nullptr;
  TLcfgParty* Party = nullptr;
  TLcfgCharacter* Leader = nullptr;  // the party leader as a character
  std::array<TLcfgShip*, 3> Vehicles{};  // boat, ship, airship
  const TLcfDataBase* DataBase = nullptr;
  const TLcfMapTree* MapTree = nullptr;
  TMultiInput* Input = nullptr;
  TLcfgScreen* Screen = nullptr;
  bool IsTestPlay = false;
  // The game's frame counter, which animates tile characters.
  std::function<int()> FrameCount;
  // The party's side of page conditions and of the leader's steps.
  std::function<int32_t(int32_t itemId)> ItemCount;
  std::function<bool(int32_t actorId)> ActorInParty;
  std::function<int32_t(int timer)> TimerFrames;  // timer 1 or 2, frames left
  std::function<void()> PartyStepTaken;           // counters and members' per-step effects
  // Terrain damage d (> 0) or healing (< 0) for every member; answers
  // whether some member took damage.
  std::function<bool(int32_t d)> TerrainDamage;
  // The first member's character graphic; false when the party is empty.
  std::function<bool(std::string& name, int32_t& index, int32_t& transparency)> LeaderGraphic;
  // The message window is shown (the leader does not move meanwhile).
  std::function<bool()> MessageShown;
  // Asks the field scene to start the battle stored in the runtime.
  std::function<void()> StartBattle;
  // Fills the battle request of a random encounter.
  std::function<void(int32_t troopId, const std::string& backdrop, int32_t terrainId, bool firstStrike)>
      RequestEncounter;

  bool MainRunning() const { return Interpreters && Interpreters->IsRunning(); }
};

// Step and timing tables, by speed 1..6 and frequency 1..8; an index out of
// range is brought to the nearest end.
int32_t WalkStep(int32_t speed);
int32_t JumpStep(int32_t speed);
int32_t FrequencyWait(int32_t frequency);

// Cell offsets of the eight move directions.
int32_t DirectionDx(int32_t direction);
int32_t DirectionDy(int32_t direction);

class TLcfgCharacter : public TCatalogItem, public IMapCharacter {
 public:
  // The source cell of a landing test (a jump has none).
  static constexpr int32_t kNoSource = 2147483647;

  explicit TLcfgCharacter(int32_t id = 0, TFieldContext* context = nullptr);

  void SetContext(TFieldContext* context) { ctx_ = context; }
  TFieldContext* Context() const { return ctx_; }

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 85; }

  // IMapCharacter
  int32_t EventId() const override { return Id; }
  int32_t CellX() const override { return X; }
  int32_t CellY() const override { return Y; }
  bool IsThrough() const override { return Through != 0; }
  int32_t Layer() const override { return layer_; }
  const std::string& GraphicName() const override { return graphicName_; }
  int32_t TileIndex() const override { return GraphicIndex; }
  int32_t ScreenX() const override;
  int32_t ScreenY() const override;
  void SetFlash(int red, int green, int blue, int level, int frames) override;
  TLcfgCharacter* AsCharacter() override { return this; }

  void SetLayer(int32_t layer) { layer_ = static_cast<uint8_t>(Clamp(layer, 0, 2)); }

  // The virtual operations, in slot order.
  virtual bool IsNearScreen() const;
  virtual bool Collides(const TLcfgCharacter& other, bool tileEventRule) const;
  // Note the argument order: the target row comes before the target column.
  virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX);
  virtual void Move(int32_t direction);
  virtual void Step(int32_t amount);
  virtual void UpdateAnimation();
  virtual void DecideMove() {}
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  virtual void Update();
  virtual void Draw(TKivrelBoard& board);

  // What a character is, for the collision overrides.
  virtual bool IsPartyLeader() const { return false; }
  virtual int32_t VehicleKind() const { return 0; }  // 1 boat, 2 ship, 3 airship

  void ForceRoute(const std::vector<TLcfMoveRouteItem>& commands, int32_t frequency, bool repeat, bool skip);
  void ForceRoute(const uint8_t* commands, size_t length, int32_t frequency, bool repeat, bool skip);
  void EndForcedRoute();
  void FaceToward(int32_t x, int32_t y);
  // The direction FaceToward would choose, without setting it.
  int32_t DirectionToward(int32_t x, int32_t y) const;
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandom90();
  void RandomDirection();
  void FaceHero();
  void FaceAwayFromHero();
  int32_t JumpHeight() const;
  int32_t TerrainId() const;
  int32_t BushDepth() const;
  bool SameCellStanding(const TLcfgCharacter& other) const;
  int DirectionBit(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) const;
  bool Jump(int32_t x, int32_t y);
  void RunRoute(const TLcfMoveRoute& route, int32_t& index, bool forced);
  void SetFlashLevel(int red, int green, int blue, double level, int frames);
  void SetHidden(bool hidden);
  bool IsStanding() const { return RemainingStep == 0; }

  // Fields, in declaration order (layer and graphic name through
  // Layer() and GraphicName()).
  uint8_t Active = 1;
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Direction = 2;
  uint8_t Facing = 2;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
  int32_t RemainingStep = 0;
  int32_t MoveFrequency = 2;
  int32_t SavedFrequency = 2;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimType = 0;
  uint8_t DirectionFix = 0;
  int32_t MoveSpeed = 3;
  TLcfMoveRoute ForcedRoute;
  uint8_t RouteForced = 0;
  int32_t RouteIndex = 0;
  uint8_t RouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t RouteThrough = 0;
  uint8_t AnimPaused = 0;
  uint8_t Through = 0;
  int32_t StopCount = 0;
  int32_t AnimCount = 0;
  int32_t MaxStopCount = 0;
  uint8_t Jumping = 0;
  int32_t JumpBeginX = 0;
  int32_t JumpBeginY = 0;
  uint8_t Paused = 0;
  uint8_t Flying = 0;
  int32_t GraphicIndex = 0;
  uint8_t Processed = 0;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;

 protected:
  // Values a save or a script may leave out of range, brought into it.
  void Sanitize();
  // One move command at `index`; true when the runner must return.
  bool ExecuteMoveCommand(const TLcfMoveRoute& route, int32_t& index, int32_t start, uint8_t direction,
                          uint8_t facing);
  bool BeginJump(const TLcfMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing);
  void DrawSprite(TKivrelBoard& board, int x, int y, bool ownFlash);
  int ShakeX() const;
  int ShakeY() const;
  int32_t MapWidth() const;
  int32_t MapHeight() const;
  bool MapLoopsX() const;
  bool MapLoopsY() const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;

  TFieldContext* ctx_ = nullptr;
  uint8_t layer_ = 1;
  std::string graphicName_;
};

}  // namespace vsk
