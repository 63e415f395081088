#pragma once
// The battle's rules that are plain numbers: troop set-up and facing,
// gauges, the escape chance, the monsters' weighted choice, battle page
// conditions, the end-of-battle routing, the victory lines and the paths of
// moving actors and projectiles. The scene and the battlers call these, so
// that each rule is one function a table of cases can hold to its numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vsk {

class TLcfBattle;
class TLcfMonGroupItem;
class TLcfBattleEventTrigger;
class TLcfBattleEventPage;
class TLcfVocabulary;
class TRandom;

constexpr int32_t kFullGauge = 300000;
constexpr int32_t kHalfGauge = 150000;

// A condition a data file or the command line gives outside 0..4 reads as
// normal; a layout outside 0..2 as traditional.
// How many times an actor acts: a combo set by event repeats an action
// given by its combo command, when that command attacks or uses skills
// (types up to the skill subset); any other command, or none, acts once.
int ComboRepeats(const TLcfBattle& battle, int32_t lastCommand, int32_t comboCommand, int64_t comboCount);

int CheckedCondition(int64_t condition);
int CheckedLayout(int64_t layout);

// clamp(150 - round(100 * monsters / party), 0, 100), halves to even. A
// party average below 1 counts 1.
int EscapeChance(int64_t monsterAverageAgility, int64_t partyAverageAgility);

// What a gauge gains in one frame: 300000 / (T * 100 / (agility + 1)), T the
// agility of every present battler; a divisor below 1 counts 1.
int32_t GaugeStep(int64_t totalAgility, int64_t agility);

// Surround needs automatic placement and two party members, pincer
// automatic placement and two present monsters; otherwise they fall back to
// first strike and back attack.
int CorrectCondition(int condition, bool autoPlacement, int partySize, int presentMonsters);

// Who of the troop takes part: invisible members start absent; with random
// appearance every visible member after the first present one takes part
// with 9 chances in 15.
std::vector<bool> RollTroopPresence(const TLcfMonGroupItem& troop, TRandom& random);

struct TTroopPlace {
  bool Present = false;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Gauge = 0;
};

// Places the members of `troop` given who is present and their pictures'
// sizes (width, height per member).
std::vector<TTroopPlace> PlaceTroop(const TLcfMonGroupItem& troop, const std::vector<bool>& presence,
                                    const std::vector<std::pair<int, int>>& pictureSizes, const TLcfBattle& settings,
                                    int condition, int formation, int32_t terrainId, bool firstStrike);

// A monster's y stays inside h/2 .. 230 - h/2; a picture too tall for both
// gets 230 - h/2.
int32_t ClampMonsterY(int64_t y, int height);
int32_t MonsterStartGauge(int condition, bool firstStrike);
int32_t ActorStartGauge(int condition, bool firstStrike, bool preemptive);

// 1 draws the mirrored picture. `others` are the x of the present battlers
// of the other side; `before` counts the present monsters before this one,
// `partyPosition` is the actor's place in the party.
int MonsterFacingToward(int condition, int before, int32_t x, const std::vector<int32_t>& actorXs);
int ActorFacingToward(int condition, int partyPosition, int32_t x, const std::vector<int32_t>& monsterXs);

// The monsters' choice among their patterns: only patterns within 9 of the
// best rating stay (the best at 10, the others r + 10 - best); a negative
// rating counts 0.
void ConcentrateRatings(std::vector<int64_t>& ratings);
// The pattern whose cumulative range holds a draw of 0..sum-1; -1 when every
// rating is 0.
int PickWeighted(const std::vector<int64_t>& ratings, TRandom& random);

// Turn rule of battle pages and monster patterns: with interval 0 the count
// must equal the first turn; otherwise at least the first turn and equal to
// it modulo the interval.
bool TurnCountMatches(int64_t count, int64_t interval, int64_t first);

// Ratio of a value to its maximum in percent; 0 when the maximum is 0.
int64_t PercentOf(int64_t value, int64_t maximum);

