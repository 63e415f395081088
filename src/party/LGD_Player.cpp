/*
 * Holds the rules for the party's actors: each saved record keeps what differs from the database,
 * and names, level, parameters, equipment, skills and battle traits are worked out from both. A
 * class set in the record replaces the actor's own curves, ranks, learning list and EXP figures.
 * The records reach the database, the services and the party inventory through one links block
 * that belongs to the catalog, which creates, resets and loads them. Equipping swaps items with
 * that inventory and updates armor states. Loaded values are clamped before other rules use them,
 * and EXP changes end by cutting HP and MP to their maxima.
 */
#include "party/LGD_Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Clamp.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"

namespace vsk {

namespace {

// Takes 64 bits so that callers can add several 32-bit values first and narrow only after the
// clamp; a sum made in 32 bits could overflow before it got here.
int32_t ClampTo(int64_t v, int32_t lo, int32_t hi) { return int32_t(Clamp<int64_t>(v, lo, hi)); }

constexpr int32_t kExpCap = 10000000;

// The item type each equipment slot takes.
constexpr uint8_t kSlotType[kEquipmentSlots] = {itWeapon, itShield, itArmor, itHelmet, itAccessory};

// Relies on the item type constants from itShield to itAccessory being one unbroken run. A weapon
// worn in the shield slot fails this test, which keeps second weapons out of the armor rules
// below.
bool IsArmorType(uint8_t type) { return type >= itShield && type <= itAccessory; }

// Throws on a slot outside the equipment array. CanEquip and SetEquipment use it, while Equip and
// EquippableAt test the range themselves and return quietly.
void CheckSlot(int slot) {
  if (slot < 0 || slot >= kEquipmentSlots) throw EAssertionFailed("LGD_Player");
}

}  // namespace

TLcfgPlayerItem::TLcfgPlayerItem(int32_t id, const TUnitLinks* links) : TLcfgUnitItem(id, links) {
  TLcfgPlayerItem::Clear();
}

// Ties each chunk number of the saved record to a field and its default. The numbers and the sizes
// of the raw arrays are the save format, so changing one makes existing saves read differently.
void TLcfgPlayerItem::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1: DescribeString(d, name, false); break;
    case 2: DescribeString(d, title, false); break;
    case 11: DescribeString(d, charSetName, true); break;
    case 12: DescribeInteger(d, charSetIndex, 0); break;
    case 13: DescribeInteger(d, charSetTransparency, 0); break;
    case 21: DescribeString(d, faceName, true); break;
    case 22: DescribeInteger(d, faceIndex, 0); break;
    case 31: DescribeInteger(d, level, kWriteAlways); break;
    case 32: DescribeInteger(d, exp, kWriteAlways); break;
    case 33: DescribeInteger(d, maxHPBonus, kWriteAlways); break;
    case 34: DescribeInteger(d, maxMPBonus, kWriteAlways); break;
    case 41: DescribeInteger(d, attackBonus, 0); break;
    case 42: DescribeInteger(d, defenseBonus, 0); break;
    case 43: DescribeInteger(d, spiritBonus, 0); break;
    case 44: DescribeInteger(d, agilityBonus, 0); break;
    // The count is refreshed from the list only when writing. When reading it keeps the number
    // found in the file, so that ClampLoadedFields can compare it with the block that really
    // arrived. Chunk 81 does the same for the states.
    case 51:
      if (!reading) skillCount = int32_t(skills.size());
      DescribeInteger(d, skillCount, kWriteAlways);
      break;
    case 52: DescribeBlock(d, skills, uint32_t(skills.size())); break;
    case 61: DescribeRaw(d, equipment, sizeof equipment); break;
    case 71: DescribeInteger(d, HP, kWriteAlways); break;
    case 72: DescribeInteger(d, MP, kWriteAlways); break;
    case 80: DescribeRaw(d, battleCommands.ids, sizeof battleCommands.ids); break;
    case 81:
      if (!reading) stateCount = int32_t(stateTurns.size());
      DescribeInteger(d, stateCount, 0);
      break;
    case 82: DescribeBlock(d, stateTurns, uint32_t(stateTurns.size())); break;
    case 83: DescribeFlag(d, customCommands, 0); break;
    case 90: DescribeInteger(d, classId, -1); break;
    case 91: DescribeInteger(d, row, 0); break;
    case 92: DescribeFlag(d, twoWeapons, 0); break;
    case 93: DescribeFlag(d, lockEquipment, 0); break;
    case 94: DescribeFlag(d, autoBattle, 0); break;
    case 95: DescribeFlag(d, superGuard, 0); break;
    case 96: DescribeInteger(d, battlerAnimation, 0); break;
    default: break;
  }
}

void TLcfgPlayerItem::Clear() {
  TLcfgUnitItem::Clear();
  // The marker stands for "use the database text". GetName and GetTitle swap it for the actor's
  // own text, so an unrenamed actor follows the database.
  name = title = kDatabaseTextMarker;
  charSetName.clear();
  charSetIndex = charSetTransparency = 0;
  faceName.clear();
  faceIndex = 0;
  level = 1;
  exp = 0;
  maxHPBonus = maxMPBonus = 0;
  attackBonus = defenseBonus = spiritBonus = agilityBonus = 0;
  skillCount = 0;
  skills.clear();
  std::fill(std::begin(equipment), std::end(equipment), uint16_t(0));
  battleCommands = TLcfBattleCommandList();
  stateCount = 0;
  customCommands = 0;
  twoWeapons = lockEquipment = autoBattle = superGuard = 0;
  battlerAnimation = 0;
  currentHand = 0;
  battleItems.clear();
}

void TLcfgPlayerItem::LoadFromStream(TMemoryStream& s) {
  TLcfgUnitItem::LoadFromStream(s);
  // The checks need database records, so a record without links keeps its values as read.
  if (links_ && links_->DataBase) ClampLoadedFields();
}

