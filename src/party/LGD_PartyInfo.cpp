/*
 * Holds the party's state: members, inventory, gold, two timers and the battle and step counters.
 * The inventory is three parallel arrays sorted by item id, which every change must keep in step
 * because lookups use binary search. Reset builds the starting party from the database, while
 * LoadFromStream reads a save through DescribeChunk and cleans it before anything else uses it.
 * Member data lives in the actors object and is looked up by id; the face sheets belong to party
 * slots and are loaded again when members move. Effects outside the party go through the service
 * callbacks.
 */
#include "party/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>

#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "party/LGD_Player.h"

namespace vsk {

namespace {

// Clamps in 64 bits before narrowing, so a large sum can't wrap into the valid range.
int32_t ClampTo(int64_t v, int32_t lo, int32_t hi) { return int32_t(Clamp<int64_t>(v, lo, hi)); }

bool IsAllyScope(uint8_t scope) { return scope >= 2 && scope <= 4; }

}  // namespace

TLcfgPartyInfo::TLcfgPartyInfo(const TLcfDataBase& db, TLcfgPlayer& actors, const TPartyServices& services)
    : db_(db), actors_(actors), services_(services) {
  for (auto& face : faces_) face.SetSize(kFaceSize, kFaceSize);
  // The destructor detaches the party again through the same reference, so the actors object must
  // outlive this one.
  actors_.AttachParty(this);
}

TLcfgPartyInfo::~TLcfgPartyInfo() { actors_.AttachParty(nullptr); }

// Serves both reading and writing. The two counts are refreshed from the arrays before they are
// written, and on reading they hold what the save claims until SanitizeLoaded compares them with
// the blocks. The chunk ids are part of the save format, and an id without a case is passed over.
void TLcfgPartyInfo::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1:
      if (!reading) memberCount_ = int32_t(members.size());
      DescribeInteger(d, memberCount_, kWriteAlways);
      break;
    case 2: DescribeBlock(d, members, uint32_t(members.size())); break;
    case 11:
      if (!reading) itemCount_ = int32_t(itemIds.size());
      DescribeInteger(d, itemCount_, kWriteAlways);
      break;
    case 12: DescribeBlock(d, itemIds, uint32_t(itemIds.size())); break;
    case 13: DescribeBlock(d, itemCounts, uint32_t(itemIds.size())); break;
    case 14: DescribeBlock(d, itemUses, uint32_t(itemIds.size())); break;
    case 21: DescribeInteger(d, gold, 0); break;
    case 23: DescribeInteger(d, timer1.frames, 0); break;
    case 24: DescribeFlag(d, timer1.running, 0); break;
    case 25: DescribeFlag(d, timer1.visible, 0); break;
    case 26: DescribeFlag(d, timer1.runsInBattle, 0); break;
    case 27: DescribeInteger(d, timer2.frames, 0); break;
    case 28: DescribeFlag(d, timer2.running, 0); break;
    case 29: DescribeFlag(d, timer2.visible, 0); break;
    case 30: DescribeFlag(d, timer2.runsInBattle, 0); break;
    case 32: DescribeInteger(d, battleCount, 0); break;
    case 33: DescribeInteger(d, defeatCount, 0); break;
    case 34: DescribeInteger(d, escapeCount, 0); break;
    case 35: DescribeInteger(d, victoryCount, 0); break;
    case 41: DescribeInteger(d, turnCount, 0); break;
    case 42: DescribeInteger(d, stepCount, 0); break;
    default: break;
  }
}

void TLcfgPartyInfo::Clear() {
  members.clear();
  itemIds.clear();
  itemCounts.clear();
  itemUses.clear();
  memberCount_ = itemCount_ = 0;
  gold = 0;
  timer1 = timer2 = TTimer();
  battleCount = victoryCount = defeatCount = escapeCount = turnCount = stepCount = 0;
}

void TLcfgPartyInfo::LoadFromStream(TMemoryStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // Cleaning comes first because the faces are found through the member ids. The leader is
  // refreshed last, when members and faces are both in place.
  SanitizeLoaded();
  ReloadFaces();
  if (services_.RefreshLeader) services_.RefreshLeader();
}

