/*
 * Translates between SDL scancodes, Windows virtual key codes and key names, and plays key presses
 * from a text script. One table of US keyboard places, built on first use and never changed
 * afterwards, answers the lookups in both directions; VkTableForLayout starts from it and moves
 * only the letters. A script goes from LoadFile through Parse into a list of presses. BeginFrame
 * then sets the current frame and works out the new key-downs, and Sample and KeyHeld answer for
 * that frame. TMergedKeySource joins two such sources into one.
 */
#include "platform/Keys.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/VskError.h"

namespace vsk {

// Keys.h states the count without including SDL. The tables here are sized by one constant and
// looped over by the other, so the two must agree.
static_assert(kScancodeCount == SDL_NUM_SCANCODES);

namespace {

struct TVkMap {
  std::array<std::vector<int>, 256> scancodes;
  std::array<int, SDL_NUM_SCANCODES> vk{};

  // The order of calls matters for a code with several keys: KeyNameOfVk names the first one
  // added. Code 13 is therefore "Return", not the keypad's Enter.
  void Add(int code, SDL_Scancode sc) {
    scancodes[code].push_back(sc);
    vk[sc] = code;
  }

  // Places on a US keyboard: every key but the letters keeps its code there
  // whatever the layout.
  TVkMap() {
    Add(8, SDL_SCANCODE_BACKSPACE);
    Add(9, SDL_SCANCODE_TAB);
    Add(kVkReturn, SDL_SCANCODE_RETURN);
    Add(kVkReturn, SDL_SCANCODE_KP_ENTER);
    Add(kVkShift, SDL_SCANCODE_LSHIFT);
    Add(kVkShift, SDL_SCANCODE_RSHIFT);
    Add(kVkControl, SDL_SCANCODE_LCTRL);
    Add(kVkControl, SDL_SCANCODE_RCTRL);
    Add(kVkMenu, SDL_SCANCODE_LALT);
    Add(kVkMenu, SDL_SCANCODE_RALT);
    Add(19, SDL_SCANCODE_PAUSE);
    Add(20, SDL_SCANCODE_CAPSLOCK);
    Add(kVkEscape, SDL_SCANCODE_ESCAPE);
    Add(32, SDL_SCANCODE_SPACE);
    Add(33, SDL_SCANCODE_PAGEUP);
    Add(34, SDL_SCANCODE_PAGEDOWN);
    Add(35, SDL_SCANCODE_END);
    Add(36, SDL_SCANCODE_HOME);
    Add(37, SDL_SCANCODE_LEFT);
    Add(38, SDL_SCANCODE_UP);
    Add(39, SDL_SCANCODE_RIGHT);
    Add(40, SDL_SCANCODE_DOWN);
    Add(45, SDL_SCANCODE_INSERT);
    Add(46, SDL_SCANCODE_DELETE);
    Add(48, SDL_SCANCODE_0);
    // SDL numbers its digit keys 1 to 9 and then 0, on the main row and on the pad alike, so each
    // zero is added apart from its loop. For n = 9 this pairs code 57 with the 9 key.
    for (int n = 1; n <= 9; ++n) Add(48 + n, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + n - 1));
    for (int n = 0; n < 26; ++n) Add(65 + n, static_cast<SDL_Scancode>(SDL_SCANCODE_A + n));
    Add(96, SDL_SCANCODE_KP_0);
    for (int n = 1; n <= 9; ++n) Add(96 + n, static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + n - 1));
    Add(106, SDL_SCANCODE_KP_MULTIPLY);
    Add(107, SDL_SCANCODE_KP_PLUS);
    Add(109, SDL_SCANCODE_KP_MINUS);
    Add(110, SDL_SCANCODE_KP_PERIOD);
    Add(111, SDL_SCANCODE_KP_DIVIDE);
    for (int n = 0; n < 12; ++n) Add(112 + n, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n));
  }
};

// A function's static is built once even when two threads arrive together, and it is only read
// afterwards, so lookups need no lock.
const TVkMap& Map() {
  static const TVkMap map;
  return map;
}

[[noreturn]] void BadScript(const std::string& origin, int line, const std::string& why) {
  throw EVskError("Invalid input script", origin + ":" + std::to_string(line) + ": " + why);
}