// A save is outside input: counts must agree with their blocks, ids must name
// what the database has, and values must lie in their ranges, so that no
// later rule meets a record the game itself could never make.
void TLcfgPlayerItem::ClampLoadedFields() {
  const TLcfDataBase& db = DataBase();
  if (!db.actors.Find(Id)) return;  // the catalog drops this record
  // Only ever shortens the list: a count of 5 with 3 stored ids leaves 3, a count of 2 leaves 2,
  // and a negative count leaves none.
  skills.resize(std::min(skills.size(), size_t(std::max(skillCount, 0))));
  std::erase_if(skills, [&](uint16_t id) { return !db.skills.Find(id); });
  // LearnSkill and KnowsSkill search by halving, so the list must be in ascending order and is
  // kept free of duplicates. A saved list may be neither.
  std::sort(skills.begin(), skills.end());
  skills.erase(std::unique(skills.begin(), skills.end()), skills.end());
  skillCount = int32_t(skills.size());

  stateTurns.resize(std::min(stateTurns.size(), size_t(std::max(stateCount, 0))));
  DropUnknownStates();
  stateCount = int32_t(stateTurns.size());

  for (auto& e : equipment)
    if (e != 0 && !db.items.Find(e)) e = 0;
  // Must come before the level is clamped: MaxLevel reads the EXP figures of the class, and a
  // class the database lacks has none. Falling back to -1 returns the actor to its database class.
  if (classId > 0 && !db.classes.Find(classId)) classId = -1;
  if (classId < -1) classId = -1;

  // Order matters from here on. MaxHP and MaxMP read the level and the bonuses, so these are
  // brought into range before HP and MP are held to the maxima.
  level = ClampTo(level, 1, MaxLevel());
  exp = ClampTo(exp, 0, kMaxExp);
  maxHPBonus = ClampTo(maxHPBonus, -kMaxHPValue, kMaxHPValue);
  maxMPBonus = ClampTo(maxMPBonus, -kMaxParamValue, kMaxParamValue);
  attackBonus = ClampTo(attackBonus, -kMaxParamValue, kMaxParamValue);
  defenseBonus = ClampTo(defenseBonus, -kMaxParamValue, kMaxParamValue);
  spiritBonus = ClampTo(spiritBonus, -kMaxParamValue, kMaxParamValue);
  agilityBonus = ClampTo(agilityBonus, -kMaxParamValue, kMaxParamValue);
  HP = ClampTo(HP, 0, MaxHP());
  MP = ClampTo(MP, 0, MaxMP());
  // Keeps HP and the death state in step: a record saved as dead but with HP left loads with 0 HP.
  if (HasState(kDeathState)) HP = 0;
  row = row == 1 ? 1 : 0;
  battleRow = row;
}

// Builds the starting record from the database actor. The level comes first because EXP, HP, MP
// and the skills already learned all follow from it.
void TLcfgPlayerItem::Reset() {
  const TLcfPlayerItem& a = ActorRecord();
  Clear();
  lastCommand = 0;
  comboCommand = 0;
  comboCount = 1;
  level = ClampTo(a.initialLevel, 1, MaxLevel());
  // The EXP formula can give a negative total when the database figures are negative, while a
  // record's EXP starts at 0 or more.
  exp = std::max(0, ExpForLevel(level));
  HP = ClampTo(a.curves.At(prMaxHp, level), 0, MaxHP());
  MP = ClampTo(a.curves.At(prMaxSp, level), 0, MaxMP());
  twoWeapons = a.twoWeapons;
  lockEquipment = a.lockEquipment;
  autoBattle = a.autoBattle;
  superGuard = a.superGuard;
  for (const auto& entry : a.learning)
    if (entry.level <= level) LearnSkill(entry.skillId);

  // The starting items are gathered in a local array first, so that the two-handed rule can look
  // at both hands before anything is put on.
  int32_t initial[kEquipmentSlots];
  for (int i = 0; i < kEquipmentSlots; ++i) initial[i] = uint16_t(a.InitialEquipment(i));
  // A two-handed weapon with a shield beside it leaves the shield out. The
  // database stays as it was read; the correction lives in this record.
  auto twoHanded = [&](int32_t id) {
    const TLcfItemItem* item = ItemRecord(id);
    return item && item->twoHanded;
  };
  if (initial[0] && initial[1] && (twoHanded(initial[0]) || twoHanded(initial[1]))) initial[1] = 0;
  for (int i = 0; i < kEquipmentSlots; ++i) {
    // An item the actor may not wear leaves its slot empty. The test reads twoWeapons, which is
    // why that flag was copied above. The slot is then written directly and not through Equip, so
    // starting gear does not touch the party inventory.
    if (!CanEquip(i, initial[i])) continue;
    equipment[i] = uint16_t(initial[i]);
    if (const TLcfItemItem* item = ItemRecord(initial[i]); item && IsStateArmor(*item)) InflictArmorStates(*item);
  }
}

const TLcfPlayerItem& TLcfgPlayerItem::ActorRecord() const { return DataBase().actors.Lookup(Id); }

// Gives a class only when this record sets one. With classId 0 or -1 it returns null and the
// actor's own curves, ranks and learning list apply, even if the database actor belongs to a
// class.
const TLcfJobItem* TLcfgPlayerItem::SourceClass() const {
  return classId > 0 ? &DataBase().classes.Lookup(classId) : nullptr;
}

const TLcfRankFields& TLcfgPlayerItem::SourceRanks() const {
  if (const TLcfJobItem* c = SourceClass()) return *c;
  return ActorRecord();
}

const TLcfCurves& TLcfgPlayerItem::SourceCurves() const {
  if (const TLcfJobItem* c = SourceClass()) return c->curves;
  return ActorRecord().curves;
}

const TLcfItemItem* TLcfgPlayerItem::ItemRecord(int32_t itemId) const {
  return itemId > 0 ? DataBase().items.Find(itemId) : nullptr;
}

// ---------------------------------------------------------------- names and graphics

std::string TLcfgPlayerItem::GetName() const { return name == kDatabaseTextMarker ? ActorRecord().name : name; }

void TLcfgPlayerItem::SetName(const std::string& text) {
  name = text == ActorRecord().name ? kDatabaseTextMarker : text;
}

std::string TLcfgPlayerItem::GetTitle() const {
  return title == kDatabaseTextMarker ? ActorRecord().title : title;
}

void TLcfgPlayerItem::SetTitle(const std::string& text) {
  title = text == ActorRecord().title ? kDatabaseTextMarker : text;
}

std::string TLcfgPlayerItem::CharSetName() const {
  return charSetName.empty() ? ActorRecord().charSetName : charSetName;
}