// A save is outside input. The counts of chunks 1 and 11 are held against
// the blocks that follow them; what the party could never hold (a fifth
// member, a member twice, actor 0, items the database lacks, empty entries)
// is dropped, and the inventory is sorted and merged again, so that every
// rule afterwards meets a party the game could have made.
void TLcfgPartyInfo::SanitizeLoaded() {
  // The smaller of the stated count and the real block length wins, and a negative count is taken
  // as 0: a count of 3 with two ids reads two.
  const size_t n = std::min(members.size(), size_t(std::max(memberCount_, 0)));
  std::vector<uint16_t> kept;
  for (size_t i = 0; i < n && kept.size() < size_t(kMaxMembers); ++i) {
    const uint16_t id = members[i];
    if (id == 0 || !db_.actors.Find(id) || std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
    kept.push_back(id);
  }
  members = std::move(kept);
  memberCount_ = int32_t(members.size());

  const size_t entries = std::min(itemIds.size(), size_t(std::max(itemCount_, 0)));
  struct TEntry {
    uint16_t id;
    int32_t count;
    uint8_t uses;
  };
  std::vector<TEntry> inventory;
  for (size_t i = 0; i < entries; ++i) {
    // The count and use blocks may be shorter than the id block. A missing count becomes 0, which
    // drops the entry, and a missing use number becomes 0.
    const int32_t count = i < itemCounts.size() ? itemCounts[i] : 0;
    if (itemIds[i] == 0 || count <= 0 || !db_.items.Find(itemIds[i])) continue;
    inventory.push_back({itemIds[i], count, i < itemUses.size() ? itemUses[i] : uint8_t(0)});
  }
  // Sorting restores the order FindItem needs and brings equal ids together for merging. It is
  // stable so that the entry that came first in the save is the one whose uses are kept.
  std::stable_sort(inventory.begin(), inventory.end(), [](const TEntry& a, const TEntry& b) { return a.id < b.id; });
  itemIds.clear();
  itemCounts.clear();
  itemUses.clear();
  for (const TEntry& e : inventory) {
    if (!itemIds.empty() && itemIds.back() == e.id) {
      // The sum is formed as a 32-bit integer and capped before it goes back into a byte: 60 and
      // 70 give 130 or kMaxItemCount, whichever is less.
      itemCounts.back() = uint8_t(std::min(kMaxItemCount, itemCounts.back() + e.count));
      continue;
    }
    itemIds.push_back(e.id);
    itemCounts.push_back(uint8_t(std::min(kMaxItemCount, e.count)));
    itemUses.push_back(e.uses);
  }
  itemCount_ = int32_t(itemIds.size());

  gold = Clamp(gold, 0, kMaxGold);
  for (TTimer* t : {&timer1, &timer2}) {
    t->frames = Clamp(t->frames, 0, kMaxTimerFrames);
    t->running = t->running != 0;
    t->visible = t->visible != 0;
    t->runsInBattle = t->runsInBattle != 0;
  }
}

void TLcfgPartyInfo::Reset() {
  Clear();
  const TLcfSystem& system = db_.system;
  // The shorter of the stored list and partySize ends the loop. Ids outside the actor table are
  // skipped, and AddMember refuses duplicates and members beyond the limit.
  for (int i = 0; i < int(system.party.size()) && i < system.partySize; ++i) {
    const int32_t id = system.PartyMember(i);
    if (id >= 1 && id <= int32_t(db_.actors.Count())) AddMember(id);
  }
}

// ---------------------------------------------------------------- members

int32_t TLcfgPartyInfo::MemberId(int index) const {
  // 0 stands for no member, which is why Member returns null for any index outside the party.
  return index >= 0 && index < MemberCount() ? members[size_t(index)] : 0;
}

TLcfgPlayerItem* TLcfgPartyInfo::Member(int index) const {
  const int32_t id = MemberId(index);
  return id ? &actors_.Lookup(id) : nullptr;
}

void TLcfgPartyInfo::AddMember(int32_t actorId) {
  // Ids are stored in 16 bits, so a larger one is refused rather than cut down to some other
  // actor's id.
  if (MemberCount() >= kMaxMembers || IsMember(actorId) || actorId < 1 || actorId > 0xFFFF) return;
  // Looked up before the list changes, so that members stays as it was should the lookup raise an
  // error.
  actors_.Lookup(actorId);
  members.push_back(uint16_t(actorId));
  ReloadFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t actorId) {
  auto it = std::find(members.begin(), members.end(), actorId);
  if (it == members.end()) return;
  const int from = int(it - members.begin());
  members.erase(it);
  // Everyone behind the leaver moves up one slot, and faces belong to slots: when slot 1 of four
  // leaves, slots 1 and 2 are loaded again.
  for (int slot = from; slot < MemberCount(); ++slot) ReloadFace(slot);
}

bool TLcfgPartyInfo::IsMember(int32_t actorId) const {
  return std::find(members.begin(), members.end(), actorId) != members.end();
}

void TLcfgPartyInfo::ReloadFace(int slot) {
  TLcfgPlayerItem* member = Member(slot);
  if (!member || slot >= kMaxMembers || !services_.LoadFace) return;
  services_.LoadFace(faces_[size_t(slot)], member->FaceName(), member->FaceIndex());
}

void TLcfgPartyInfo::ReloadFaces() {
  for (int slot = 0; slot < MemberCount(); ++slot) ReloadFace(slot);
}

// An out-of-range slot gives the nearest valid sheet, whereas DrawFace draws nothing for it.
TKivrelSheet& TLcfgPartyInfo::FaceSheet(int slot) { return faces_[size_t(Clamp(slot, 0, kMaxMembers - 1))]; }

void TLcfgPartyInfo::DrawFace(int slot, TKivrelBoard& board, int x, int y) {
  if (slot < 0 || slot >= kMaxMembers) return;
  TKivrelSheet& sheet = faces_[size_t(slot)];
  board.Draw(x, y, sheet, sheet.BoundsRect());
}

// ---------------------------------------------------------------- inventory

int TLcfgPartyInfo::FindItem(int32_t itemId) const {
  // The comparison takes the wanted id in 32 bits, so 70000 is simply not found instead of
  // wrapping to 4464. A missing item gives -1.
  auto it = std::lower_bound(itemIds.begin(), itemIds.end(), itemId, [](uint16_t a, int32_t b) { return a < b; });
  return it != itemIds.end() && *it == itemId ? int(it - itemIds.begin()) : -1;
}

int32_t TLcfgPartyInfo::ItemIdAt(int position) const {
  return position >= 0 && position < ItemEntryCount() ? itemIds[size_t(position)] : 0;
}

int32_t TLcfgPartyInfo::ItemCountAt(int position) const {
  return position >= 0 && position < ItemEntryCount() ? itemCounts[size_t(position)] : 0;
}

int32_t TLcfgPartyInfo::ItemUsesAt(int position) const {
  return position >= 0 && position < ItemEntryCount() ? itemUses[size_t(position)] : 0;
}

void TLcfgPartyInfo::GainItem(int32_t itemId, int64_t n) {
  if (itemId < 1 || itemId > 0xFFFF || n <= 0) return;
  const int pos = FindItem(itemId);
  if (pos >= 0) {
    // The saturating add keeps a huge n from overflowing before the cap applies. Charges already
    // spent on the item stay as they are.
    itemCounts[size_t(pos)] = uint8_t(std::min<int64_t>(kMaxItemCount, SaturatingAdd(itemCounts[size_t(pos)], n)));
    return;
  }
  auto it = std::lower_bound(itemIds.begin(), itemIds.end(), itemId, [](uint16_t a, int32_t b) { return a < b; });
  // Taken as an index before the first insert, which invalidates `it`; the other two arrays need
  // the same position.
  const size_t at = size_t(it - itemIds.begin());
  itemIds.insert(it, uint16_t(itemId));
  itemCounts.insert(itemCounts.begin() + ptrdiff_t(at), uint8_t(std::min<int64_t>(kMaxItemCount, n)));
  itemUses.insert(itemUses.begin() + ptrdiff_t(at), uint8_t(0));
}

// The caller must pass a valid position, as nothing is checked here. All three arrays shrink
// together, or later entries would pair with the wrong counts.
void TLcfgPartyInfo::RemoveEntry(int position) {
  itemIds.erase(itemIds.begin() + position);
  itemCounts.erase(itemCounts.begin() + position);
  itemUses.erase(itemUses.begin() + position);
}

void TLcfgPartyInfo::LoseItem(int32_t itemId, int64_t n) {
  const int pos = n > 0 ? FindItem(itemId) : -1;
  if (pos < 0) return;
  // Losing more than the party has takes everything and removes the entry, so no entry stays with
  // a count of 0.
  const int64_t left = std::max<int64_t>(0, itemCounts[size_t(pos)] - n);
  itemCounts[size_t(pos)] = uint8_t(left);
  // The spent charges belong to the copy that has just gone, so the next one starts fresh.
  itemUses[size_t(pos)] = 0;
  if (left == 0) RemoveEntry(pos);
}

void TLcfgPartyInfo::UseItemCharge(int32_t itemId) {
  const TLcfItemItem* item = db_.items.Find(itemId);
  // Items without a use limit and items that invoke a skill are not consumed here.
  if (!item || item->uses <= 0 || item->useSkill) return;
  const int pos = FindItem(itemId);
  if (pos < 0) return;
  const int32_t spent = itemUses[size_t(pos)] + 1;
  itemUses[size_t(pos)] = uint8_t(std::min(spent, 255));
  // With three uses the first two calls store 1 and 2; the third reaches 3, and LoseItem takes one
  // copy and sets the uses back to 0.
  if (spent >= item->uses) LoseItem(itemId, 1);
}

int32_t TLcfgPartyInfo::ItemCount(int32_t itemId) const {
  const int pos = FindItem(itemId);
  return pos >= 0 ? itemCounts[size_t(pos)] : 0;
}

int32_t TLcfgPartyInfo::EquippedCount(int32_t itemId) const {
  // Without this, id 0 would match every equipment slot that holds 0.
  if (itemId == 0) return 0;
  int32_t n = 0;
  for (int i = 0; i < MemberCount(); ++i)
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
      if (Member(i)->EquipmentAt(slot) == itemId) ++n;
  return n;
}

bool TLcfgPartyInfo::IsItemUsable(int32_t itemId) const {
  const TLcfItemItem* item = itemId ? db_.items.Find(itemId) : nullptr;
  if (!item) return false;
  // May be null, as an item need not name an existing skill, so the skill is tested before each
  // use below.
  const TLcfSkillItem* skill = db_.skills.Find(item->skillId);
  // The menu rules win if both states should hold, and outside menu and battle nothing is usable.
  // Unlike LoadFace, these callbacks are called without a test and must be set.
  if (services_.InMenu()) {
    if (item->useSkill) {
      // A teleport or an escape with nowhere to go is refused here, before
      // anything is spent.
      if (!skill || !IsAllyScope(skill->scope)) return false;
      if (skill->skillType == 1) return services_.CanTeleport();
      if (skill->skillType == 2) return services_.CanEscape();
      return true;
    }
    // A book teaches a skill the database must hold.
    if (item->itemType == itBook) return skill != nullptr;
    if (item->itemType == itMedicine || item->itemType == itSeed) return true;
    if (item->itemType == itSwitch) return item->usableOnField != 0;
    if (item->itemType != itSpecial || !skill) return false;
    switch (skill->skillType) {
      case 1: return services_.CanTeleport();
      case 2: return services_.CanEscape();
      case 3: return skill->usableOnField != 0;
      default: break;
    }
    // From here on the item needs a skill with a scope above 1, a member who is allowed to use it
    // and can act, and an effect on a state, HP or SP.
    if (skill->scope <= 1) return false;
    const bool byClass = db_.system.equipmentByClass != 0;
    bool someone = false;
    for (int i = 0; i < MemberCount() && !someone; ++i) {
      const TLcfgPlayerItem& m = *Member(i);
      const bool allowed = byClass ? item->ClassAllowed(m.ClassId()) : item->ActorAllowed(m.Id);
      someone = allowed && m.CanAct();
    }
    if (!someone) return false;
    bool anyState = false;
    // Only states the database holds are asked about, so a skill that affects none of them needs
    // HP or SP to count.
    for (const auto& s : db_.states) anyState = anyState || skill->HasState(s.Id);
    return anyState || skill->affectHp || skill->affectSp;
  }
  if (services_.InBattle()) {
    if (item->useSkill) return true;
    if (item->itemType == itMedicine) return !item->fieldOnly;
    if (item->itemType == itSwitch) return item->usableInBattle != 0;
    if (item->itemType == itSpecial && skill)
      return skill->IsNormal() || (skill->IsSwitch() && skill->usableInBattle);
    return false;
  }
  return false;
}

// ---------------------------------------------------------------- gold

void TLcfgPartyInfo::GainGold(int64_t n) { gold = ClampTo(SaturatingAdd(gold, n), 0, kMaxGold); }

// Never goes below zero: losing 80 from 50 leaves 0.
void TLcfgPartyInfo::LoseGold(int64_t n) { gold = ClampTo(SaturatingSub(gold, n), 0, kMaxGold); }

// ---------------------------------------------------------------- timers

void TLcfgPartyInfo::SetTimer(int which, int64_t seconds) {
  // Bounded first, so that the multiplication by 60 can't overflow for extreme values.
  const int64_t s = Clamp<int64_t>(seconds, -1000000, 1000000);
  // The extra 59 frames let the first second show in full: 10 seconds become 659 frames, and
  // TimerSeconds stays at 10 until they fall below 600. Negative times end up at 0.
  MutableTimer(which).frames = ClampTo(s * 60 + 59, 0, kMaxTimerFrames);
}

// The frame count is left alone, so a stopped timer goes on from where it was unless SetTimer
// comes first.
void TLcfgPartyInfo::StartTimer(int which, bool visible, bool runsInBattle) {
  TTimer& t = MutableTimer(which);
  t.running = 1;
  t.visible = visible;
  t.runsInBattle = runsInBattle;
}

void TLcfgPartyInfo::StopTimer(int which) {
  TTimer& t = MutableTimer(which);
  t.running = t.visible = t.runsInBattle = 0;
}

int32_t TLcfgPartyInfo::TimerSeconds(int which) const { return Timer(which).frames / 60; }

void TLcfgPartyInfo::UpdateTimers() {
  for (int which = 0; which < 2; ++which) {
    TTimer& t = MutableTimer(which);
    if (!t.running) continue;
    if (t.frames > 0) {
      --t.frames;
      // Timers are page conditions: a new second shown may change pages.
      if (t.frames % 60 == 59 && services_.RefreshMapEvents) services_.RefreshMapEvents();
    }
    // The timer ends when the display reaches 0, with up to 59 frames left. One second starts at
    // 119 frames and stops after 60 updates, at 59.
    if (t.frames / 60 == 0) StopTimer(which);
  }
}

// ---------------------------------------------------------------- counters and statistics

bool TLcfgPartyInfo::TurnMatches(int32_t interval, int32_t start) const {
  if (interval == 0) return turnCount == start;
  // Interval 3 with start 2 matches turns 2, 5 and 8. The first test is needed because with start
  // 5 turn 2 has the same remainder but comes too early.
  return turnCount >= start && turnCount % interval == start % interval;
}

int32_t TLcfgPartyInfo::AverageAgility() const {
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i) sum += Member(i)->Agility();
  const int64_t avg = MemberCount() ? sum / MemberCount() : 0;
  // Never returns 0: an empty party, or an average that rounds down to 0, counts as 1.
  return avg == 0 ? 1 : int32_t(avg);
}

int32_t TLcfgPartyInfo::AverageLevel() const {
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i) sum += Member(i)->level;
  const int64_t avg = MemberCount() ? sum / MemberCount() : 0;
  return avg == 0 ? 1 : int32_t(avg);
}

int32_t TLcfgPartyInfo::FatiguePercent() const {
  if (MemberCount() == 0) return 0;  // nobody to be tired
  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  for (int i = 0; i < MemberCount(); ++i) {
    const TLcfgPlayerItem& m = *Member(i);
    hp += m.HP;
    maxHp += m.MaxHP();
    mp += m.MP;
    maxMp += m.MaxMP();
  }
  // HP weighs two thirds and MP one third, taken over the party's totals: 50 of 100 HP and 20 of
  // 40 MP give (1 + 0.5) * 100 / 3 = 50. The lower bound of 1 avoids dividing by zero when nobody
  // has MP; that third then counts as empty, so full HP alone gives a fatigue of 34.
  const double rest = (hp / maxHp * 2 + mp / std::max(1.0, maxMp)) * 100 / 3;
  return Clamp(100 - int32_t(std::trunc(rest)), 0, 100);
}

}  // namespace vsk
