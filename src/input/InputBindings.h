#pragma once
// The player's own bindings of the game's buttons: up to two keys and one
// game controller button each, and the fast-forward key. A button the player
// never bound keeps the game's whole default row (more keys than the
// settings page shows), so that a player without a settings file plays
// exactly as before.
#include <array>
#include <optional>
#include <string>

#include "input/MultiInput.h"

namespace vsk {

class TSettingsStore;

// In the order the bindings page lists them.
enum TBindable : int {
  kBindDecision,
  kBindCancel,
  kBindShift,
  kBindDown,
  kBindLeft,
  kBindRight,
  kBindUp,
  kBindFastForward,
  kBindableCount
};
// The key names of section "Input" ("Decision", ... "FastForward").
const char* BindableName(int bindable);

struct TBinding {
  std::array<int, 2> Keys{};  // virtual key codes; 0 is an empty slot
  int Pad = -1;               // TPadButton; -1 for none
  friend bool operator==(const TBinding&, const TBinding&) = default;
};

// Slots of a binding as the page shows them: two keys, then the pad button.
constexpr int kBindingSlots = 3;

class TInputBindings {
 public:
  // What a button shows and gives without the player's binding.
  static TBinding Default(int bindable);
  // Keys that belong to the player itself (F1 to F12, Alt and Ctrl) or,
  // for the game's buttons, the fast-forward key.
  static bool IsPlayerKey(int vk);

  TBinding Get(int bindable) const;
  bool IsCustom(int bindable) const { return custom_[size_t(bindable)].has_value(); }
  int FastForwardKey() const { return Get(kBindFastForward).Keys[0]; }

  // Puts a key (slot 0 or 1) or a pad button (slot 2) on a button. A key
  // another game button had is taken from it, so that one press never gives
  // two buttons. False, changing nothing, for a key no binding may take: a
  // player key, the fast-forward key for a game button, and for
  // fast-forward any key the game reads.
  bool Assign(int bindable, int slot, int code);
  // Empties a slot (the fast-forward key keeps its one key).
  void Clear(int bindable, int slot);
  void ResetToDefaults();

  // Section "Input": one key per bound button ("Decision=Space,Return") and
  // its pad button ("DecisionPad=A"); names that are no key, or keys no
  // binding may take, are dropped.
  void Load(const TSettingsStore& store);
  void Save(TSettingsStore& store) const;

  // The key table and pad buttons the input reads.
  TInputMapping Mapping() const;

 private:
  bool GameReads(int vk) const;
  std::array<std::optional<TBinding>, kBindableCount> custom_;
};

}  // namespace vsk