// The name decides for all three values: while the record has no graphic name of its own, its
// stored index and transparency are ignored in favor of the database.
int32_t TLcfgPlayerItem::CharSetIndex() const {
  return charSetName.empty() ? ActorRecord().charSetIndex : charSetIndex;
}

int32_t TLcfgPlayerItem::CharSetTransparency() const {
  if (!charSetName.empty()) return charSetTransparency;
  return ActorRecord().charSetTransparent ? 3 : 0;
}

// Choosing exactly the database graphic clears the override instead of storing a copy, so the
// record goes back to following the database. All three values must match; a different index alone
// is stored as an override.
void TLcfgPlayerItem::SetCharSet(const std::string& newName, int32_t index, bool transparent) {
  const TLcfPlayerItem& a = ActorRecord();
  if (newName == a.charSetName && index == a.charSetIndex && transparent == (a.charSetTransparent != 0)) {
    charSetName.clear();
    charSetIndex = charSetTransparency = 0;
    return;
  }
  charSetName = newName;
  charSetIndex = index;
  charSetTransparency = transparent ? 3 : 0;
}

std::string TLcfgPlayerItem::FaceName() const { return faceName.empty() ? ActorRecord().faceName : faceName; }

int32_t TLcfgPlayerItem::FaceIndex() const { return faceName.empty() ? ActorRecord().faceIndex : faceIndex; }

void TLcfgPlayerItem::SetFace(const std::string& newName, int32_t index) {
  const TLcfPlayerItem& a = ActorRecord();
  if (newName == a.faceName && index == a.faceIndex) {
    faceName.clear();
    faceIndex = 0;
    return;
  }
  faceName = newName;
  faceIndex = index;
}

// ---------------------------------------------------------------- level and experience

int32_t TLcfgPlayerItem::ExpForLevel(int64_t l) const {
  // Levels below 2 need no EXP. LowerLevel relies on this when it asks for level 0 or a negative
  // level.
  if (l < 2) return 0;
  int32_t b = 300, inflation = 300, c = 0;
  if (const TLcfJobItem* cls = SourceClass()) {
    b = cls->expBase, inflation = cls->expInflation, c = cls->expCorrection;
  } else {
    const TLcfPlayerItem& a = ActorRecord();
    b = a.expBase, inflation = a.expInflation, c = a.expCorrection;
  }
  // The partial sums grow by the same step each level, so the largest of
  // them is the first or the last: testing both caps the closed form exactly
  // where the level-by-level sum would stop.
  const long double n = (long double)(l - 1);
  // The sums are made in floating point because level and figures together can pass the integer
  // range; the result is narrowed only after the cap is tested.
  const long double first = std::trunc(n * c + (n * b + inflation));
  // With base 300, inflation 300 and correction 0, level 2 has n = 1 and needs 300 + 300 = 600
  // EXP. Level 3 has n = 2 and needs 600 + 300 * 2 * 3 / 2 = 1500.
  const long double last = std::trunc(n * c + (n * b + (long double)inflation * n * (n + 1) / 2));
  if (first > 9999999 || last > 9999999) return kExpCap;
  return last < INT32_MIN ? INT32_MIN : int32_t(last);
}

int32_t TLcfgPlayerItem::MaxLevel() const {
  // A final level above 99 reads as 99: no curve goes further.
  const int32_t top = Clamp<int32_t>(ActorRecord().finalLevel, 1, kMaxLevel);
  // Searches downward for the highest level whose EXP total a record can hold. Without this a
  // steep curve would offer levels that EXP, clamped to kMaxExp, could not reach. Level 1 is the
  // floor.
  for (int32_t l = top; l >= 2; --l)
    if (ExpForLevel(l) <= kMaxExp) return l;
  return 1;
}

// Adds EXP, then raises the level one step at a time while the next level's total is met. It never
// lowers a level, even for a negative amount; LoseExp does that.
void TLcfgPlayerItem::GainExp(int64_t amount, bool showMessages) {
  exp = ClampTo(SaturatingAdd(exp, amount), 0, kMaxExp);
  const int32_t before = level;
  const int32_t top = MaxLevel();
  while (level < top && exp >= ExpForLevel(int64_t(level) + 1)) ++level;
  // During a class change the skills must be taught even if the level ends where it began, as for
  // an actor of level 1, so the flag opens this branch too.
  if (level > before || changingClass_) {
    const TLcfVocabulary& v = DataBase().vocabulary;
    if (showMessages) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", level);
      Services().Message(GetName() + " " + v.level + " " + number + kDatabaseTextMarker + v.levelUp);
    }
    LearnByLevel(before, level, changingClass_, showMessages);
    if (showMessages) Services().Message("");
  }
  CutHPAndMP();
}

// Teaches the entries above the old level up to and including the new one: going from 3 to 5
// teaches those of levels 4 and 5. Level 1 entries never lie above an old level of 1, so a class
// change asks for them separately.
void TLcfgPlayerItem::LearnByLevel(int32_t before, int32_t after, bool classChange, bool showMessages) {
  const TCatalogOf<TLcfLearningItem>* list = &ActorRecord().learning;
  if (const TLcfJobItem* c = SourceClass()) list = &c->learning;
  for (const auto& entry : *list) {
    const bool due = (before < entry.level && entry.level <= after) || (classChange && entry.level == 1);
    // The order of the tests matters: LearnSkill runs only for entries that are due, and runs even
    // when messages are off. It returns false for a known skill, so only new ones are announced.
    if (!due || !LearnSkill(entry.skillId) || !showMessages) continue;
    Services().Message(DataBase().skills.Lookup(entry.skillId).name + DataBase().vocabulary.skillLearned);
  }
}

// Takes EXP away and then drops the level while its total is no longer met. If level 3 needs 1500
// and level 2 needs 600, falling from 1500 to 1499 gives level 2. Skills already learned stay.
void TLcfgPlayerItem::LoseExp(int64_t amount) {
  exp = ClampTo(SaturatingSub(exp, amount), 0, kMaxExp);
  while (level > 1 && exp < ExpForLevel(level)) --level;
  CutHPAndMP();
}

// Works through EXP, so the level and the skills follow from GainExp. With totals of 600 and 1500
// for levels 2 and 3, two levels up from level 1 with 100 EXP adds 1400.
void TLcfgPlayerItem::RaiseLevel(int64_t n, bool showMessages) {
  GainExp(int64_t(ExpForLevel(SaturatingAdd(level, n))) - exp, showMessages);
}

