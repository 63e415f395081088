/*
 * Keeps the player's changes as one optional binding per button, where an empty optional means the
 * default built from the default key and pad tables. Get joins the two; Assign and Clear start
 * from its result, change it and store the whole binding as a custom one. Load and Save carry only
 * custom bindings between this state and the settings store. Mapping lays them over the default
 * tables for the input sampler and returns a copy, so a later change needs a new call.
 */
#include "input/InputBindings.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/Settings.h"

namespace vsk {

namespace {

// Indexed by TBindable, so the two orders must match. Load and Save use the same names as settings
// keys, and renaming one would orphan the bindings saved under it.
constexpr const char* kNames[kBindableCount] = {"Decision", "Cancel", "Shift", "Down",
                                                "Left",     "Right",  "Up",    "FastForward"};
// The logical button of each game binding.
constexpr int kButtonOf[kBindableCount - 1] = {kBtnDecision, kBtnCancel, kBtnShift, kBtnDown,
                                               kBtnLeft,     kBtnRight,  kBtnUp};

// Also the guard for kButtonOf, which has no entry for fast-forward.
bool IsGameButton(int bindable) { return bindable >= 0 && bindable < kBindFastForward; }

// Takes a key out of a list; the keys after it move up.
void RemoveKey(TBinding& b, int vk) {
  auto end = std::remove(b.Keys.begin(), b.Keys.end(), vk);
  // In a full list std::remove alone would leave an old code in the last slot; zeroing the tail
  // keeps 0 as the end mark that KeyCount looks for.
  std::fill(end, b.Keys.end(), 0);
}

// Adds a key at the end of a list that has room and lacks it.
void AppendKey(TBinding& b, int vk) {
  const int n = b.KeyCount();
  if (vk && n < kKeySlots && !b.HasKey(vk)) b.Keys[size_t(n)] = vk;
}

}  // namespace

int TBinding::KeyCount() const { return int(std::find(Keys.begin(), Keys.end(), 0) - Keys.begin()); }

bool TBinding::HasKey(int vk) const {
  return vk && std::find(Keys.begin(), Keys.begin() + KeyCount(), vk) != Keys.begin() + KeyCount();
}

const char* BindableName(int bindable) {
  return bindable >= 0 && bindable < kBindableCount ? kNames[bindable] : "";
}

TBinding TInputBindings::Default(int bindable) {
  TBinding b;
  if (IsGameButton(bindable)) {
    // AppendKey skips empty slots, so Decision's row {32, 13, 0, 90} becomes {32, 13, 90}. Copied
    // as it stands, the list would end at the gap and lose Z.
    for (int vk : DefaultKeyTable()[size_t(kButtonOf[bindable])]) AppendKey(b, vk);
    b.Pads = DefaultPadTable()[size_t(kButtonOf[bindable])];
  }
  // Either Shift key gives the shift button; fast-forward is the player's.
  if (bindable == kBindShift) b.Keys[0] = kVkShift;
  if (bindable == kBindFastForward) b.Keys[0] = kVkTab;
  return b;
}

bool TInputBindings::IsPlayerKey(int vk) {
  // Codes outside 1 to 255 are refused here as well, so Assign needs no test of its own for 0.
  return (vk >= kVkF1 && vk <= kVkF12) || vk == kVkMenu || vk == kVkControl || vk <= 0 || vk > 255;
}

TBinding TInputBindings::Get(int bindable) const {
  if (bindable < 0 || bindable >= kBindableCount) return {};
  return custom_[size_t(bindable)].value_or(Default(bindable));
}

bool TInputBindings::GameReads(int vk) const {
  // Shift reaches the game through the ShiftKeys flag and not through a row of the default table,
  // so the searches below could miss it.
  if (vk == kVkShift) return true;
  for (int b = 0; b < kBindFastForward; ++b)
    if (Get(b).HasKey(vk)) return true;
  // The loop above covers the bindable buttons; the full table adds the rows that no binding
  // reaches, such as the digits and the arithmetic keys.
  const TInputMapping m = Mapping();
  for (const auto& row : m.Keys)
    if (std::find(row.begin(), row.end(), vk) != row.end()) return true;
  return false;
}

bool TInputBindings::Assign(int bindable, int slot, int code) {
  if (bindable < 0 || bindable >= kBindableCount || slot < 0 || slot >= kBindingSlots) return false;
  TBinding b = Get(bindable);
  if (slot == kPadSlot) {
    if (code < 0 || code >= kPadButtonCount || bindable == kBindFastForward) return false;
    for (int other = 0; other < kBindFastForward; ++other) {
      TBinding o = Get(other);
      if (other == bindable || !o.HasPad(code)) continue;
      o.Pads &= ~ButtonBit(code);
      // The whole binding is stored, so a button that loses one pad button here becomes custom
      // with its remaining defaults.
      custom_[size_t(other)] = o;
    }
    b.Pads = ButtonBit(code);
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
    for (int other = 0; other < kBindFastForward; ++other) {
      TBinding o = Get(other);
      if (other == bindable || !o.HasKey(code)) continue;
      RemoveKey(o, code);
      custom_[size_t(other)] = o;
    }
  }
  // The key takes the slot's place, or goes after the last key when the list
  // is shorter; the same key elsewhere in the list goes.
  std::vector<int> keys(b.Keys.begin(), b.Keys.begin() + b.KeyCount());
  // A slot past the end means append. The slot is 0 or 1 here, so only a list with fewer than two
  // keys grows, and eight places are enough.
  const size_t at = std::min(size_t(slot), keys.size());
  if (at == keys.size())
    keys.push_back(code);
  else
    keys[at] = code;
  b.Keys = {};
  // Assigning 90 to slot 0 of {32, 13, 90} first gives {90, 13, 90}; this pass keeps the copy at
  // `at` and drops the other, leaving {90, 13}.
  for (size_t i = 0, n = 0; i < keys.size(); ++i)
    if (keys[i] != code || i == at) b.Keys[n++] = keys[i];
  custom_[size_t(bindable)] = b;
  return true;
}

void TInputBindings::Clear(int bindable, int slot) {
  if (!IsGameButton(bindable) || slot < 0 || slot >= kBindingSlots) return;
  TBinding b = Get(bindable);
  if (slot == kPadSlot)
    b.Pads = 0;
  else if (slot < b.KeyCount())
    RemoveKey(b, b.Keys[size_t(slot)]);
  // Stored even when nothing is left: an empty custom binding means no key at all, while an empty
  // optional would bring the defaults back.
  custom_[size_t(bindable)] = b;
}

void TInputBindings::ResetToDefaults() { custom_ = {}; }

void TInputBindings::Load(const TSettingsStore& store) {
  custom_ = {};
  auto names = [](const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) out.push_back(name);
    return out;
  };
  for (int b = 0; b < kBindableCount; ++b) {
    const auto keys = store.Get("Input", kNames[b]);
    const auto pads = store.Get("Input", std::string(kNames[b]) + "Pad");
    if (!keys && !pads) continue;
    // custom_ was emptied above, so this is the default, and the half without a settings entry
    // keeps it.
    TBinding bound = Get(b);
    if (keys) {
      bound.Keys = {};
      // For fast-forward the first usable name wins and the others are ignored.
      const int most = b == kBindFastForward ? 1 : kKeySlots;
      for (const std::string& name : names(*keys)) {
        const int vk = VkFromKeyName(name);
        if (vk && !IsPlayerKey(vk) && (b == kBindFastForward || vk != FastForwardKey()) && bound.KeyCount() < most)
          AppendKey(bound, vk);
      }
    }
    if (pads && b != kBindFastForward) {
      bound.Pads = 0;
      for (const std::string& name : names(*pads))
        if (const int pad = PadButtonFromName(name); pad >= 0) bound.Pads |= ButtonBit(pad);
    }
    // Fast-forward without a key is no binding at all.
    if (b == kBindFastForward && bound.Keys[0] == 0) continue;
    custom_[size_t(b)] = bound;
  }
}

