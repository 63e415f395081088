#include "input/InputBindings.h"

#include <algorithm>
#include <sstream>

#include "platform/Settings.h"

namespace vsk {

namespace {

constexpr const char* kNames[kBindableCount] = {"Decision", "Cancel", "Shift", "Down",
                                                "Left",     "Right",  "Up",    "FastForward"};
// The logical button of each game binding.
constexpr int kButtonOf[kBindableCount - 1] = {kBtnDecision, kBtnCancel, kBtnShift, kBtnDown,
                                               kBtnLeft,     kBtnRight,  kBtnUp};

bool IsGameButton(int bindable) { return bindable >= 0 && bindable < kBindFastForward; }

}  // namespace

const char* BindableName(int bindable) {
  return bindable >= 0 && bindable < kBindableCount ? kNames[bindable] : "";
}

TBinding TInputBindings::Default(int bindable) {
  TBinding b;
  if (IsGameButton(bindable)) {
    const auto& row = DefaultKeyTable()[size_t(kButtonOf[bindable])];
    int n = 0;
    for (int vk : row)
      if (vk > 0 && n < 2) b.Keys[size_t(n++)] = vk;
  }
  switch (bindable) {
    case kBindDecision: b.Pad = kPadA; break;
    case kBindCancel: b.Pad = kPadB; break;
    case kBindShift:
      b.Keys = {kVkShift, 0};
      b.Pad = kPadY;
      break;
    case kBindFastForward: b.Keys = {kVkTab, 0}; break;
    default: break;
  }
  return b;
}

bool TInputBindings::IsPlayerKey(int vk) {
  return (vk >= kVkF1 && vk <= kVkF12) || vk == kVkMenu || vk == kVkControl || vk <= 0 || vk > 255;
}

TBinding TInputBindings::Get(int bindable) const {
  if (bindable < 0 || bindable >= kBindableCount) return {};
  return custom_[size_t(bindable)].value_or(Default(bindable));
}

bool TInputBindings::GameReads(int vk) const {
  if (vk == kVkShift) return true;
  for (int b = 0; b < kBindFastForward; ++b) {
    const TBinding g = Get(b);
    if (g.Keys[0] == vk || g.Keys[1] == vk) return true;
  }
  const TInputMapping m = Mapping();
  for (const auto& row : m.Keys)
    if (std::find(row.begin(), row.end(), vk) != row.end()) return true;
  return false;
}

bool TInputBindings::Assign(int bindable, int slot, int code) {
  if (bindable < 0 || bindable >= kBindableCount || slot < 0 || slot >= kBindingSlots) return false;
  TBinding b = Get(bindable);
  if (slot == 2) {
    if (code < 0 || code >= kPadButtonCount || bindable == kBindFastForward) return false;
    b.Pad = code;
    custom_[size_t(bindable)] = b;
    return true;
  }
  if (IsPlayerKey(code)) return false;
  if (bindable == kBindFastForward) {
    if (slot != 0 || GameReads(code)) return false;
  } else if (code == FastForwardKey()) {
    return false;
  }
  if (IsGameButton(bindable)) {
    const TInputMapping before = Mapping();
    for (int other = 0; other < kBindFastForward; ++other) {
      const auto& row = before.Keys[size_t(kButtonOf[other])];
      if (other == bindable || std::find(row.begin(), row.end(), code) == row.end()) continue;
      // Also a key of the default row that the page does not show.
      TBinding o = Get(other);
      for (int& k : o.Keys)
        if (k == code) k = 0;
      custom_[size_t(other)] = o;
    }
  }
  b.Keys[size_t(slot)] = code;
  if (b.Keys[1 - size_t(slot)] == code) b.Keys[1 - size_t(slot)] = 0;
  custom_[size_t(bindable)] = b;
  return true;
}

void TInputBindings::Clear(int bindable, int slot) {
  if (!IsGameButton(bindable) || slot < 0 || slot >= kBindingSlots) return;
  TBinding b = Get(bindable);
  if (slot == 2)
    b.Pad = -1;
  else
    b.Keys[size_t(slot)] = 0;
  custom_[size_t(bindable)] = b;
}

void TInputBindings::ResetToDefaults() { custom_ = {}; }

void TInputBindings::Load(const TSettingsStore& store) {
  custom_ = {};
  for (int b = 0; b < kBindableCount; ++b) {
    const auto keys = store.Get("Input", kNames[b]);
    const auto pad = store.Get("Input", std::string(kNames[b]) + "Pad");
    if (!keys && !pad) continue;
    TBinding bound = Get(b);
    if (keys) {
      bound.Keys = {};
      std::istringstream in(*keys);
      int n = 0;
      for (std::string name; std::getline(in, name, ',') && n < 2;) {
        const int vk = VkFromKeyName(name);
        if (vk && !IsPlayerKey(vk) && (b == kBindFastForward || vk != FastForwardKey())) bound.Keys[size_t(n++)] = vk;
      }
    }
    if (pad && b != kBindFastForward) bound.Pad = PadButtonFromName(*pad);
    // Fast-forward without a key is no binding at all.
    if (b == kBindFastForward && bound.Keys[0] == 0) continue;
    custom_[size_t(b)] = bound;
  }
}

void TInputBindings::Save(TSettingsStore& store) const {
  for (int b = 0; b < kBindableCount; ++b) {
    const std::string name = kNames[b];
    store.Remove("Input", name);
    store.Remove("Input", name + "Pad");
    if (!custom_[size_t(b)]) continue;
    const TBinding& bound = *custom_[size_t(b)];
    std::string keys;
    for (int vk : bound.Keys) {
      if (!vk) continue;
      if (!keys.empty()) keys += ',';
      keys += KeyNameOfVk(vk);
    }
    store.Set("Input", name, keys);
    if (b != kBindFastForward) store.Set("Input", name + "Pad", PadButtonName(bound.Pad));
  }
}

TInputMapping TInputBindings::Mapping() const {
  TInputMapping m;
  for (int b = 0; b < kBindFastForward; ++b) {
    if (!custom_[size_t(b)]) continue;
    const TBinding& bound = *custom_[size_t(b)];
    auto& row = m.Keys[size_t(kButtonOf[b])];
    row = {};
    int n = 0;
    for (int vk : bound.Keys)
      if (vk) row[size_t(n++)] = vk;
    m.Pads[size_t(kButtonOf[b])] = bound.Pad >= 0 ? ButtonBit(bound.Pad) : 0;
    if (b == kBindShift) m.ShiftKeys = false;
  }
  return m;
}

}  // namespace vsk
