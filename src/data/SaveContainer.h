#pragma once
// The save file as a container: the header string, then numbered sections
// in ascending order, each a VarInt id, a VarInt length and the section's
// record. The container sees a section only as a record by id; what each
// record holds belongs to the object that owns it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vsk {

inline const char kSaveFileHeader[] = "LcfSaveData";
inline constexpr int kSaveSlotCount = 15;
inline constexpr int kFirstSaveSection = 100;
inline constexpr int kLastSaveSection = 114;
inline constexpr int kSaveHeaderSection = 100;

// "Save01.lsd" to "Save15.lsd".
std::string SlotFileName(int slot);

// What a save slot shows without being loaded.
class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfgSaveHeader(); }
  int MaxChunkId() const override { return 28; }

  struct TFace {
    std::string name;
    int32_t index = 0;
  };

  // Local date and time as days since 30 December 1899, the fraction being
  // the time of day; 0 means the slot holds no game.
  double timeStamp = 0;
  std::string leaderName;
  int32_t leaderLevel = 0;
  int32_t leaderHp = 0;
  std::array<TFace, 4> faces;
};

// A catalog seen as a section record: its own encoding, no chunk around it.
class TCatalogSection final : public TCatalogBaseItem {
 public:
  explicit TCatalogSection(TCatalog& catalog) : catalog_(catalog) {}
  void DescribeChunk(int, TCatalogVarData&, bool) override {}
  void LoadFromStream(TMemoryStream& s) override { catalog_.LoadFromStream(s); }
  void SaveToStream(TMemoryStream& s) const override { catalog_.SaveToStream(s); }
  const TCatalog& Catalog() const { return catalog_; }

 private:
  TCatalog& catalog_;
};

// The time stamp of a local date and time; the seconds keep their fraction.
double SaveTimeStamp(int year, int month, int day, int hour, int minute, double second);
// The time stamp of a moment of the system clock (seconds and nanoseconds
// since 1970), in local time: two saves within one second still order by
// time.
double SaveTimeStampAt(int64_t seconds, int64_t nanoseconds);
// The time stamp of now, in local time.
double SaveTimeStampNow();

// The slot the load screen opens on: the greatest time stamp, the lowest
// slot of equal ones, slot 1 when none holds a game. `stamps[0]` is slot 1.
int NewestSlot(const std::array<double, kSaveSlotCount>& stamps);

// How a reader meets the sections.
struct TSaveSectionReader {
  // The record section `id` loads into; none skips the section.
  std::function<TCatalogBaseItem*(int id)> Record;
  // Runs after a section loaded; false stops the read there.
  std::function<bool(int id)> AfterSection;
};

// Reads the header and every section. True when the read went to the end
// of the file, false when AfterSection stopped it. A wrong header raises the
// bad-header message naming `fileName`; a section longer than the file, or a
// record that overruns its section, raises EReadError with the section and
// byte offset.
bool ReadSaveSections(TMemoryStream& s, const std::string& fileName, const TSaveSectionReader& reader);

// The header string, then sections 100 to 114, each from `record(id)`.
std::vector<uint8_t> WriteSaveSections(const std::function<const TCatalogBaseItem&(int id)>& record);

}  // namespace vsk
