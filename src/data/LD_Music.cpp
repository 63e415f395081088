/*
 * Maps music and sound requests to numbered chunks and gives them reset, copy and comparison as
 * plain values. The integer defaults in each DescribeChunk equal the member initialisers that
 * Clear restores, so both places have to change together. Assign copies only from an object of a
 * matching type.
 */
#include "data/LD_Music.h"

namespace vsk {

void TLcfMusic::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, false); break;
    case 2: DescribeInteger(d, fadeIn, 0); break;
    case 3: DescribeInteger(d, volume, 100); break;
    case 4: DescribeInteger(d, tempo, 100); break;
    case 5: DescribeInteger(d, balance, 50); break;
    default: break;
  }
}

void TLcfMusic::Clear() { *this = TLcfMusic(); }

// A TLcfSound as source fails the cast and is handed to the base class.
void TLcfMusic::Assign(const TCatalogBaseItem& source) {
  if (auto* m = dynamic_cast<const TLcfMusic*>(&source)) {
    *this = *m;
    return;
  }
  TCatalogBaseItem::Assign(source);
}

// Compares the audio fields only; nothing held by the base class takes part.
bool TLcfMusic::operator==(const TLcfMusic& o) const {
  return name == o.name && fadeIn == o.fadeIn && volume == o.volume && tempo == o.tempo && balance == o.balance;
}

void TLcfSound::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, false); break;
    // Chunk 2 (a fade time in music) has no meaning for a sound.
    case 3: DescribeInteger(d, volume, 100); break;
    case 4: DescribeInteger(d, tempo, 100); break;
    case 5: DescribeInteger(d, balance, 50); break;
    default: break;
  }
}

void TLcfSound::Clear() { *this = TLcfSound(); }

void TLcfSound::Assign(const TCatalogBaseItem& source) {
  if (auto* m = dynamic_cast<const TLcfSound*>(&source)) {
    *this = *m;
    return;
  }
  TCatalogBaseItem::Assign(source);
}

bool TLcfSound::operator==(const TLcfSound& o) const {
  return name == o.name && volume == o.volume && tempo == o.tempo && balance == o.balance;
}

}  // namespace vsk