// Sets EXP to the exact total of the lower level, so progress within the present level is lost as
// well. A target below level 2 asks for 0 EXP.
void TLcfgPlayerItem::LowerLevel(int64_t n) { LoseExp(int64_t(exp) - ExpForLevel(SaturatingSub(level, n))); }

// Only lowers: a risen maximum does not heal. Called after changes to EXP or bonuses, since either
// can move the maxima below the present values.
void TLcfgPlayerItem::CutHPAndMP() {
  HP = std::min(HP, MaxHP());
  MP = std::min(MP, MaxMP());
}

// ---------------------------------------------------------------- parameters

int32_t TLcfgPlayerItem::CurveValue(int param, int32_t atLevel) const { return SourceCurves().At(param, atLevel); }

// Sums one chosen bonus field over the worn items. The field is passed as a member pointer, so
// attack, defense, spirit and agility share this loop.
int32_t TLcfgPlayerItem::EquipmentBonus(int32_t TLcfItemItem::*bonus) const {
  int64_t sum = 0;
  for (int i = 0; i < kEquipmentSlots; ++i)
    if (const TLcfItemItem* item = WornItem(i)) sum += item->*bonus;
  return ClampTo(sum, -kMaxEffectiveParam, kMaxEffectiveParam);
}

int32_t TLcfgPlayerItem::MaxHP() const {
  return ClampTo(int64_t(CurveValue(prMaxHp, level)) + maxHPBonus, 1, kMaxHPValue);
}

int32_t TLcfgPlayerItem::MaxMP() const {
  return ClampTo(int64_t(CurveValue(prMaxSp, level)) + maxMPBonus, 0, kMaxMPValue);
}

int32_t TLcfgPlayerItem::BaseAttack() const {
  return ClampTo(int64_t(CurveValue(prAttack, level)) + attackBonus + EquipmentBonus(&TLcfItemItem::attackBonus), 1,
                 kMaxParamValue);
}

// Defense and spirit count the battle modifier here as well as in the
// effective value, so for actors in battle it counts twice.
int32_t TLcfgPlayerItem::BaseDefense() const {
  return ClampTo(int64_t(CurveValue(prDefense, level)) + defenseModifier + defenseBonus +
                     EquipmentBonus(&TLcfItemItem::defenseBonus),
                 1, kMaxParamValue);
}

int32_t TLcfgPlayerItem::BaseSpirit() const {
  return ClampTo(int64_t(CurveValue(prSpirit, level)) + spiritModifier + spiritBonus +
                     EquipmentBonus(&TLcfItemItem::spiritBonus),
                 1, kMaxParamValue);
}

int32_t TLcfgPlayerItem::BaseAgility() const {
  return ClampTo(int64_t(CurveValue(prAgility, level)) + agilityBonus + EquipmentBonus(&TLcfItemItem::agilityBonus),
                 1, kMaxParamValue);
}

// Returns null for armor or an empty slot, so a shield in the second hand is not taken for a
// weapon. Any hand other than 0 or 1 is also null.
const TLcfItemItem* TLcfgPlayerItem::Weapon(int hand) const {
  if (hand != 0 && hand != 1) return nullptr;
  const TLcfItemItem* item = WornItem(hand);
  return item && item->itemType == itWeapon ? item : nullptr;
}

// Agility for a single strike: counts armor, a real shield and only the weapon that HandWeapon
// gives. BaseAgility, by contrast, adds up all worn items, so with two weapons both would count
// there.
int32_t TLcfgPlayerItem::HandAgility() const {
  int64_t v = int64_t(CurveValue(prAgility, level)) + agilityModifier + agilityBonus;
  for (int i = esArmor; i < kEquipmentSlots; ++i)
    if (const TLcfItemItem* item = WornItem(i)) v += item->agilityBonus;
  if (const TLcfItemItem* shield = WornItem(esShield); shield && shield->itemType == itShield) v += shield->agilityBonus;
  if (const TLcfItemItem* w = HandWeapon()) v += w->agilityBonus;
  return ClampTo(v, 1, kMaxParamValue);
}

// Built like HandAgility. With a +20 and a +15 weapon worn, a strike gains only the bonus of the
// one HandWeapon returns. The states' effect is applied last, to the clamped sum.
int32_t TLcfgPlayerItem::HandAttack() const {
  int64_t v = int64_t(CurveValue(prAttack, level)) + attackModifier + attackBonus;
  for (int i = esArmor; i < kEquipmentSlots; ++i)
    if (const TLcfItemItem* item = WornItem(i)) v += item->attackBonus;
  if (const TLcfItemItem* shield = WornItem(esShield); shield && shield->itemType == itShield) v += shield->attackBonus;
  if (const TLcfItemItem* w = HandWeapon()) v += w->attackBonus;
  return ApplyAttackDefenseStates(ClampTo(v, 1, kMaxEffectiveParam), true);
}

// Without a hand weapon the strike uses the general attack value. StrikeHasAttribute falls back in
// the same way, to the attributes of both weapons.
int32_t TLcfgPlayerItem::StrikeAttack() const { return HandWeapon() ? HandAttack() : Attack(); }

bool TLcfgPlayerItem::StrikeHasAttribute(int32_t attributeId) const {
  const TLcfItemItem* w = HandWeapon();
  return w ? w->HasAttribute(attributeId) : HasWeaponAttribute(attributeId);
}

// The change is made in 64 bits and held within the limit on both sides. An unknown kind changes
// nothing. HP and MP are cut afterwards because a smaller bonus can lower their maxima.
void TLcfgPlayerItem::ChangeBonus(int kind, int32_t delta) {
  auto change = [&](int32_t& bonus, int32_t limit) { bonus = ClampTo(int64_t(bonus) + delta, -limit, limit); };
  switch (kind) {
    case upMaxHP: change(maxHPBonus, kMaxHPValue); break;
    case upMaxMP: change(maxMPBonus, kMaxParamValue); break;
    case upAttack: change(attackBonus, kMaxParamValue); break;
    case upDefense: change(defenseBonus, kMaxParamValue); break;
    case upSpirit: change(spiritBonus, kMaxParamValue); break;
    case upAgility: change(agilityBonus, kMaxParamValue); break;
    default: return;
  }
  CutHPAndMP();
}

