#pragma once
// The database's system record as the defaults that the system state's
// overrides fall back on.
#include "data/LD_System.h"
#include "shell/LGD_System.h"

namespace vsk {

class TDataBaseSystemDefaults final : public ISystemDefaults {
 public:
  explicit TDataBaseSystemDefaults(const TLcfSystem& system) : s_(system) {}
  std::string SystemName() const override { return s_.systemName; }
  std::string System2Name() const override { return s_.system2Name; }
  bool ShowFrame() const override { return s_.showFrame == 1; }
  std::string FrameName() const override { return s_.frameName; }
  int32_t MessageStretch() const override { return s_.messageStretch; }
  int32_t FontId() const override { return s_.fontId; }
  const TLcfMusic& Music(TMusicKind kind) const override;
  const TLcfSound& Sound(TSoundKind kind) const override;
  uint8_t Transition(TTransitionKind kind) const override;

 private:
  const TLcfSystem& s_;
};

}  // namespace vsk
