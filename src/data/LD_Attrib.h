/*
 * Describes attributes to the chunk reader and writer, and turns a rank number into the
 * attribute's own damage percentage.
 */
#pragma once
// Attributes (elements and weapon kinds) with their damage rate per rank.
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vsk {

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    switch (id) {
      case 1: DescribeString(d, name, true); break;
      case 2: DescribeRaw(d, &attributeType, 1); break;
      // These five values repeat the member initialisers below, which Clear restores; change both
      // places together.
      case 11: DescribeInteger(d, rateA, 300); break;
      case 12: DescribeInteger(d, rateB, 200); break;
      case 13: DescribeInteger(d, rateC, 100); break;
      case 14: DescribeInteger(d, rateD, 50); break;
      case 15: DescribeInteger(d, rateE, 0); break;
      default: break;
    }
  }
  // Rebuilding from the id resets every field declared here but keeps the entry's identity in its
  // catalog.
  void Clear() override { *this = TLcfAttribItem(Id); }
  // Equals the highest case in DescribeChunk; keep it so when adding a chunk.
  int MaxChunkId() const override { return 15; }

  // Damage percentage for rank 0..4 (A..E); 0 for other ranks.
  int32_t Rate(int rank) const {
    switch (rank) {
      case 0: return rateA;
      case 1: return rateB;
      case 2: return rateC;
      case 3: return rateD;
      case 4: return rateE;
      default: return 0;
    }
  }

  std::string name;
  uint8_t attributeType = 0;  // 0 physical, 1 magical
  int32_t rateA = 300, rateB = 200, rateC = 100, rateD = 50, rateE = 0;
};

class TLcfAttrib : public TLookupCatalog<TLcfAttribItem, kMsgAttribute> {};

}  // namespace vsk