// ---------------------------------------------------------------- equipment

int32_t TLcfgPlayerItem::EquipmentAt(int slot) const {
  return slot >= 0 && slot < kEquipmentSlots ? equipment[slot] : 0;
}

// One database switch decides whether the item's class list or its actor list applies. The class
// is the effective one from ClassId, so an actor with no class of its own set is judged by its
// database class.
bool TLcfgPlayerItem::MayUse(const TLcfItemItem& item) const {
  return DataBase().system.equipmentByClass != 0 ? item.ClassAllowed(ClassId()) : item.ActorAllowed(Id);
}

bool TLcfgPlayerItem::CanEquip(int slot, int32_t itemId) const {
  CheckSlot(slot);
  // Item 0 means an empty slot and fits everywhere; this is what lets a slot be cleared.
  if (itemId == 0) return true;
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item || !MayUse(*item)) return false;
  if (slot == esShield && twoWeapons && item->itemType == itWeapon) return true;
  return item->itemType == kSlotType[slot];
}

// Writes the slot alone: no inventory exchange, no permission test and no armor states, unlike
// Equip. The item set last wins over a two-hander: placing a shield beside a two-handed weapon
// clears the weapon slot.
void TLcfgPlayerItem::SetEquipment(int slot, int32_t itemId) {
  CheckSlot(slot);
  equipment[slot] = uint16_t(Clamp<int32_t>(itemId, 0, 0xFFFF));
  if (slot > esShield || !equipment[esWeapon] || !equipment[esShield]) return;
  const TLcfItemItem* w = WornItem(esWeapon);
  const TLcfItemItem* s = WornItem(esShield);
  if ((w && w->twoHanded) || (s && s->twoHanded)) equipment[slot == esWeapon ? esShield : esWeapon] = 0;
}

bool TLcfgPlayerItem::IsStateArmor(const TLcfItemItem& item) const {
  return IsArmorType(item.itemType) && item.stateEffect == 1;
}

// Outside battle only states that outlast a battle are given; those with persistence 0 wait until
// InBattle holds.
void TLcfgPlayerItem::InflictArmorStates(const TLcfItemItem& item) {
  const bool battle = InBattle();
  for (const auto& s : DataBase().states)
    if (item.HasState(s.Id) && (battle || s.persistence != 0)) AddState(s.Id);
}

// Swaps the worn item with the inventory and moves armor states along. Without a party the slot
// still changes, only no item is counted. An item that cannot be worn, or is worn already, skips
// the exchange.
void TLcfgPlayerItem::Equip(int slot, int32_t itemId) {
  if (slot < 0 || slot >= kEquipmentSlots) return;
  TLcfgPartyInfo* party = links_ ? links_->Party : nullptr;
  const int32_t old = equipment[slot];
  if (CanEquip(slot, itemId) && itemId != old) {
    auto cursedTwoHander = [&](int other) {
      const TLcfItemItem* item = WornItem(other);
      return item && item->twoHanded && item->cursed;
    };
    // A cursed two-hander in the other hand would be pushed out by a new
    // item; emptying this hand pushes nothing out and may go ahead (it is
    // how a two-hander clears the other hand below).
    if (itemId != 0 && ((slot == esWeapon && cursedTwoHander(esShield)) ||
                        (slot == esShield && cursedTwoHander(esWeapon))))
      return;
    if (party && old) party->GainItem(old, 1);
    // The slot is rewritten before any state is removed, because KeepsState looks at what is worn:
    // the old armor must no longer count as holding its states. The new item's states follow last,
    // so a state both items give ends up set.
    equipment[slot] = uint16_t(itemId);
    if (party && itemId) party->LoseItem(itemId, 1);
    if (const TLcfItemItem* item = ItemRecord(old); item && IsStateArmor(*item)) {
      for (const auto& s : DataBase().states)
        if (item->HasState(s.Id)) RemoveState(s.Id);
    }
    if (const TLcfItemItem* item = ItemRecord(itemId); item && IsStateArmor(*item)) InflictArmorStates(*item);
  }
  // With both hands full and a two-hander in either, the hand not just changed is emptied. Going
  // through Unequip rather than clearing the slot lets the removed item return to the inventory.
  if (slot > esShield || !equipment[esWeapon] || !equipment[esShield]) return;
  const TLcfItemItem* w = WornItem(esWeapon);
  const TLcfItemItem* s = WornItem(esShield);
  if ((w && w->twoHanded) || (s && s->twoHanded)) Unequip(slot == esWeapon ? esShield : esWeapon);
}

bool TLcfgPlayerItem::IsEquipped(int32_t itemId) const {
  if (itemId == 0) return false;
  return std::find(std::begin(equipment), std::end(equipment), itemId) != std::end(equipment);
}

// Counts one more than the fitting items, the extra being the closing 0 entry. With two fitting
// items it returns 3: positions 0 and 1 give the items and position 2 gives 0.
int TLcfgPlayerItem::EquippableCount(int slot) const {
  int n = 1;
  while (EquippableAt(slot, n - 1) != 0) ++n;
  return n;
}

int32_t TLcfgPlayerItem::EquippableAt(int slot, int n) const {
  const TLcfgPartyInfo* party = links_ ? links_->Party : nullptr;
  if (!party || slot < 0 || slot >= kEquipmentSlots || n < 0) return 0;
  for (int i = 0; i < party->ItemEntryCount(); ++i) {
    const int32_t id = party->ItemIdAt(i);
    const TLcfItemItem* item = ItemRecord(id);
    if (!item || !CanEquip(slot, id)) continue;
    // Only fitting items count n down, so n is a position among those and not in the inventory.
    if (n-- == 0) return id;
  }
  return 0;
}

// ---------------------------------------------------------------- skills

bool TLcfgPlayerItem::LearnSkill(int32_t skillId) {
  // The return value says whether the skill is new; callers use it to decide on a message.
  DataBase().skills.Lookup(skillId);
  if (skillId < 1 || skillId > 0xFFFF) return false;
  auto it = std::lower_bound(skills.begin(), skills.end(), uint16_t(skillId));
  if (it != skills.end() && *it == skillId) return false;
  skills.insert(it, uint16_t(skillId));
  return true;
}

