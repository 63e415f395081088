#pragma once
// The player's own bindings of the game's buttons: keys and game controller
// buttons for each, and the fast-forward key. A button starts with the
// game's whole default row (Decision: Space, Enter and Z), so that a player
// without a settings file plays exactly as before; the settings page shows
// every key a button has and changes one without losing the others.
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
  // Virtual key codes in order, packed: the first 0 ends the list.
  std::array<int, kKeySlots> Keys{};
  TButtonSet Pads = 0;  // bit n for TPadButton n
  friend bool operator==(const TBinding&, const TBinding&) = default;

  int KeyCount() const;
  bool HasKey(int vk) const;
  bool HasPad(int pad) const { return pad >= 0 && pad < kPadButtonCount && (Pads & ButtonBit(pad)); }
};

// Slots of a binding as the page shows them: the first two keys (the rest
// are listed for the row under the cursor), then the pad buttons.
constexpr int kBindingSlots = 3;
constexpr int kPadSlot = 2;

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

  // Puts a key in the place of the first or second (slot 0 or 1; the other
  // keys stay), or makes a pad button the button's only one (slot 2). A key
  // or pad button another game button had is taken from it, so that one
  // press never gives two buttons. False, changing nothing, for a key no
  // binding may take: a player key, the fast-forward key for a game button,
  // and for fast-forward any key the game reads.
  bool Assign(int bindable, int slot, int code);
  // Takes the slot's key away (the keys after it move up) or every pad
  // button; the fast-forward key keeps its one key.
  void Clear(int bindable, int slot);
  void ResetToDefaults();

  // Section "Input": the keys of each bound button ("Decision=Space,Return,Z",
  // eight at most) and its pad buttons ("DecisionPad=A,X"); names that are
  // no key, or keys no binding may take, are dropped.
  void Load(const TSettingsStore& store);
  void Save(TSettingsStore& store) const;

  // The key table and pad buttons the input reads.
  TInputMapping Mapping() const;

 private:
  bool GameReads(int vk) const;
  std::array<std::optional<TBinding>, kBindableCount> custom_;
};

}  // namespace vsk