void TInputBindings::Save(TSettingsStore& store) const {
  auto join = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : ",") + name; };
  for (int b = 0; b < kBindableCount; ++b) {
    const std::string name = kNames[b];
    // Old entries go first, so that a button back at its defaults leaves nothing behind for the
    // next Load.
    store.Remove("Input", name);
    store.Remove("Input", name + "Pad");
    if (!custom_[size_t(b)]) continue;
    const TBinding& bound = *custom_[size_t(b)];
    std::string keys, pads;
    for (int i = 0; i < bound.KeyCount(); ++i) join(keys, KeyNameOfVk(bound.Keys[size_t(i)]));
    for (int pad = 0; pad < kPadButtonCount; ++pad)
      if (bound.HasPad(pad)) join(pads, PadButtonName(pad));
    store.Set("Input", name, keys);
    if (b != kBindFastForward) store.Set("Input", name + "Pad", pads);
  }
}

TInputMapping TInputBindings::Mapping() const {
  TInputMapping m;
  for (int b = 0; b < kBindFastForward; ++b) {
    if (!custom_[size_t(b)]) continue;
    const TBinding& bound = *custom_[size_t(b)];
    m.Keys[size_t(kButtonOf[b])] = bound.Keys;
    m.Pads[size_t(kButtonOf[b])] = bound.Pads;
    // A rebound shift button must stop answering to the built-in Shift test in the sampler. If its
    // key list still holds kVkShift, the table row gives the button instead.
    if (b == kBindShift) m.ShiftKeys = false;
  }
  return m;
}

}  // namespace vsk