void TLcfgPlayerItem::ForgetSkill(int32_t skillId) {
  auto it = std::find(skills.begin(), skills.end(), skillId);
  if (it != skills.end()) skills.erase(it);
}

bool TLcfgPlayerItem::KnowsSkill(int32_t skillId) const {
  // Compares as 32-bit numbers, so an id such as 65537 is not cut down to 16 bits and mistaken for
  // skill 1.
  return std::binary_search(skills.begin(), skills.end(), skillId,
                            [](int32_t a, int32_t b) { return a < b; });
}

int32_t TLcfgPlayerItem::SkillAt(int position) const {
  return position >= 0 && size_t(position) < skills.size() ? skills[size_t(position)] : 0;
}

// ---------------------------------------------------------------- class and commands

int32_t TLcfgPlayerItem::ClassId() const { return classId != -1 ? classId : ActorRecord().classId; }

void TLcfgPlayerItem::ChangeClass(int32_t newClass, int levelMode, bool showMessages, int parameterMode,
                                  int skillMode) {
  // The list is copied before it may be cleared, since skill modes 0 and 2 bring the old skills
  // back at the end.
  const std::vector<uint16_t> savedSkills = skills;
  const int32_t oldLevel = level;
  const bool changed = newClass != classId;
  if (changed) {
    // Taken off while the old class is still set, so the parameters recorded below are free of
    // equipment bonuses. Choosing the class already set keeps equipment and skills.
    for (int i = 0; i < kEquipmentSlots; ++i) Unequip(i);
    skills.clear();
  }
  const int32_t hp = HP, mp = MP;
  // Same order as the bonus pointers and the second reading further down. Mode 2 also uses the
  // position as the curve's parameter number, so the order is not free.
  const int32_t recorded[kParamCount] = {MaxHP(), MaxMP(), Attack(), Defense(), Spirit(), Agility()};

  classId = newClass;
  auto copyFrom = [&](const auto& record) {
    twoWeapons = record.twoWeapons;
    lockEquipment = record.lockEquipment;
    autoBattle = record.autoBattle;
    superGuard = record.superGuard;
    battlerAnimation = record.battlerAnimation;
    battleCommands = record.battleCommands;
    customCommands = 1;
  };
  if (newClass == 0) copyFrom(ActorRecord());
  if (newClass > 0) copyFrom(DataBase().classes.Lookup(newClass));

  changingClass_ = true;
  try {
    // Goes back to level 1 from any level up to 99, because 99 - 98 = 1. The climb that follows
    // then uses the new class's EXP figures and learning list.
    LowerLevel(98);
    const bool relearn = skillMode > 0 && changed;
    if (levelMode == 0) {
      // From level 1, adding the old level less one returns to it: for level 10 that is 9 steps.
      // Skills learned on the way are announced only when they are to be kept as relearned.
      RaiseLevel(int64_t(oldLevel) - 1, showMessages && relearn);
    } else if (relearn) {
      // The actor stays at level 1 here, so GainExp never runs and the level 1 skills have to be
      // taught directly.
      const TCatalogOf<TLcfLearningItem>* list = &ActorRecord().learning;
      if (const TLcfJobItem* c = SourceClass()) list = &c->learning;
      for (const auto& entry : *list) {
        if (entry.level != 1 || !LearnSkill(entry.skillId) || !showMessages) continue;
        Services().Message(DataBase().skills.Lookup(entry.skillId).name + DataBase().vocabulary.skillLearned);
      }
    }
  } catch (...) {
    // The flag must not outlive a failure; left set, each later EXP gain would be handled as a
    // class change.
    changingClass_ = false;
    throw;
  }
  changingClass_ = false;

  // Mode 0 restores exactly the old list, dropping whatever the climb taught. Mode 2 merges the
  // old skills into the new ones, where LearnSkill ignores duplicates. Other modes keep the list
  // as it now is.
  if (skillMode == 0) skills = savedSkills;
  if (skillMode == 2)
    for (uint16_t id : savedSkills) LearnSkill(id);

  int32_t* bonuses[kParamCount] = {&maxHPBonus, &maxMPBonus, &attackBonus, &defenseBonus, &spiritBonus, &agilityBonus};
  // Cleared first so that the second reading shows the new class without bonuses; the differences
  // below would otherwise include the old ones.
  for (int32_t* b : bonuses) *b = 0;
  const int32_t now[kParamCount] = {MaxHP(), MaxMP(), Attack(), Defense(), Spirit(), Agility()};
  for (int p = 0; p < kParamCount; ++p) {
    int64_t v = 0;
    if (parameterMode == 0) v = int64_t(recorded[p]) - now[p];
    // Half of the old value becomes the new one: with 200 recorded and 80 now, the bonus is 100 -
    // 80 = 20, which gives 100. Mode 0 does the same with the full value, and mode 2 aims at the
    // class's level 1 value.
    if (parameterMode == 1) v = int64_t(recorded[p]) / 2 - now[p];
    if (parameterMode == 2) {
      const TLcfJobItem& c = DataBase().classes.Lookup(newClass);
      v = int64_t(c.curves.At(p, 1)) - c.curves.At(p, level);
    }
    *bonuses[p] = ClampTo(v, p == prMaxHp ? -kMaxHPValue : -kMaxParamValue, p == prMaxHp ? kMaxHPValue : kMaxParamValue);
  }
  // The values saved before the change are put back, because the drop to level 1 cut them. HP ends
  // at 1 or more.
  HP = ClampTo(hp, 1, MaxHP());
  MP = ClampTo(mp, 0, MaxMP());
}

int32_t TLcfgPlayerItem::BattleCommandAt(int position) const {
  if (position < 0 || position > 5) return -1;
  return customCommands ? battleCommands.ids[position] : ActorRecord().battleCommands.At(position);
}