// The whole word must be a number: "12x" stops early and fails, and so does a value too large for
// an int. The caller must not use `out` after a false.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int VkFromScancode(int scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return Map().vk[scancode];
}

// The reference stays good for the rest of the run, for a code out of range too, since both the
// table and the empty list are static.
const std::vector<int>& ScancodesOfVk(int vk) {
  static const std::vector<int> none;
  if (vk < 0 || vk > 255) return none;
  return Map().scancodes[vk];
}

int ScancodeFromKeyName(const std::string& name) {
  if (name.empty()) return 0;
  return SDL_GetScancodeFromName(name.c_str());
}

// SDL knows "Left Shift" but no plain "Shift", so the names of the pairs are tried before SDL is
// asked.
int VkFromKeyName(const std::string& name) {
  // The names KeyNameOfVk gives the pairs of keys.
  for (const auto& [pair, vk] : {std::pair{"Shift", int(kVkShift)}, {"Ctrl", int(kVkControl)}, {"Alt", int(kVkMenu)}})
    if (SDL_strcasecmp(name.c_str(), pair) == 0) return vk;
  return VkFromScancode(ScancodeFromKeyName(name));
}

std::string KeyNameOfVk(int vk) {
  switch (vk) {
    // Both keys of a pair give the one code: the name says so.
    case kVkShift: return "Shift";
    case kVkControl: return "Ctrl";
    case kVkMenu: return "Alt";
    default: break;
  }
  const auto& places = ScancodesOfVk(vk);
  if (places.empty()) return {};
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(places.front()));
}

namespace {
// Indexed by TPadButton, so the order must follow that enum. The cross numbers, from 16 up, lie
// past the end and have no name.
constexpr const char* kPadNames[kPadButtonCount] = {"A",     "B",     "X",         "Y",          "LeftShoulder", "RightShoulder",
                                                    "Back",  "Start", "LeftStick", "RightStick", "Guide"};
}

std::string PadButtonName(int pad) { return pad >= 0 && pad < kPadButtonCount ? kPadNames[pad] : ""; }

int PadButtonFromName(const std::string& name) {
  for (int pad = 0; pad < kPadButtonCount; ++pad) {
    const std::string n = kPadNames[pad];
    // The sizes are compared first because std::equal reads as many characters of `name` as `n`
    // has.
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return pad;
  }
  return -1;
}

// Two passes are needed: whether any letter may move depends on the layout typing all 26, which is
// known only after every key has been asked. An empty layout gives 0 for each key, so no letter
// moves.
std::array<uint8_t, kScancodeCount> VkTableForLayout(const TKeyLayout& layout) {
  std::array<int, kScancodeCount> keys{};
  std::bitset<26> letters;
  for (int sc = 0; sc < kScancodeCount; ++sc) {
    keys[sc] = layout ? layout(sc) : 0;
    if (keys[sc] >= 'a' && keys[sc] <= 'z') letters.set(size_t(keys[sc] - 'a'));
  }
  const bool latin = letters.all();
  std::array<uint8_t, kScancodeCount> table{};
  for (int sc = 0; sc < kScancodeCount; ++sc) {
    const int placed = VkFromScancode(sc);
    const bool letterPlace = placed >= 'A' && placed <= 'Z';
    int vk = placed;
    // On a French layout the key at Q's place types 'a' and gets 65. The key at M's place types a
    // comma there and gets 0, while the key that types 'm' gets 77 although its own place is no
    // letter. Without the 0, two keys would give M.
    if (latin && keys[sc] >= 'a' && keys[sc] <= 'z')
      vk = 'A' + (keys[sc] - 'a');
    else if (latin && letterPlace)
      vk = 0;
    table[size_t(sc)] = uint8_t(vk);
  }
  return table;
}

int VkWithoutNumLock(int vk) {
  // Numeric pad 0 to 9, then the decimal point.
  static constexpr int kNavigation[10] = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
  // Keypad 1 is code 97, so entry 1 gives 35, End; keypad 5 is 101 and gives 12, Clear.
  if (vk >= 96 && vk <= 105) return kNavigation[vk - 96];
  if (vk == 110) return 46;
  return vk;
}

TScriptedKeySource::TScriptedKeySource(std::vector<TPress> presses) : presses_(std::move(presses)) {}

