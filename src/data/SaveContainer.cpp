/*
 * Turns save data into a byte stream of numbered sections and back, and computes the time stamps
 * by which slots are ordered. Reading checks the header, then frames each section by its length
 * and lets the record supplied by the caller decode the payload. Writing encodes each record first
 * and then puts its id and size in front. Time stamps pass from clock seconds through local
 * calendar fields to a day count with a fraction.
 */
#include "data/SaveContainer.h"

#include <cstdio>
#include <ctime>

namespace vsk {

std::string SlotFileName(int slot) {
  char name[24];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return name;
}

void TLcfgSaveHeader::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeFloat(d, timeStamp, 0); break;
    case 11: DescribeString(d, leaderName, true); break;
    case 12: DescribeInteger(d, leaderLevel, 0); break;
    case 13: DescribeInteger(d, leaderHp, 0); break;
    default:
      // Ids come in pairs per face, odd for the name and even for the index: 23 and 24 both give
      // (id - 21) / 2 = 1, so they fill faces[1].
      if (id >= 21 && id <= 28) {
        TFace& f = faces[size_t((id - 21) / 2)];
        if (id % 2 == 1)
          DescribeString(d, f.name, true);
        else
          DescribeInteger(d, f.index, 0);
      }
      break;
  }
}

// Days from 30 December 1899 to 1 January 1970.
static constexpr int64_t kUnixEpochDay = 25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
static int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March, so a leap day falls at the end of its year. 1 January 1970 becomes
  // year 1969, era 4, yoe 369, doy 306, doe 135080, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

double SaveTimeStamp(int year, int month, int day, int hour, int minute, double second) {
  const double days = double(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double SaveTimeStampAt(int64_t seconds, int64_t nanoseconds) {
  const std::time_t now = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&now, &local);
  // A leap second reads as the last second of its minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return SaveTimeStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       second + double(nanoseconds) / 1e9);
}

double SaveTimeStampNow() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  return SaveTimeStampAt(now.tv_sec, now.tv_nsec);
}

int NewestSlot(const std::array<double, kSaveSlotCount>& stamps) {
  int best = 1;
  double newest = 0;
  for (int slot = 1; slot <= kSaveSlotCount; ++slot)
    if (stamps[size_t(slot - 1)] > newest) {
      newest = stamps[size_t(slot - 1)];
      best = slot;
    }
  return best;
}

bool ReadSaveSections(TMemoryStream& s, const std::string& fileName, const TSaveSectionReader& reader) {
  ReadHeader(s, kSaveFileHeader, fileName);
  while (s.Remaining() > 0) {
    const size_t at = s.Position();
    const int32_t id = s.ReadVarInt();
    // A negative length turns into a huge unsigned one, so the check below rejects it too.
    const uint32_t length = uint32_t(s.ReadVarInt());
    if (length > s.Remaining())
      throw EReadError("Stream read error", fileName + ": section " + std::to_string(id) + " at byte " +
                                                std::to_string(at) + " is longer than the file");
    const size_t end = s.Position() + length;
    TCatalogBaseItem* record = id >= kFirstSaveSection && id <= kLastSaveSection && reader.Record
                                   ? reader.Record(id)
                                   : nullptr;
    if (record) {
      TMemoryStream::LimitScope scope(s, end);
      try {
        record->LoadFromStream(s);
      } catch (const EChunkEnd&) {
        // The section ended inside a chunk: a record cut short.
        throw EReadError("Stream read error", fileName + ": section " + std::to_string(id) + " at byte " +
                                                  std::to_string(at) + " is cut short");
      } catch (EVskError& e) {
        e.AddContext(fileName + ": section " + std::to_string(id) + " at byte " + std::to_string(at));
        throw;
      }
    }
    // Skips sections without a record and any bytes the record left unread, so the next id is read
    // from the right place.
    s.Seek(end);
    if (record && reader.AfterSection && !reader.AfterSection(id)) return false;
  }
  return true;
}

std::vector<uint8_t> WriteSaveSections(const std::function<const TCatalogBaseItem&(int id)>& record) {
  TMemoryStream s;
  s.WriteString(kSaveFileHeader);
  for (int id = kFirstSaveSection; id <= kLastSaveSection; ++id) {
    // Encoded before anything is written for this id, because the length precedes the payload; an
    // empty payload still gets its id and a length of 0.
    const std::vector<uint8_t> payload = record(id).SaveToBytes();
    s.WriteVarInt(id);
    s.WriteVarInt(int32_t(payload.size()));
    s.Write(payload.data(), payload.size());
  }
  return s.TakeBytes();
}

}  // namespace vsk