// Edits a private copy of the command list, made from the database on the first change so that the
// database stays as read. From then on BattleCommandAt reads the copy.
void TLcfgPlayerItem::ChangeBattleCommand(int32_t command, bool add) {
  if (command > int32_t(DataBase().battle.battleCommands.Count())) return;
  if (!customCommands) {
    battleCommands = ActorRecord().battleCommands;
    customCommands = 1;
  }
  int32_t* ids = battleCommands.ids;
  if (add) {
    for (int i = 0; i <= 5; ++i) {
      if (ids[i] == command) return;
      // The first id of 0 or less ends the list. Adding 5 to 1, 2, 0 gives 1, 2, 5, 0. A command
      // already listed, or a list with six commands, is left alone.
      if (ids[i] <= 0) {
        ids[i] = command;
        if (i + 1 <= 5) ids[i + 1] = 0;
        return;
      }
    }
    return;
  }
  if (command > 0) {
    int i = 0;
    while (i <= 5 && ids[i] != command) ++i;
    // Closes the gap by moving later commands forward and puts -1 in the last place: removing 2
    // from 1, 2, 3 leaves 1, 3. If the command was not found, i is already 6 and nothing moves.
    for (; i <= 5; ++i) ids[i] = i < 5 ? ids[i + 1] : -1;
    return;
  }
  // Removing command 0 empties the whole list, leaving a single 0 at the front.
  if (command == 0) {
    for (int i = 0; i < kBattleCommandSlots; ++i) ids[i] = -1;
    ids[0] = 0;
  }
}

// ---------------------------------------------------------------- other

bool TLcfgPlayerItem::CanUseItem(int32_t itemId) const {
  if (itemId == 0) return false;
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item) return false;
  // Medicine skips the class and actor restriction; other types must pass it. The party then has
  // the last word, and without a party nothing is usable.
  if (item->itemType != itMedicine && !MayUse(*item)) return false;
  return links_ && links_->Party && links_->Party->IsItemUsable(itemId);
}

// Takes a snapshot of the inventory and adds worn items that can be used for their skill. Two in
// the bag and one worn give a count of 3, held at kMaxItemCount. Later inventory changes do not
// show until it is built again.
void TLcfgPlayerItem::BuildBattleItems() {
  battleItems.clear();
  if (const TLcfgPartyInfo* party = links_ ? links_->Party : nullptr)
    for (int i = 0; i < party->ItemEntryCount(); ++i) battleItems.emplace_back(party->ItemIdAt(i), party->ItemCountAt(i));
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = WornItem(slot);
    if (!item || !item->useSkill) continue;
    auto it = std::find_if(battleItems.begin(), battleItems.end(), [&](const auto& e) { return e.first == item->Id; });
    if (it != battleItems.end())
      it->second = std::min(it->second + 1, TLcfgPartyInfo::kMaxItemCount);
    else
      battleItems.emplace_back(item->Id, 1);
  }
  std::sort(battleItems.begin(), battleItems.end());
}

void TLcfgPlayerItem::StepEffects() {
  const TLcfgPartyInfo* party = links_ ? links_->Party : nullptr;
  if (!party) return;
  const int32_t steps = party->stepCount;
  std::vector<const TLcfStatusItem*> states;
  // The states are collected before any HP or MP changes, so that a state added or removed by
  // those changes cannot disturb the walk.
  ForEachState([&](const TLcfStatusItem& s) { states.push_back(&s); });
  for (const TLcfStatusItem* s : states) {
    // With an interval of 3 the effect falls on step counts 3, 6 and 9. The test for a positive
    // interval also prevents a division by zero. Change types other than 0 and 1 do nothing.
    if (s->hpMapSteps > 0 && steps % s->hpMapSteps == 0) {
      if (s->hpChangeType == 1) GainHP(s->hpMapAmount);
      if (s->hpChangeType == 0) {
        LoseHP(s->hpMapAmount, false);
        Services().Flash(31, 10, 10, 20, 6);
      }
    }
    if (s->spMapSteps > 0 && steps % s->spMapSteps == 0) {
      if (s->spChangeType == 1) GainMP(s->spMapAmount);
      if (s->spChangeType == 0) {
        LoseMP(s->spMapAmount);
        Services().Flash(31, 10, 10, 20, 6);
      }
    }
  }
}

// ---------------------------------------------------------------- battler slots

int TLcfgPlayerItem::AttributeRank(int32_t attributeId) const {
  // Armor improves the rank by one step at most, as the loop stops at the first match: rank 2 with
  // two matching pieces gives 3. The result stays within 0 to 4.
  int rank = SourceRanks().AttributeRank(attributeId);
  for (int i = esShield; i < kEquipmentSlots; ++i) {
    const TLcfItemItem* item = WornItem(i);
    if (item && IsArmorType(item->itemType) && item->HasAttribute(attributeId)) {
      ++rank;
      break;
    }
  }
  return Clamp(rank, 0, 4);
}

int TLcfgPlayerItem::StateRank(int32_t stateId) const { return SourceRanks().StateRank(stateId); }

bool TLcfgPlayerItem::HasWeaponAttribute(int32_t attributeId) const {
  for (int hand = 0; hand < 2; ++hand)
    if (const TLcfItemItem* w = Weapon(hand); w && w->HasAttribute(attributeId)) return true;
  return false;
}

// Takes the better of the two weapons and does not add them up: 30 and 50 give 50.
// ArmorStateProtection treats worn armor the same way.
int32_t TLcfgPlayerItem::WeaponStateChance(int32_t stateId) const {
  int32_t best = 0;
  for (int hand = 0; hand < 2; ++hand)
    if (const TLcfItemItem* w = Weapon(hand); w && w->HasState(stateId)) best = std::max(best, w->stateChance);
  return best;
}

int32_t TLcfgPlayerItem::ArmorStateProtection(int32_t stateId) const {
  int32_t best = 0;
  for (int i = esShield; i < kEquipmentSlots; ++i) {
    const TLcfItemItem* item = WornItem(i);
    // Only armor with state effect 0 protects; effect 1 marks armor that inflicts its states on
    // the wearer.
    if (item && IsArmorType(item->itemType) && item->stateEffect == 0 && item->HasState(stateId))
      best = std::max(best, item->stateChance);
  }
  return best;
}

int32_t TLcfgPlayerItem::CriticalRate() const {
  const TLcfPlayerItem& a = ActorRecord();
  // A critical chance of 0 ("one in 0 attacks") gives no critical hits of
  // its own instead of a division by zero.
  int64_t rate = a.criticalHits && a.criticalChance > 0 ? 100 / a.criticalChance : 0;
  // The weapon bonus is added to a whole-number percentage: one in 30 gives 100 / 30 = 3, and a
  // bonus of 10 makes it 13.
  if (const TLcfItemItem* w = HandWeapon()) rate += w->criticalBonus;
  return ClampTo(rate, INT32_MIN, INT32_MAX);
}