// One bad line rejects the whole script, as BadScript always throws. The presses keep the order of
// the file, and nothing requires their frames to ascend.
std::vector<TScriptedKeySource::TPress> TScriptedKeySource::Parse(const std::string& text,
                                                                  const std::string& origin) {
  // A run's frame count is an int; holds past it mean "to the end".
  constexpr int kMaxFrame = 1 << 30;
  std::vector<TPress> out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    TPress p;
    if (!ParseInt(w[0], p.Frame) || p.Frame < 1 || p.Frame > kMaxFrame) BadScript(origin, lineNo, "frame must be a number from 1");
    if (w.size() < 2) BadScript(origin, lineNo, "a key name is missing");
    // Key names may hold spaces ("Left Alt", "Keypad 2"): the whole rest is
    // tried first, then the rest without a trailing hold count.
    auto join = [&](size_t end) {
      std::string s = w[1];
      for (size_t i = 2; i < end; ++i) s += " " + w[i];
      return s;
    };
    // "10 Keypad 2" is a key as a whole, so the 2 is no hold count. "10 Left Alt 5" is not, so 5
    // becomes the hold and "Left Alt" is looked up again, giving 18.
    p.Vk = VkFromKeyName(join(w.size()));
    if (p.Vk == 0 && w.size() >= 3) {
      if (!ParseInt(w.back(), p.Hold) || p.Hold < 1 || p.Hold > kMaxFrame)
        BadScript(origin, lineNo, "hold must be a number from 1");
      p.Vk = VkFromKeyName(join(w.size() - 1));
    }
    if (p.Vk == 0) BadScript(origin, lineNo, "unknown key name");
    out.push_back(p);
  }
  return out;
}

std::vector<TScriptedKeySource::TPress> TScriptedKeySource::LoadFile(const std::string& path) {
  // A folder opens as a stream here and reads as an empty script: the run
  // would go on without any of the input asked for.
  std::error_code ec;
  std::ifstream f(path, std::ios::binary);
  if (!f || std::filesystem::is_directory(path, ec)) throw EVskError("Cannot read the input script", path);
  std::ostringstream s;
  s << f.rdbuf();
  return Parse(s.str(), path);
}

// The press covers Frame up to but not including Frame + Hold: frame 5 with hold 2 is down at 5
// and 6 and up at 7.
bool TScriptedKeySource::HeldAt(int vk, int64_t frame) const {
  for (const auto& p : presses_) {
    if (p.Vk == vk && frame >= p.Frame && frame - p.Frame < p.Hold) return true;
  }
  return false;
}

// Runs on the sampler's thread, which is why frame_ is atomic; presses_ is left alone after
// construction. Every Vk must be below 256, or the bitset throws. Parse gives only codes from the
// table, but presses passed in by hand must keep to this too.
void TScriptedKeySource::Sample(TKeySample& out) {
  out.Down.reset();
  out.Active = true;
  for (const auto& p : presses_) {
    if (frame_ >= p.Frame && frame_ - p.Frame < p.Hold) out.Down.set(p.Vk);
  }
}

bool TScriptedKeySource::KeyHeld(int vk) { return HeldAt(vk, frame_); }

void TScriptedKeySource::BeginFrame(int64_t frame) {
  frame_ = frame;
  keyDowns_.clear();
  // A press that begins while another press still holds the key makes no new event. With frame 5
  // hold 3 and a second press at 7, only frame 5 reports a key-down. Presses of a frame number
  // that is skipped are not reported either, as the match is exact.
  for (const auto& p : presses_) {
    if (p.Frame == frame && !HeldAt(p.Vk, frame - 1)) keyDowns_.push_back(p.Vk);
  }
}

void TMergedKeySource::Sample(TKeySample& out) {
  // The second source needs a sample of its own: Sample clears `Down` first, so sharing `out`
  // would lose the first source's keys.
  TKeySample other;
  first_->Sample(out);
  second_->Sample(other);
  out.Down |= other.Down;
  // In the background nothing counts, scripted or not.
  out.Active = out.Active && other.Active;
}

// Leaves the list empty, so a second call in the same frame delivers nothing twice.
std::vector<int> TScriptedKeySource::TakeKeyDowns() { return std::exchange(keyDowns_, {}); }

}  // namespace vsk
