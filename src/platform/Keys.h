#pragma once
// Where the input sampler reads the keyboard, the mouse buttons and the
// joystick. Keys are named by Windows virtual key codes (the key table of the
// input object is kept in those codes); the SDL source turns SDL scancodes
// into them through the user's keyboard layout.
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vsk {

// Virtual key codes the player itself refers to.
enum : int {
  kVkLButton = 1,
  kVkRButton = 2,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,  // either Alt key
  kVkTab = 9,
  kVkEscape = 27,
  kVkF1 = 112,
  kVkF4 = 115,
  kVkF5 = 116,
  kVkF9 = 120,
  kVkF10 = 121,
  kVkF11 = 122,
  kVkF12 = 123,
};

// Game controller buttons as the player names them; the joystick buttons of
// the key source are bit n for button n of this list (the cross is the
// stick's position, not a button).
enum TPadButton : int {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadBack,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadGuide,
  kPadButtonCount,
  // The cross, as the player's own screens read it (never bound).
  kPadCrossUp = 16,
  kPadCrossDown,
  kPadCrossLeft,
  kPadCrossRight,
};
// "A", "B", ..., "Start"; empty for a number outside the list.
std::string PadButtonName(int pad);
// The button of a name (compared without regard to case); -1 for none.
int PadButtonFromName(const std::string& name);

// One look at the keys: a code is down when it is held now or was pressed
// since the previous sample, so a tap shorter than the sampling period is
// still seen once.
struct TKeySample {
  std::bitset<256> Down;
  // False while the application is in the background.
  bool Active = true;
};

// Axis ranges of the first joystick.
struct TJoystickCaps {
  int XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

struct TJoystickState {
  int X = 0, Y = 0;
  // Bit n - 1 for button n.
  uint32_t Buttons = 0;
};

class IKeySource {
 public:
  virtual ~IKeySource() = default;
  // The sampler's look at the keys. Called from one thread at a time (the
  // sampler's); safe against the game thread.
  virtual void Sample(TKeySample& out) = 0;
  // The first joystick's ranges; false when there is none. Game thread.
  virtual bool JoystickCaps(TJoystickCaps& out) = 0;
  // The first joystick's position and buttons; false when it cannot be read.
  // Same thread rules as Sample.
  virtual bool ReadJoystick(TJoystickState& out) = 0;
  // True while the key is held (no memory of taps). Game thread.
  virtual bool KeyHeld(int vk) = 0;
  // The display announces each frame wait (counted from 1) before it pumps
  // messages; scripted sources move on to that frame. Game thread.
  virtual void BeginFrame(int64_t /*frame*/) {}
};

// SDL scancodes run from 0 to kScancodeCount - 1.
constexpr int kScancodeCount = 512;

// Virtual key code of an SDL scancode by the key's place on a US keyboard
// with NumLock on (0 when the key has none), and the SDL scancodes of a
// virtual key code (empty for none). Key names in input scripts mean these.
int VkFromScancode(int scancode);
const std::vector<int>& ScancodesOfVk(int vk);
// SDL scancode of a key name ("Return", "Z", "Up", "Left Alt", "Keypad 2",
// ";"; compared without regard to case); 0 for an unknown name.
int ScancodeFromKeyName(const std::string& name);
// Virtual key code of a key name, by its place; 0 for an unknown name.
int VkFromKeyName(const std::string& name);
// The name of a virtual key code's first place ("Return", "Keypad 2",
// "Shift" for either Shift key); empty when no key gives the code.
std::string KeyNameOfVk(int vk);

// What a keyboard layout puts on each scancode: SDL's key code, which for a
// key that types a character is that character in lower case (0 for none).
using TKeyLayout = std::function<int(int scancode)>;

// The virtual key code of every scancode on a layout. Letters follow the
// layout, as their key codes do: the key marked Z gives Z's code wherever it
// sits, and a letter's place that types a sign there gives nothing. Every
// other key, the digit row too, goes by its place. A layout of another
// script, one that does not type all of a to z, keeps the letters in their
// places.
std::array<uint8_t, kScancodeCount> VkTableForLayout(const TKeyLayout& layout);

// With NumLock off the numeric pad gives the arrow, Insert, Home, End, Page
// Up and Down, Clear and Delete codes instead of the digits and the decimal
// point; other codes stay as they are.
int VkWithoutNumLock(int vk);

// Key presses read from a script, by frame. Each line is
// `FRAME KEY [HOLD_FRAMES]`: the key goes down at frame wait FRAME and stays
// down for HOLD_FRAMES waits (default 1). Blank lines and lines starting with
// '#' are skipped. The frame that sees a key go down also delivers it as a key
// event, so the display's hot keys work in scripts.
class TScriptedKeySource final : public IKeySource {
 public:
  struct TPress {
    int Frame = 0;
    int Vk = 0;
    int Hold = 1;
  };

  TScriptedKeySource() = default;
  explicit TScriptedKeySource(std::vector<TPress> presses);
  // Raises EVskError ("Invalid input script", context "FILE:LINE: why") for a
  // malformed line; `origin` names the script in that context.
  static std::vector<TPress> Parse(const std::string& text, const std::string& origin);
  static std::vector<TPress> LoadFile(const std::string& path);

  void Sample(TKeySample& out) override;
  bool JoystickCaps(TJoystickCaps&) override { return false; }
  bool ReadJoystick(TJoystickState&) override { return false; }
  bool KeyHeld(int vk) override;
  void BeginFrame(int64_t frame) override;

  // The keys that went down at the current frame, once each.
  std::vector<int> TakeKeyDowns();
  bool HeldAt(int vk, int64_t frame) const;

 private:
  std::vector<TPress> presses_;
  std::atomic<int64_t> frame_{0};
  std::vector<int> keyDowns_;
};

// Two sources read as one: a key is down when either has it down (the
// keyboard with a script playing beside it).
class TMergedKeySource final : public IKeySource {
 public:
  TMergedKeySource(std::unique_ptr<IKeySource> first, std::unique_ptr<IKeySource> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  void Sample(TKeySample& out) override;
  bool JoystickCaps(TJoystickCaps& out) override { return first_->JoystickCaps(out) || second_->JoystickCaps(out); }
  bool ReadJoystick(TJoystickState& out) override { return first_->ReadJoystick(out) || second_->ReadJoystick(out); }
  bool KeyHeld(int vk) override { return first_->KeyHeld(vk) || second_->KeyHeld(vk); }
  void BeginFrame(int64_t frame) override {
    first_->BeginFrame(frame);
    second_->BeginFrame(frame);
  }
  IKeySource& First() { return *first_; }
  IKeySource& Second() { return *second_; }

 private:
  std::unique_ptr<IKeySource> first_, second_;
};

}  // namespace vsk