int32_t TLcfgPlayerItem::HitRate() const {
  const TLcfItemItem* w = HandWeapon();
  if (!w) return 90;
  // A hit rate of -1 marks a weapon without its own value and counts as 90, the same as bare
  // hands.
  return w->hitRate == -1 ? 90 : w->hitRate;
}

bool TLcfgPlayerItem::AnyWeapon(uint8_t TLcfItemItem::*flag) const {
  for (int hand = 0; hand < 2; ++hand)
    if (const TLcfItemItem* w = Weapon(hand); w && w->*flag) return true;
  return false;
}

bool TLcfgPlayerItem::AnyWornArmor(uint8_t TLcfItemItem::*flag) const {
  for (int i = esShield; i < kEquipmentSlots; ++i) {
    const TLcfItemItem* item = WornItem(i);
    if (item && IsArmorType(item->itemType) && item->*flag) return true;
  }
  return false;
}

// Striking first and attacking all hold if either weapon has the flag. Dual attack, ignoring
// evasion and the MP cost depend only on the weapon HandWeapon returns, so they can differ between
// the strikes of a two-weapon actor.
bool TLcfgPlayerItem::HasPreemptive() const { return AnyWeapon(&TLcfItemItem::preemptive); }
bool TLcfgPlayerItem::HasDualAttack() const { return HandWeapon() && HandWeapon()->dualAttack; }
bool TLcfgPlayerItem::HasAttackAll() const { return AnyWeapon(&TLcfItemItem::attackAll); }
bool TLcfgPlayerItem::IgnoresEvasion() const { return HandWeapon() && HandWeapon()->ignoreEvasion; }
bool TLcfgPlayerItem::PreventsCritical() const { return AnyWornArmor(&TLcfItemItem::preventCritical); }
bool TLcfgPlayerItem::RaisesEvasion() const { return AnyWornArmor(&TLcfItemItem::raiseEvasion); }
bool TLcfgPlayerItem::HalvesMPCost() const { return AnyWornArmor(&TLcfItemItem::halfSpCost); }
bool TLcfgPlayerItem::NoTerrainDamage() const { return AnyWornArmor(&TLcfItemItem::noTerrainDamage); }
int32_t TLcfgPlayerItem::WeaponMPCost() const { return HandWeapon() ? HandWeapon()->spCost : 0; }

void TLcfgPlayerItem::DamageEffects(int32_t d) {
  if (d <= 0) return;
  // Saved before it is overwritten, so that RefreshPose can go back to it.
  savedPose = pose;
  pose = kPoseHurt;
  Services().Sound(psActorDamage);
}

// Death comes before other states, and any state before the saved pose. Of the saved poses only 1,
// 2 and 13 are resumed; others become standing.
void TLcfgPlayerItem::RefreshPose() {
  const int32_t top = TopState();
  if (top == kDeathState)
    pose = kPoseDead;
  else if (top != 0)
    pose = kPoseAfflicted;
  else
    pose = (savedPose == 1 || savedPose == 2 || savedPose == 13) ? savedPose : uint8_t(kPoseStanding);
}

// True while worn armor inflicts this state on its wearer. Outside battle only states with
// persistence 1 are held this way.
bool TLcfgPlayerItem::KeepsState(int32_t stateId) const {
  const TLcfStatusItem* s = StateRecord(stateId);
  if (!s || !(s->persistence == 1 || InBattle())) return false;
  for (int i = esShield; i < kEquipmentSlots; ++i) {
    const TLcfItemItem* item = WornItem(i);
    if (item && IsStateArmor(*item) && item->HasState(stateId)) return true;
  }
  return false;
}

void TLcfgPlayerItem::ReapplyArmorStates() {
  for (int i = esShield; i < kEquipmentSlots; ++i)
    if (const TLcfItemItem* item = WornItem(i); item && IsStateArmor(*item)) InflictArmorStates(*item);
}

// Removes only those states that end with a battle and that worn armor gives; the lasting ones
// stay, matching what InflictArmorStates allows outside battle.
void TLcfgPlayerItem::CureBattleArmorStates() {
  for (int i = esShield; i < kEquipmentSlots; ++i)
    if (const TLcfItemItem* item = WornItem(i); item && IsStateArmor(*item))
      for (const auto& s : DataBase().states)
        if (s.persistence == 0 && item->HasState(s.Id)) RemoveState(s.Id);
}

// The weapon either cures states the target has (effect 1) or inflicts states it lacks (effect 0),
// each by the weapon's chance. A chance below 1 ends it at once.
void TLcfgPlayerItem::WeaponStatesOn(TLcfgUnitItem& target) {
  const TLcfItemItem* w = HandWeapon();
  if (!w || w->stateChance < 1) return;
  for (const auto& s : DataBase().states) {
    if (!w->HasState(s.Id)) continue;
    if (w->stateEffect == 1 && target.HasState(s.Id)) target.CureState(s.Id, w->stateChance);
    if (w->stateEffect == 0 && !target.HasState(s.Id)) target.InflictState(s.Id, w->stateChance);
  }
}

// ---------------------------------------------------------------- the catalog

TLcfgPlayer::TLcfgPlayer(const TLcfDataBase& db, const TPartyServices& services) {
  links_.DataBase = &db;
  links_.Services = &services;
}

std::unique_ptr<TCatalogItem> TLcfgPlayer::CreateItem(int32_t id) const {
  // Each record gets the address of the shared links, so a party attached later is seen by records
  // made earlier. The links must therefore outlive the records.
  return std::make_unique<TLcfgPlayerItem>(id, &links_);
}

void TLcfgPlayer::Reset() {
  Clear();
  for (const auto& actor : DataBase().actors) Get(actor.Id)->Reset();
}

void TLcfgPlayer::LoadFromStream(TMemoryStream& s) {
  TLookupCatalog::LoadFromStream(s);
  // Records of actors the database lacks are removed here; ClampLoadedFields left them unchecked
  // for that reason. Actors absent from the save then get a starting record, so each database
  // actor has one.
  std::erase_if(items_, [&](const auto& item) { return !DataBase().actors.Find(item->Id); });
  for (const auto& actor : DataBase().actors)
    if (!Find(actor.Id)) Get(actor.Id)->Reset();
}

}  // namespace vsk
