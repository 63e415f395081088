#pragma once
// A database whose every table holds `entries` records with every chunk set
// away from its default, built in code through the records' own chunk
// declarations. Shared by the database tests and the load benchmark.
#include <cstring>
#include <string>

#include "data/DataBaseObj.h"

namespace vsk::fixture {

void FillRecord(TCatalogBaseItem& r, int seed, int depth);

inline void FillList(TCatalog& list, int seed, int depth) {
  // Existing entries are filled too (battler animation sets start with 32 poses).
  const int extra = depth > 3 ? 1 : 2;
  for (int i = 0; i < extra; ++i) list.Add();
  for (size_t i = 0; i < list.Count(); ++i) FillRecord(*list.Items(i), seed + int(i), depth + 1);
}

// Sets every chunk `r` declares: integers and flags away from their
// defaults, strings non-empty, raw bytes to a pattern, blocks to as many
// elements as the count chunk before them says, nested records and lists
// recursively.
inline void FillRecord(TCatalogBaseItem& r, int seed, int depth) {
  TCatalogVarData d;
  int32_t lastInt = 0;
  for (int id = 1; id <= r.MaxChunkId(); ++id) {
    d.Reset();
    r.DescribeChunk(id, d, true);  // "reading" describes every chunk, written or not
    switch (d.Kind) {
      case ckInteger: {
        auto& v = *static_cast<int32_t*>(d.Data);
        v = d.IntDefault + 1 + (seed + id) % 5;
        lastInt = v;
        break;
      }
      case ckFlag: *static_cast<uint8_t*>(d.Data) = d.FlagDefault ? 0 : 1; break;
      case ckString: {
        // Appended piecewise: g++ 12 at -O3 warns falsely on chained literals.
        auto& str = *static_cast<std::string*>(d.Data);
        str.assign(1, 'S');
        str.append(std::to_string(id));
        str.push_back('_');
        str.append(std::to_string(seed));
        break;
      }
      case ckRaw: {
        auto* p = static_cast<uint8_t*>(d.Data);
        for (uint32_t k = 0; k < d.Size; ++k) p[k] = uint8_t((seed + id + k) % 7 + 20);
        break;
      }
      case ckBlock: {
        // Alternating 0 and 3: never a rank list's default (1 or 2), so the
        // editor's shortening keeps every entry.
        const size_t n = size_t(lastInt > 0 ? lastInt : 0);
        switch (d.ElemWidth) {
          case 1: {
            auto& v = *static_cast<std::vector<uint8_t>*>(d.Data);
            v.assign(n, 0);
            for (size_t k = 0; k < n; ++k) v[k] = uint8_t((k % 2) * 3);
            break;
          }
          case 2: {
            auto& v = *static_cast<std::vector<int16_t>*>(d.Data);
            v.assign(n, 0);
            for (size_t k = 0; k < n; ++k) v[k] = int16_t((k % 2) * 3 + 1);
            break;
          }
          default: break;
        }
        break;
      }
      case ckList: FillList(*static_cast<TCatalog*>(d.Data), seed, depth); break;
      case ckRecord: FillRecord(*static_cast<TCatalogBaseItem*>(d.Data), seed, depth + 1); break;
      default: break;
    }
  }
  // Scripts are held as lines; the block is rebuilt from them on writing.
  if (auto* page = dynamic_cast<TLcfBaseEventPageItem*>(&r)) {
    TLcfEventScriptList lines;
    std::string text(2, 'H');
    text.append(std::to_string(seed));
    lines.Append({10110, 0, text, {}});
    lines.Append({11410, 1, "", {seed, 2, 3}});
    lines.Append({0, 0, "", {}});
    page->SetScript(lines);
  }
  // Death forgets these two messages when it is read.
  if (auto* st = dynamic_cast<TLcfStatusItem*>(&r); st && st->Id == TLcfStatusItem::kDeathState) {
    st->alreadyMessage.clear();
    st->turnMessage.clear();
  }
}

inline void FillDataBase(TLcfDataBase& db, int entries) {
  db.Reset();
  for (int chunk = 1; chunk <= 40; ++chunk) {
    if (TCatalog* c = db.CatalogTable(chunk)) {
      c->SetCount(entries);
      for (size_t i = 0; i < c->Count(); ++i) FillRecord(*c->Items(i), int(i), 0);
    } else if (TCatalogBaseItem* r = db.RecordTable(chunk)) {
      FillRecord(*r, chunk, 0);
    }
  }
}

}  // namespace vsk::fixture