// What battle page conditions read. An acting battler is given with the
// trigger kinds 1 and 2 only; an index names a troop position (0-based) and
// an id an actor. A missing monster or actor makes its test false.
class IBattlePageWorld {
 public:
  virtual ~IBattlePageWorld() = default;
  virtual bool SwitchOn(int32_t id) const = 0;
  virtual int32_t Variable(int32_t id) const = 0;
  virtual int64_t PartyTurns() const = 0;
  virtual int32_t FatiguePercent() const = 0;
  virtual bool HasActingBattler() const = 0;
  virtual bool ActingIsMonster(int32_t index) const = 0;
  virtual bool ActingIsActor(int32_t id) const = 0;
  // false when the battler is missing.
  virtual bool MonsterHp(int32_t index, int64_t& hp, int64_t& maxHp) const = 0;
  virtual bool ActorHp(int32_t id, int64_t& hp, int64_t& maxHp) const = 0;
  virtual bool MonsterTurns(int32_t index, int64_t& turns) const = 0;
  virtual bool ActorTurns(int32_t id, int64_t& turns) const = 0;
  virtual bool ActorLastCommand(int32_t id, int32_t& command) const = 0;
};

// Trigger kinds of the battle pages: before an action, after one, at the
// start of the battle.
enum TBattlePageTrigger : int { bpBeforeAction = 1, bpAfterAction = 2, bpBattleStart = 3 };

bool BattlePageConditionHolds(const TLcfBattleEventTrigger& condition, int kind, const IBattlePageWorld& world);

// The first page (0-based position) that is not done and whose condition
// holds for `kind`; it is marked done. -1 when none. `done` is sized to the
// page count here, so a troop of any number of pages is searched in full.
int FindBattlePage(const TLcfBattleEventPage& pages, std::vector<uint8_t>& done, int kind,
                   const IBattlePageWorld& world);

// Results a battle ends with.
enum TBattleResult : int { brVictory = 0, brEscape = 1, brDefeat = 2, brEnded = 3 };

struct TBattleEndRoute {
  int Scene = 0;                    // the scene that follows
  bool Counted = false;             // the battle and its result are counted
  bool DefeatTeleport = false;      // to the defeat handling's destination
  bool DefeatCommonEvent = false;   // the defeat handling's common event runs
  bool WaitBeforeGameOver = false;  // the battle test's short wait
};

TBattleEndRoute RouteBattleEnd(int result, bool battleTest, bool eventBattle, bool defeatContinues,
                               const TLcfBattle& settings);

// What a victory brings, summed over the present monsters (64 bits, then
// clamped to what the party can hold).
struct TBattleRewards {
  int64_t Experience = 0;
  int64_t Gold = 0;
  std::vector<int32_t> Drops;
};
constexpr int64_t kMaxExperience = 9999999;
constexpr int64_t kMaxGold = 999999;
void ClampRewards(TBattleRewards& rewards);
// A drop chance of 0..100 against a draw of 0..99: a chance of 0 still drops
// on a draw of 0.
bool DropFalls(int32_t dropChance, int32_t draw);

// The message pool lines of a victory. `itemName` names a drop.
std::vector<std::string> VictoryLines(const TLcfVocabulary& words, const TBattleRewards& rewards,
                                      const std::function<std::string(int32_t)>& itemName);

struct TBattlePoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TBattlePoint&, const TBattlePoint&) = default;
};

// Moving forward (c below 25) and back (c above 25) between home and target
// on the actor's animation counter c; a jump adds its arc.
constexpr int kMoveCounts = 25;
TBattlePoint MoveForwardPosition(TBattlePoint home, TBattlePoint target, int c, bool jump);
TBattlePoint MoveBackPosition(TBattlePoint home, TBattlePoint target, int c, bool jump);

// Flight time of a projectile: speed 0, 1, 2 give 40, 80, 120 counts;
// other speeds are clamped into 0..2.
int ProjectileTime(int64_t speed);
TBattlePoint ProjectilePosition(TBattlePoint from, TBattlePoint to, int c, int time, bool arc);

// Where a skill is aimed: a target kind of an action (1 one actor, 2 all
// actors, 3 one monster, 4 all monsters, anything else none) and, for one
// battler, its party or troop position.
struct TBattleAim {
  int Kind = 0;
  int Index = 0;
  friend bool operator==(const TBattleAim&, const TBattleAim&) = default;
};
// A reflected skill goes back to the user's side: one actor becomes the
// monster user itself, one monster the actor user (`userPosition` is the
// user's troop or party position), all of one side all of the other.
TBattleAim ReflectedAim(TBattleAim aim, int userPosition);

// The position in the battler animation set that draws an actor's pose;
// `skillPose` is the pose the skill's battler data name, `statePose` the top
// state's battler pose.
int PoseSlot(int pose, int facing, int skillPose, int statePose);

}  // namespace vsk
