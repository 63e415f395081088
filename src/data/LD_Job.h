/*
 * Declares the record of one class, built from two plain field structs and a learning list, and
 * the catalogue that holds such records.
 */
#pragma once
// Classes: the parts of an actor that a class replaces.
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Player.h"

namespace vsk {

class TLcfJobLearning : public TCatalogOf<TLcfLearningItem> {};

// Clear assigns a fresh copy of this struct, so these initialisers are the reset values. Keep them
// equal to the defaults passed in DescribeChunk, such as 300 for expBase.
struct TLcfJobFields {
  std::string name;
  std::string secondText;  // kept but never shown
  uint8_t twoWeapons = 0;
  uint8_t lockEquipment = 0;
  uint8_t autoBattle = 0;
  uint8_t superGuard = 0;
  TLcfCurves curves;
  int32_t expBase = 300;
  int32_t expInflation = 300;
  int32_t expCorrection = 0;
  int32_t battlerAnimation = 1;
  TLcfBattleCommandList battleCommands;
};

class TLcfJobItem : public TCatalogItem, public TLcfJobFields, public TLcfRankFields {
 public:
  explicit TLcfJobItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 80; }

  TLcfJobLearning learning;
};

class TLcfJob : public TLookupCatalog<TLcfJobItem, kMsgClass> {};

}  // namespace vsk
