#pragma once
// Skills in the main menu: who uses a skill an item casts, what a skill
// does to the members it is cast on, the sound it is heard with, the
// teleport destinations, and what the menu needs of the map to teleport,
// escape and turn switches on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

namespace vsk {

class TLcfDataBase;
class TLcfItemItem;
class TLcfSkillItem;
class TLcfSound;
class TLcfgPartyInfo;
class TLcfgPlayerItem;
class TLcfgUnitItem;

// Skill scopes as the database stores them.
enum TSkillScope : uint8_t {
  scOneEnemy = 0,
  scAllEnemies = 1,
  scUser = 2,
  scOneAlly = 3,
  scWholeParty = 4,
};

// Skill types that are not cast on members.
enum TSkillKind : uint8_t {
  stTeleport = 1,
  stEscape = 2,
  stSwitch = 3,
};

// What the menu asks of the map. The composition root fills it; each member
// may stay empty (tests), and then does nothing or lists nothing.
struct TMenuFieldLinks {
  // The map ids of the teleport destinations after the escape point, in the
  // list's order.
  std::function<std::vector<int32_t>()> TeleportMaps;
  // The party goes to entry `index` of the teleport list; 0 is the escape
  // point.
  std::function<void(int index)> GoTo;
  // Every map event is updated once, as after a teleport on the map.
  std::function<void()> UpdateEvents;
  // The map's events re-read their page conditions.
  std::function<void()> RefreshPages;
  // The party leader takes its picture from the first member.
  std::function<void()> RefreshGraphic;
};

// The member who uses the skill an item casts: the highest level among those
// who may use the item and can act, the earlier one on a tie; -1 for nobody.
int MenuItemUser(const TLcfgPartyInfo& party, const TLcfItemItem& item);

// A normal skill cast by `user` on one member; true when it did anything.
bool UseMenuSkillOn(const TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgPlayerItem& target);
// The skill by its scope: on the user, on the member at `targetIndex`, or on
// every member (effective when effective on any).
bool UseMenuSkill(TLcfgPlayerItem& user, const TLcfSkillItem& skill, TLcfgPartyInfo& party, int targetIndex);

// The first sound of the skill's battle animation that is not silence; null
// when it has none (or the animation is missing).
const TLcfSound* SkillAnimationSound(const TLcfDataBase& db, const TLcfSkillItem& skill);

// The text and place of the cost in the target window's header.
struct TSkillCostLabel {
  int X = 110;
  std::string Text;
};
TSkillCostLabel SkillCostLabel(const TLcfSkillItem& skill, int32_t cost);

// The teleport destinations by map name, two columns.
class TLcfTeleportWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetupTargets(std::vector<std::string> names);
  int EntryCount() const { return int(names_.size()); }
  const std::string& Name(int index) const { return names_[size_t(index)]; }
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<std::string> names_;
};

}  // namespace vsk
