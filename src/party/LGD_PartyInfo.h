#pragma once
// Everything the party owns and counts: its members in order, the sorted
// inventory with counts and spent uses, the gold, the two count-down
// timers, the battle and step counters, and one face sheet per member slot
// so that menus and the battle draw faces without loading them again.
#include <array>
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "graphics/KivrelSheet.h"
#include "party/PartyServices.h"

namespace vsk {

class TLcfDataBase;
class TLcfgPlayer;
class TLcfgPlayerItem;

class TLcfgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimerFrames = 359999;
  static constexpr int kFaceSize = 48;

  struct TTimer {
    int32_t frames = 0;
    uint8_t running = 0;
    uint8_t visible = 0;
    uint8_t runsInBattle = 0;
  };

  // Attaches itself to the actors, whose equipment and item rules read the
  // inventory.
  TLcfgPartyInfo(const TLcfDataBase& db, TLcfgPlayer& actors, const TPartyServices& services);
  ~TLcfgPartyInfo() override;
  TLcfgPartyInfo(const TLcfgPartyInfo&) = delete;
  TLcfgPartyInfo& operator=(const TLcfgPartyInfo&) = delete;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  // Every field at its chunk default (an empty party).
  void Clear() override;
  // Reads the section, drops what cannot stand (see the .cpp), reloads the
  // faces and has the field leader take the new first member's picture.
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 42; }

  // The new-game state.
  void Reset();

  // ------------------------------------------------------- members
  int MemberCount() const { return int(members.size()); }
  int32_t MemberId(int index) const;
  TLcfgPlayerItem* Member(int index) const;
  void AddMember(int32_t actorId);
  void RemoveMember(int32_t actorId);
  bool IsMember(int32_t actorId) const;
  void ReloadFace(int slot);
  void ReloadFaces();
  TKivrelSheet& FaceSheet(int slot);
  void DrawFace(int slot, TKivrelBoard& board, int x, int y);

  // ------------------------------------------------------- inventory
  int ItemEntryCount() const { return int(itemIds.size()); }
  int32_t ItemIdAt(int position) const;
  int32_t ItemCountAt(int position) const;
  int32_t ItemUsesAt(int position) const;
  void GainItem(int32_t itemId, int64_t n);
  void LoseItem(int32_t itemId, int64_t n);
  void UseItemCharge(int32_t itemId);
  int32_t ItemCount(int32_t itemId) const;
  int32_t EquippedCount(int32_t itemId) const;
  bool HasItem(int32_t itemId) const { return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0; }
  bool IsItemUsable(int32_t itemId) const;

  // ------------------------------------------------------- gold
  void GainGold(int64_t n);
  void LoseGold(int64_t n);

  // ------------------------------------------------------- timers (0 timer 1, else timer 2)
  void SetTimer(int which, int64_t seconds);
  void StartTimer(int which, bool visible, bool runsInBattle);
  void StopTimer(int which);
  int32_t TimerSeconds(int which) const;
  const TTimer& Timer(int which) const { return which == 0 ? timer1 : timer2; }
  void UpdateTimers();

  // ------------------------------------------------------- counters
  void CountBattle() { battleCount = Inc(battleCount); }
  void CountVictory() { victoryCount = Inc(victoryCount); }
  void CountDefeat() { defeatCount = Inc(defeatCount); }
  void CountEscape() { escapeCount = Inc(escapeCount); }
  void CountStep() { stepCount = Inc(stepCount); }
  void ResetTurns() { turnCount = 0; }
  void CountTurn() { turnCount = Inc(turnCount); }
  bool TurnMatches(int32_t interval, int32_t start) const;

  // ------------------------------------------------------- statistics
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t FatiguePercent() const;

  const TLcfDataBase& DataBase() const { return db_; }
  TLcfgPlayer& Actors() const { return actors_; }

  // Fields, in declaration order.
  std::vector<uint16_t> members;
  std::vector<uint16_t> itemIds;
  std::vector<uint8_t> itemCounts;
  std::vector<uint8_t> itemUses;
  int32_t gold = 0;
  TTimer timer1;
  int32_t battleCount = 0;
  int32_t victoryCount = 0;
  int32_t defeatCount = 0;
  int32_t escapeCount = 0;
  int32_t turnCount = 0;
  int32_t stepCount = 0;
  TTimer timer2;

 private:
  // Counters stop at the top of their range instead of wrapping.
  static int32_t Inc(int32_t v) { return v < INT32_MAX ? v + 1 : v; }
  TTimer& MutableTimer(int which) { return which == 0 ? timer1 : timer2; }
  int FindItem(int32_t itemId) const;
  void RemoveEntry(int position);
  // Save chunks 1 and 11: the counts the loaded blocks are checked against.
  void SanitizeLoaded();

  const TLcfDataBase& db_;
  TLcfgPlayer& actors_;
  const TPartyServices& services_;
  int32_t memberCount_ = 0;
  int32_t itemCount_ = 0;
  std::array<TKivrelSheet, kMaxMembers> faces_;
};

}  // namespace vsk
