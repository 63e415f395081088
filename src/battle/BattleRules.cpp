/*
 * Computes the rules of a battle from its arguments and keeps no state between calls. The
 * functions cover the start (condition, who is present, places and gauges), the choices made in
 * turns, event pages, the ending with its rewards, and the motion and poses on screen. Chance
 * comes from the TRandom passed in, and event pages see the battle only through IBattlePageWorld.
 * Presence from RollTroopPresence is the kind of list PlaceTroop expects, one entry per troop
 * member in the same order.
 */
#include "battle/BattleRules.h"

#include <algorithm>
#include <cmath>

#include "common/Clamp.h"
#include "common/Random.h"
#include "data/LD_Battle.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Vocabulary.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

// An out-of-range value falls back to the normal condition, so the switches below get a known one.
int CheckedCondition(int64_t condition) { return condition >= 0 && condition <= 4 ? int(condition) : bcNormal; }

int CheckedLayout(int64_t layout) { return layout >= 0 && layout <= 2 ? int(layout) : 0; }

// Equal agility gives 50. Monsters at half the party's average give 100, and at one and a half
// times it or more the chance is 0. The party's average counts as at least 1, so the division
// holds.
int EscapeChance(int64_t monsterAverageAgility, int64_t partyAverageAgility) {
  const double ratio = 100.0 * double(monsterAverageAgility) / double(std::max<int64_t>(1, partyAverageAgility));
  // nearbyint under the default rounding mode sends halves to even.
  const double rounded = std::nearbyint(std::clamp(ratio, -1e9, 1e9));
  return int(Clamp<int64_t>(150 - int64_t(rounded), 0, 100));
}

// The divisor is the battlers' total relative to this one's agility, so a quicker battler gets a
// larger step. A total of 400 and agility 99 give a divisor of 400. It is never below 1, so one
// step cannot exceed a full gauge.
int32_t GaugeStep(int64_t totalAgility, int64_t agility) {
  const int64_t divisor = std::max<int64_t>(1, totalAgility * 100 / std::max<int64_t>(1, agility + 1));
  return int32_t(kFullGauge / divisor);
}

// Surround and pincer need automatic placement and at least two on the side being split up.
// Otherwise each falls back to the condition with the same starting gauges, first strike or back
// attack.
int CorrectCondition(int condition, bool autoPlacement, int partySize, int presentMonsters) {
  if (condition == bcSurround && (!autoPlacement || partySize < 2)) return bcFirstStrike;
  if (condition == bcPincer && (!autoPlacement || presentMonsters < 2)) return bcBackAttack;
  return condition;
}

std::vector<bool> RollTroopPresence(const TLcfMonGroupItem& troop, TRandom& random) {
  std::vector<bool> present;
  bool anyPresent = false;
  for (const TLcfMonGroupMonsterItem& m : troop.members) {
    bool here = m.invisible == 0;
    // The first visible monster stays without a draw, so random appearance cannot empty a troop
    // that has one. Only later visible ones use up a random number, so the order of members
    // affects the sequence.
    if (here && troop.randomAppearance && anyPresent) here = random.Range(0, 14) < 9;
    anyPresent = anyPresent || here;
    present.push_back(here);
  }
  return present;
}

// A height of 100 keeps y within 50 to 180. At 300 the bounds cross and the second check wins,
// giving 80 for any y.
int32_t ClampMonsterY(int64_t y, int height) {
  const int64_t half = std::max(0, height) / 2;
  // Two ordered checks: a picture too tall for the screen's battle area
  // ends at the lower bound's partner, 230 - h/2.
  if (y < half) y = half;
  if (y > 230 - half) y = 230 - half;
  return int32_t(y);
}

// Mirrors ActorStartGauge: the side that the condition favours starts full and the other empty.
// Under the normal condition firstStrike empties the monsters' gauges, while a preemptive actor
// changes only its own.
int32_t MonsterStartGauge(int condition, bool firstStrike) {
  switch (condition) {
    case bcFirstStrike:
    case bcSurround: return 0;
    case bcBackAttack:
    case bcPincer: return kFullGauge;
    case bcNormal: return firstStrike ? 0 : kHalfGauge;
    default: return kHalfGauge;
  }
}

