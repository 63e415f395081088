#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Keys.h"
#include "platform/KeysSdl.h"

namespace vsk {
namespace {

int Place(const std::string& name) {
  const int sc = ScancodeFromKeyName(name);
  EXPECT_NE(sc, 0) << name;
  return sc;
}

// A layout stand-in: a US keyboard's letters and digits in their places,
// with the given places typing something else.
TKeyLayout Layout(const std::map<std::string, int>& changes) {
  std::map<int, int> bySc;
  for (char c = 'a'; c <= 'z'; ++c) bySc[Place(std::string(1, c))] = c;
  for (char c = '0'; c <= '9'; ++c) bySc[Place(std::string(1, c))] = c;
  bySc[Place(";")] = ';';
  bySc[Place(",")] = ',';
  for (const auto& [name, key] : changes) bySc[Place(name)] = key;
  return [bySc](int sc) {
    auto it = bySc.find(sc);
    return it == bySc.end() ? 0 : it->second;
  };
}

// Letters follow what the layout types on a key; everything else, the digit
// row too, goes by the key's place.
TEST(KeyLayout, LettersFollowTheLayoutOtherKeysTheirPlace) {
  const TKeyLayout us = Layout({});
  const TKeyLayout german = Layout({{"Y", 'z'}, {"Z", 'y'}});
  // The French digit row types signs without Shift.
  const TKeyLayout french = Layout({{"A", 'q'}, {"Q", 'a'}, {"Z", 'w'}, {"W", 'z'}, {"M", ','}, {";", 'm'},
                                    {"1", '&'}, {"2", 0xE9}, {"3", '"'}, {"0", 0xE0}});
  std::map<std::string, int> cyrillic;
  for (char c = 'A'; c <= 'Z'; ++c) cyrillic[std::string(1, c)] = 0x430 + (c - 'A');
  const TKeyLayout russian = Layout(cyrillic);
  struct Case {
    const char* layout;
    const TKeyLayout* keys;
    const char* place;
    int vk;
  } cases[] = {
      {"US", &us, "Z", 'Z'},
      {"US", &us, "X", 'X'},
      {"US", &us, "Return", kVkReturn},
      {"German", &german, "Y", 'Z'},  // Decision sits on the key marked Z
      {"German", &german, "Z", 'Y'},
      {"German", &german, "X", 'X'},
      {"French", &french, "W", 'Z'},
      {"French", &french, "Z", 'W'},
      {"French", &french, "Q", 'A'},
      {"French", &french, ";", 'M'},
      {"French", &french, "M", 0},  // the comma's key gives no letter
      {"French", &french, "1", '1'},
      {"French", &french, "2", '2'},
      {"French", &french, "0", '0'},
      {"French", &french, "Space", 32},
      {"French", &french, "Escape", kVkEscape},
      {"French", &french, "Up", 38},
      {"French", &french, "Keypad 0", 96},
      {"Russian", &russian, "Z", 'Z'},  // no Latin letters: letters by place
      {"Russian", &russian, "J", 'J'},
      {"Russian", &russian, "2", '2'},
  };
  std::map<const TKeyLayout*, std::array<uint8_t, kScancodeCount>> tables;
  for (const Case& c : cases) {
    if (!tables.count(c.keys)) tables[c.keys] = VkTableForLayout(*c.keys);
    EXPECT_EQ(tables[c.keys][size_t(Place(c.place))], c.vk) << c.layout << " " << c.place;
  }
  // No letter is given by two keys.
  for (const auto& [layout, table] : tables) {
    std::map<int, int> count;
    for (uint8_t vk : table)
      if (vk >= 'A' && vk <= 'Z') ++count[vk];
    EXPECT_EQ(count.size(), 26u);
    for (const auto& [vk, n] : count) EXPECT_EQ(n, 1) << char(vk);
  }
}

// With NumLock on the numeric pad gives digits and the decimal point; with
// it off, the codes of the keys printed beside them.
TEST(KeyLayout, TheNumericPadFollowsNumLock) {
  struct Case {
    const char* place;
    int on, off;
  } cases[] = {
      {"Keypad 0", 96, 45},  {"Keypad 1", 97, 35},  {"Keypad 2", 98, 40},   {"Keypad 3", 99, 34},
      {"Keypad 4", 100, 37}, {"Keypad 5", 101, 12}, {"Keypad 6", 102, 39},  {"Keypad 7", 103, 36},
      {"Keypad 8", 104, 38}, {"Keypad 9", 105, 33}, {"Keypad .", 110, 46},  {"Keypad +", 107, 107},
      {"Keypad -", 109, 109}, {"Keypad *", 106, 106}, {"Keypad /", 111, 111}, {"Keypad Enter", 13, 13},
      {"2", 50, 50},         {"Down", 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const int vk = VkFromKeyName(c.place);
    EXPECT_EQ(vk, c.on);
    EXPECT_EQ(VkWithoutNumLock(vk), c.off);
  }
}

// The keyboard source hands the sampler the codes of the user's layout and
// of the NumLock state, and looks held keys up the same way.
TEST(KeyLayout, TheKeyboardSourceReadsKeysThroughTheLayoutAndNumLock) {
  TSdlKeySource keys;
  TKeySample sample;
  auto sampled = [&](const std::string& place) {
    keys.OnKey(Place(place), true);
    keys.Sample(sample);
    const std::bitset<256> down = sample.Down;
    keys.OnKey(Place(place), false);
    keys.Sample(sample);
    return down;
  };
  EXPECT_TRUE(sampled("Z").test('Z'));  // before a layout is read: places
  keys.SetLayout(Layout({{"Y", 'z'}, {"Z", 'y'}}));
  std::bitset<256> down = sampled("Y");
  EXPECT_TRUE(down.test('Z'));
  EXPECT_EQ(down.count(), 1u);
  EXPECT_TRUE(sampled("Z").test('Y'));
  keys.OnKey(Place("Y"), true);
  EXPECT_TRUE(keys.KeyHeld('Z'));
  EXPECT_FALSE(keys.KeyHeld('Y'));
  keys.OnKey(Place("Y"), false);

  EXPECT_TRUE(sampled("Keypad 2").test(98));
  keys.SetNumLock(false);
  down = sampled("Keypad 2");
  EXPECT_TRUE(down.test(40));
  EXPECT_FALSE(down.test(98));
  EXPECT_TRUE(sampled("Keypad .").test(46));
  keys.OnKey(Place("Keypad 8"), true);
  EXPECT_TRUE(keys.KeyHeld(38));
  EXPECT_FALSE(keys.KeyHeld(104));
  keys.OnKey(Place("Keypad 8"), false);
  keys.SetNumLock(true);
  EXPECT_TRUE(sampled("Keypad 5").test(101));
}

}  // namespace
}  // namespace vsk