int32_t ActorStartGauge(int condition, bool firstStrike, bool preemptive) {
  switch (condition) {
    case bcFirstStrike:
    case bcSurround: return kFullGauge;
    case bcBackAttack:
    case bcPincer: return 0;
    case bcNormal: return firstStrike || preemptive ? kFullGauge : kHalfGauge;
    default: return kHalfGauge;
  }
}

std::vector<TTroopPlace> PlaceTroop(const TLcfMonGroupItem& troop, const std::vector<bool>& presence,
                                    const std::vector<std::pair<int, int>>& pictureSizes, const TLcfBattle& settings,
                                    int condition, int formation, int32_t terrainId, bool firstStrike) {
  std::vector<TTroopPlace> places;
  const size_t n = troop.members.Count();
  const int presentCount = int(std::count(presence.begin(), presence.end(), true));
  // Surround and pincer force automatic placement even when the troop asks for fixed positions.
  const bool automatic = troop.autoAlignment != 0 || condition == bcSurround || condition == bcPincer;
  int before = 0;
  for (size_t i = 0; i < n; ++i) {
    const TLcfMonGroupMonsterItem& m = *troop.members.Items(i);
    const bool present = i < presence.size() && presence[i];
    const auto [w, h] = i < pictureSizes.size() ? pictureSizes[i] : std::pair<int, int>{0, 0};
    TTroopPlace p;
    p.Present = present;
    int64_t x = m.x, y = m.y;
    if (automatic) {
      // Present monsters share the formation among themselves, while an absent one is placed as if
      // the whole troop stood there. With the second of three absent, the counts are 2, 3, 2 and
      // `before` is 0, 1, 1.
      const int count = present ? presentCount : int(n);
      x = settings.MonsterX(condition, formation, terrainId, count, before, w / 2);
      y = int64_t(settings.MonsterY(condition, formation, terrainId, count, before)) - h / 2;
    } else if (condition == bcBackAttack) {
      // A back attack mirrors fixed positions across a width of 320, so 80 becomes 240. Automatic
      // positions get the condition passed in instead.
      x = 320 - x;
    }
    p.X = int32_t(Clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    p.Y = ClampMonsterY(y, h);
    p.Gauge = present ? MonsterStartGauge(condition, firstStrike) : 0;
    // Raised only after the place is computed, so `before` counts the present monsters ahead of
    // this one.
    if (present) ++before;
    places.push_back(p);
  }
  return places;
}

// One actor on the tested side is enough. With x at 100 and actors at 90 and 110, a back attack
// gives 1 and the normal condition 0. Surround and pincer ignore positions and alternate, starting
// with 1. With no actors a back attack gives 0 and the default 1.
int MonsterFacingToward(int condition, int before, int32_t x, const std::vector<int32_t>& actorXs) {
  switch (condition) {
    case bcBackAttack:
      return std::any_of(actorXs.begin(), actorXs.end(), [x](int32_t a) { return a <= x; }) ? 1 : 0;
    case bcSurround:
    case bcPincer: return (before + 1) % 2;
    default: return std::any_of(actorXs.begin(), actorXs.end(), [x](int32_t a) { return a >= x; }) ? 0 : 1;
  }
}

// The comparisons run the other way from MonsterFacingToward, and the alternation starts with 0
// instead of 1.
int ActorFacingToward(int condition, int partyPosition, int32_t x, const std::vector<int32_t>& monsterXs) {
  switch (condition) {
    case bcBackAttack:
      return std::any_of(monsterXs.begin(), monsterXs.end(), [x](int32_t m) { return m >= x; }) ? 1 : 0;
    case bcSurround:
    case bcPincer: return partyPosition % 2;
    default: return std::any_of(monsterXs.begin(), monsterXs.end(), [x](int32_t m) { return x >= m; }) ? 0 : 1;
  }
}

// Keeps only ratings less than 10 below the best and rescales the best to 10: 50, 45, 40 become
// 10, 5, 0.
void ConcentrateRatings(std::vector<int64_t>& ratings) {
  int64_t best = 0;
  for (int64_t& r : ratings) {
    r = std::max<int64_t>(0, r);
    best = std::max(best, r);
  }
  // With nothing positive the list stays all zero, for which PickWeighted returns -1.
  if (best <= 0) return;
  for (int64_t& r : ratings)
    if (r > 0) r = std::max<int64_t>(0, r + 10 - best);
}

int PickWeighted(const std::vector<int64_t>& ratings, TRandom& random) {
  int64_t sum = 0;
  for (int64_t r : ratings) sum += std::max<int64_t>(0, r);
  if (sum <= 0) return -1;
  // The sum is capped so that the upper bound fits the generator's 32-bit range.
  int64_t draw = random.Range(0, int32_t(std::min<int64_t>(sum, INT32_MAX) - 1));
  for (size_t i = 0; i < ratings.size(); ++i) {
    const int64_t r = std::max<int64_t>(0, ratings[i]);
    // Weights 10, 5, 0 give index 0 for draws 0 to 9 and index 1 for 10 to 14. A zero weight can
    // never be picked, since no draw is below it.
    if (draw < r) return int(i);
    draw -= r;
  }
  return -1;
}

// An interval of 0 means exactly once, at `first`, and must be caught before the remainder.
// Otherwise first 2 and interval 3 match 2, 5, 8 and so on.
bool TurnCountMatches(int64_t count, int64_t interval, int64_t first) {
  if (interval == 0) return count == first;
  return count >= first && (count - first) % interval == 0;
}

// Truncates, so 199 of 200 is 99 percent; a maximum of 0 counts as 0 percent.
int64_t PercentOf(int64_t value, int64_t maximum) { return maximum == 0 ? 0 : value * 100 / maximum; }

namespace {

using T = TLcfBattleEventTrigger;

bool Within(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

// The lookups fill `a`, `b` or `command` and report whether they could, so they must stand before
// the comparison in each && chain. HP and command tests fail when nobody is acting, whereas the
// two battler turn tests then skip only the check of who acts.
bool TestHolds(uint16_t bit, const T& c, const IBattlePageWorld& w) {
  int64_t a = 0, b = 0;
  int32_t command = 0;
  switch (bit) {
    case T::kSwitchA: return w.SwitchOn(c.switchA);
    case T::kSwitchB: return w.SwitchOn(c.switchB);
    case T::kVariable: return w.Variable(c.variableId) >= c.variableValue;
    case T::kTurn: return TurnCountMatches(w.PartyTurns(), c.turnInterval, c.turnStart);
    case T::kFatigue: return Within(w.FatiguePercent(), c.fatigueMin, c.fatigueMax);
    case T::kMonsterHp:
      return w.HasActingBattler() && w.MonsterHp(c.monsterIndex, a, b) &&
             Within(PercentOf(a, b), c.monsterHpMin, c.monsterHpMax);
    case T::kActorHp:
      return w.HasActingBattler() && w.ActorHp(c.actorId, a, b) && Within(PercentOf(a, b), c.actorHpMin, c.actorHpMax);
    case T::kMonsterTurn:
      return (!w.HasActingBattler() || w.ActingIsMonster(c.turnMonsterIndex)) &&
             w.MonsterTurns(c.turnMonsterIndex, a) && TurnCountMatches(a, c.monsterTurnInterval, c.monsterTurnStart);
    case T::kActorTurn:
      return (!w.HasActingBattler() || w.ActingIsActor(c.turnActorId)) && w.ActorTurns(c.turnActorId, a) &&
             TurnCountMatches(a, c.actorTurnInterval, c.actorTurnStart);
    case T::kCommand:
      return w.HasActingBattler() && w.ActingIsActor(c.commandActorId) &&
             w.ActorLastCommand(c.commandActorId, command) && command == c.commandId;
    default: return true;
  }
}

}  // namespace

bool BattlePageConditionHolds(const TLcfBattleEventTrigger& c, int kind, const IBattlePageWorld& world) {
  // A page without conditions never runs by itself.
  if (c.flags == 0) return false;
  constexpr uint16_t turnTests = T::kTurn | T::kMonsterTurn | T::kActorTurn | T::kCommand;
  constexpr uint16_t stateTests = T::kSwitchA | T::kSwitchB | T::kVariable | T::kFatigue | T::kMonsterHp | T::kActorHp;
  // These filters ask for at least one fitting flag, not for only fitting ones. A page with a turn
  // and a switch test is therefore considered both before and after an action, and in either case
  // all its tests must hold.
  if (kind == bpBeforeAction && !(c.flags & turnTests)) return false;
  if (kind == bpAfterAction && !(c.flags & stateTests)) return false;
  for (int b = 0; b < 10; ++b) {
    const uint16_t bit = uint16_t(1u << b);
    if ((c.flags & bit) && !TestHolds(bit, c, world)) return false;
  }
  return true;
}

// Returns one page per call and marks it, so calling again moves on to the next match until -1. A
// page can match again only after the caller clears its mark.
int FindBattlePage(const TLcfBattleEventPage& pages, std::vector<uint8_t>& done, int kind,
                   const IBattlePageWorld& world) {
  // Only ever grows, so marks already set survive.
  if (done.size() < pages.Count()) done.resize(pages.Count(), 0);
  for (size_t i = 0; i < pages.Count(); ++i) {
    if (done[i]) continue;
    if (!BattlePageConditionHolds(pages.Items(i)->trigger, kind, world)) continue;
    done[i] = 1;
    return int(i);
  }
  return -1;
}

// A battle test ends the same way whatever the result. Otherwise a defeat leads to scene 7 if
// defeatContinues is off and either an event started the battle or the settings do not handle
// defeat.
TBattleEndRoute RouteBattleEnd(int result, bool battleTest, bool eventBattle, bool defeatContinues,
                               const TLcfBattle& settings) {
  TBattleEndRoute route;
  if (battleTest) {
    route.Scene = 7;
    route.WaitBeforeGameOver = true;
    return route;
  }
  const bool defeat = result == brDefeat;
  const bool handled = settings.defeatHandling != 0;
  if (defeat && !defeatContinues && (eventBattle || !handled)) {
    route.Scene = 7;
    return route;
  }
  route.Scene = 0;
  route.Counted = true;
  // The settings' defeat handling applies only outside event battles; an event battle that
  // continues after defeat gets neither teleport nor common event.
  if (defeat && !eventBattle && handled) {
    route.DefeatTeleport = settings.defeatTeleport != 0;
    route.DefeatCommonEvent = true;
  }
  return route;
}

void ClampRewards(TBattleRewards& rewards) {
  rewards.Experience = Clamp<int64_t>(rewards.Experience, 0, kMaxExperience);
  rewards.Gold = Clamp<int64_t>(rewards.Gold, 0, kMaxGold);
}

// An equal draw counts, so with draws from 1 to 100 a chance of 30 succeeds on exactly 30 of them.
bool DropFalls(int32_t dropChance, int32_t draw) { return dropChance >= draw; }

// Zero experience or gold leaves its line out, so the list may be just the victory line. Each drop
// gets a line of its own, duplicates included.
std::vector<std::string> VictoryLines(const TLcfVocabulary& words, const TBattleRewards& rewards,
                                      const std::function<std::string(int32_t)>& itemName) {
  const std::string space(1, '\x01');  // the message window's half-width space
  std::vector<std::string> lines;
  lines.push_back(words.victory + "\\|");
  if (rewards.Experience > 0) lines.push_back(std::to_string(rewards.Experience) + space + words.expReceived + "\\.");
  if (rewards.Gold > 0)
    lines.push_back(words.goldReceivedA + space + std::to_string(rewards.Gold) + words.currency + words.goldReceivedB +
                    "\\.");
  for (int32_t item : rewards.Drops) lines.push_back(itemName(item) + words.itemReceived + "\\.");
  return lines;
}

namespace {

// The difference is widened before multiplying to avoid overflow, and the division truncates: from
// 10 to 20, step 1 of 3 is 13. `steps` must not be 0.
int32_t Lerp(int32_t from, int32_t to, int64_t step, int64_t steps) {
  return int32_t(from + (int64_t(to) - from) * step / steps);
}

int JumpArc(int c, bool jump) {
  if (!jump) return 0;
  // The way out covers angles 0 to 127 and the way back 128 to 255, where the sine is negative.
  // That is why MoveForwardPosition subtracts the arc and MoveBackPosition adds it, both raising
  // the battler.
  return int(std::trunc(Sin256((c * 128 / kMoveCounts) & 0xFF) * 16));
}

}  // namespace

TBattlePoint MoveForwardPosition(TBattlePoint home, TBattlePoint target, int c, bool jump) {
  if (c >= kMoveCounts) return target;
  c = std::max(0, c);
  return {Lerp(home.X, target.X, c, kMoveCounts), Lerp(home.Y, target.Y, c, kMoveCounts) - JumpArc(c, jump)};
}

// Continues the counter of MoveForwardPosition: at kMoveCounts the battler is still at the target,
// and at twice that it is home. `left` counts down, so the same interpolation runs in reverse.
TBattlePoint MoveBackPosition(TBattlePoint home, TBattlePoint target, int c, bool jump) {
  if (c <= kMoveCounts) return target;
  if (c > 2 * kMoveCounts) return home;
  const int left = 2 * kMoveCounts - c;
  return {Lerp(home.X, target.X, left, kMoveCounts), Lerp(home.Y, target.Y, left, kMoveCounts) + JumpArc(c, jump)};
}

// Speeds 0, 1 and 2 give 40, 80 and 120; others are held to that range.
int ProjectileTime(int64_t speed) { return 40 * (int(Clamp<int64_t>(speed, 0, 2)) + 1); }

TBattlePoint ProjectilePosition(TBattlePoint from, TBattlePoint to, int c, int time, bool arc) {
  time = std::max(1, time);
  c = std::clamp(c, 0, time);
  if (!arc) return {Lerp(from.X, to.X, c, time), Lerp(from.Y, to.Y, c, time)};
  const double dx = double(from.X) - to.X, dy = double(to.Y) - from.Y;
  const double r = std::sqrt(dx * dx + dy * dy) / 2;
  // The angle makes nearly a full turn, so the arc is a flattened loop round the midpoint: out to
  // the target's side by half time and back again. From x 300 to x 100 on one level, the radius is
  // 100 and x starts at 200 + 100.
  const int f = (c * 255 / time) & 0xFF;
  const int32_t midX = int32_t((int64_t(to.X) + from.X) / 2), midY = int32_t((int64_t(to.Y) + from.Y) / 2);
  const int32_t swing = int32_t(std::trunc(Cos256(f) * r));
  return {to.X < from.X ? midX + swing : midX - swing, midY - int32_t(std::trunc(r * Sin256(f) / 2))};
}

// Poses 1 and 2 trade slots with the facing, 5 and 9 pass on the caller's slot unchanged, and
// unlisted poses use slot 0.
int PoseSlot(int pose, int facing, int skillPose, int statePose) {
  switch (pose) {
    case 1: return facing == 1 ? 2 : 1;
    case 2: return facing == 1 ? 1 : 2;
    case 3: return 1;
    case 4:
    case 12: return 8;
    case 5: return skillPose;
    case 6: return 11;
    case 7: return 4;
    case 8: return 5;
    case 9: return statePose;
    case 10: return 7;
    case 13:
    case 16: return 9;
    case 14: return 10;
    default: return 0;
  }
}

int ComboRepeats(const TLcfBattle& battle, int32_t lastCommand, int32_t comboCommand, int64_t comboCount) {
  if (comboCommand <= 0 || lastCommand != comboCommand) return 1;
  const TLcfBattleCMDItem* command = battle.battleCommands.Find(comboCommand);
  // Command types above kSkillSubset, and commands missing from the table, act once whatever the
  // combo count.
  if (!command || command->type > TLcfBattleCMDItem::kSkillSubset) return 1;
  // A count below one still acts once; a huge one is held to what a turn
  // can show.
  return int(Clamp<int64_t>(comboCount, 1, 99));
}

// Kinds 1 and 3 trade places, as do 2 and 4; the first pair now points at the user's position. {1,
// 5} from a user at 2 becomes {3, 2}. The old position is lost, so reflecting twice does not
// restore the aim.
TBattleAim ReflectedAim(TBattleAim aim, int userPosition) {
  switch (aim.Kind) {
    case 1: return {3, userPosition};
    case 2: return {4, 0};
    case 3: return {1, userPosition};
    case 4: return {2, 0};
    default: return aim;
  }
}

}  // namespace vsk
