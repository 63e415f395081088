#include "Scripts.h"

#include <string>
#include <vector>

#include "MapPlans.h"

namespace demo {
namespace {

using namespace vsk;

// Event command codes of these scripts.
enum : int32_t {
  kEnd = 0,
  kBlockEnd = 10,
  kMessage = 10110,
  kMessageLine = 20110,
  kFace = 10130,
  kChoices = 10140,
  kChoice = 20140,
  kNumber = 10150,
  kSwitch = 10210,
  kVariable = 10220,
  kGold = 10310,
  kInn = 10730,
  kInnStayed = 20730,
  kInnLeft = 20731,
  kTeleport = 10810,
  kTint = 11030,
  kShake = 11050,
  kWeather = 11070,
  kShowPicture = 11110,
  kErasePicture = 11130,
  kMapAnimation = 11210,
  kPlayMusic = 11510,
  kPlaySound = 11550,
  kPlayMovie = 11560,
  kSaveScreen = 11910,
};

// The seer's portrait in the faces' sheet, after the people's and the dog's.
constexpr int32_t kSeerFace = 8;

// The barrel's switch ("Barrel opened").
constexpr int32_t kBarrelSwitch = 5;
// The dice cup's variables: the cell of the die's picture (0..5) and the
// face it shows (1..6).
constexpr int32_t kDieCellVariable = 4;
constexpr int32_t kDieFaceVariable = 5;
// Set by nothing in the game itself: a test play turns it on from the debug
// screen, and the lamplighter steps onto the square.
constexpr int32_t kLanternSwitch = 2;

struct TScript {
  TLcfEventScriptList list;
  TScript& operator()(int32_t code, int32_t indent, std::vector<int32_t> params = {}, std::string text = {}) {
    list.Append(TLcfEventScriptLine{code, indent, std::move(text), std::move(params)});
    return *this;
  }
  TScript& Say(int32_t indent, std::vector<std::string> lines) {
    for (size_t i = 0; i < lines.size(); ++i) (*this)(i == 0 ? kMessage : kMessageLine, indent, {}, lines[i]);
    return *this;
  }
  TLcfEventScriptList Done() {
    (*this)(kEnd, 0);
    return list;
  }
};

TLcfEventPageItem& AddPerson(TLcfMap& map, const std::string& name, int x, int y, int charIndex, int direction,
                             const std::string& charSet = "People") {
  TLcfEventItem& ev = *map.events.Get(map.events.LastId() + 1);
  ev.name = name;
  ev.x = x;
  ev.y = y;
  TLcfEventPageItem& p = *ev.pages.Get(1);
  p.graphicName = charIndex >= 0 ? charSet : "";
  p.graphicIndex = charIndex >= 0 ? charIndex : 0;
  p.direction = uint8_t(direction);
  p.layer = 1;
  return p;
}

// The seer tells the prophecy: a face, coloured names, a choice, a number
// to guess, the lantern picture over a darkened screen in falling snow, a
// shake, other music, and at the end a walk into the cottage.
TLcfEventScriptList SeerScript() {
  TScript s;
  s(kFace, 0, {kSeerFace, 0, 0}, "Faces");
  s.Say(0, {"\\C[2]Seer Ilsa\\C[0]: The stars spoke of you,", "\\C[3]\\N[1]\\C[0]. Will you hear them?"});
  s(kChoices, 0, {2});
  s(kChoice, 0, {0}, "Tell me.");
  s(kPlayMusic, 1, {1000, 100, 100, 50}, "Lanterns");
  s(kTint, 1, {40, 40, 100, 60, 10, 1});
  s(kShowPicture, 1, {1, 0, 160, 88, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0, 0}, "Prophecy");
  s(kWeather, 1, {2, 1});
  s.Say(1, {"A lantern for every hearth...", "and one of them lost in the hills."});
  s(kShake, 1, {4, 6, 8, 1});
  s.Say(1, {"How many lanterns still burn?"});
  s(kNumber, 1, {1, 3});
  s.Say(1, {"\\V[3], you say? The stars say \\C[4]seven\\C[0].", "Go and rest; the road starts at dawn."});
  s(kErasePicture, 1, {1});
  s(kWeather, 1, {0, 0});
  s(kTint, 1, {100, 100, 100, 100, 10, 1});
  s(kPlayMusic, 1, {0, 100, 100, 50}, "Elmbrook");
  s(kPlaySound, 1, {90, 100, 50}, "Door");
  s(kTeleport, 1, {kMapHouse, 9, 12, 1});
  s(kChoice, 0, {1}, "Not now.");
  s.Say(1, {"Then walk in the light, friend."});
  // She shows the lanterns all the same, in a small window over the square.
  s(kPlayMovie, 1, {0, 80, 48, 160, 120}, "Lanterns");
  s(kBlockEnd, 0);
  s(kFace, 0, {0, 0, 0});
  return s.Done();
}

TLcfEventScriptList InnScript() {
  TScript s;
  s(kInn, 0, {0, 10});
  s(kInnStayed, 0);
  s.Say(1, {"Good morning! You look rested."});
  s(kInnLeft, 0);
  s.Say(1, {"Come back when you are tired."});
  s(kBlockEnd, 0);
  return s.Done();
}

TLcfEventScriptList DiaryScript() {
  TScript s;
  s.Say(0, {"A diary lies open on the table.", "Write your journey in it?"});
  s(kChoices, 0, {2});
  s(kChoice, 0, {0}, "Write");
  s(kSaveScreen, 1);
  s(kChoice, 0, {1}, "Leave it");
  s(kBlockEnd, 0);
  return s.Done();
}

// The dice cup on the stool rolls a die: one cell of a picture of its six
// faces, chosen by a variable, as newer editor versions write it (a show
// picture line of 30 values).
TLcfEventScriptList DiceScript() {
  TScript s;
  s(kVariable, 0, {0, kDieCellVariable, 0, 0, 3, 0, 5});
  s(kVariable, 0, {0, kDieFaceVariable, 0, 0, 1, kDieCellVariable});
  s(kVariable, 0, {0, kDieFaceVariable, 0, 1, 0, 1});
  std::vector<int32_t> show{2, 0, 160, 88, 0, 200, 0, 1, 100, 100, 100, 100, 0, 0, 0};
  show.resize(30, 0);
  show[22] = 3;  // columns
  show[23] = 2;  // rows
  show[24] = 1;  // the cell is the value of a variable...
  show[25] = kDieCellVariable;
  s(kShowPicture, 0, show, "Dice");
  s.Say(0, {"You shake the cup and roll...", "\\C[6]\\V[5]\\C[0]!"});
  s(kErasePicture, 0, {2});
  return s.Done();
}

void AddTown(TLcfMap& map) {
  TLcfEventPageItem& seer = AddPerson(map, "Seer Ilsa", 16, 15, 0, 0, "Visitors");
  seer.SetScript(SeerScript());
  // Nobody stands here until the lantern is found.
  TLcfEventItem& post = *map.events.Get(map.events.LastId() + 1);
  post.name = "Lamplighter";
  post.x = 18;
  post.y = 15;
  post.pages.Get(1)->layer = 0;
  TLcfEventPageItem& lit = *post.pages.Get(2);
  lit.graphicName = "People";
  lit.graphicIndex = 5;
  lit.layer = 1;
  lit.condition.flags = TLcfEventCondition::kSwitchA;
  lit.condition.switchA = kLanternSwitch;
  TScript say;
  say.Say(0, {"The lantern! Now I can light", "the square again."});
  lit.SetScript(say.Done());
}

void AddCottage(TLcfMap& map) {
  AddPerson(map, "Lodger Fenn", 6, 5, 1, 3, "Visitors").SetScript(InnScript());
  // The barrel in the corner hides gold once.
  const int32_t bx = 15, by = 9;
  const int32_t tile = map.upperLayer.Tile(bx, by);
  TLcfEventItem& barrel = *map.events.Get(map.events.LastId() + 1);
  barrel.name = "Old barrel";
  barrel.x = bx;
  barrel.y = by;
  for (int page = 1; page <= 2; ++page) {
    TLcfEventPageItem& p = *barrel.pages.Get(page);
    p.graphicIndex = tile >= 10000 ? tile - 10000 : 0;
    p.layer = 1;
    TScript s;
    if (page == 1) {
      // A spark over the barrel as the lid comes off.
      s(kMapAnimation, 0, {2, 10005, 1, 0});
      s.Say(0, {"Under the lid of the old barrel:", "\\C[6]50 G\\C[0]!"});
      s(kGold, 0, {0, 0, 50});
      s(kSwitch, 0, {0, kBarrelSwitch, 0, 0});
    } else {
      p.condition.flags = TLcfEventCondition::kSwitchA;
      p.condition.switchA = kBarrelSwitch;
      s.Say(0, {"The barrel is empty now."});
    }
    p.SetScript(s.Done());
  }
  TLcfEventPageItem& diary = AddPerson(map, "Diary", 10, 8, -1, 2);
  diary.SetScript(DiaryScript());
  TLcfEventPageItem& dice = AddPerson(map, "Dice cup", 13, 5, -1, 2);
  dice.SetScript(DiceScript());
}

}  // namespace

void AddScriptedEvents(int mapId, TLcfMap& map) {
  if (mapId == kMapTown) AddTown(map);
  if (mapId == kMapHouse) AddCottage(map);
}

TCanvas DrawDice() {
  TCanvas c(96, 64);
  const TRgb body = Rgb(248, 244, 232), edge = Rgb(168, 152, 128), pip = Rgb(40, 32, 48), red = Rgb(200, 40, 40);
  // Pips of a face on a 3 by 3 grid, row by row.
  static const char* const kFaces[6] = {"....x....", "x.......x", "x...x...x", "x.x...x.x", "x.x.x.x.x", "x.xx.xx.x"};
  for (int f = 0; f < 6; ++f) {
    const int x0 = f % 3 * 32, y0 = f / 3 * 32;
    c.FillRect(x0 + 3, y0 + 2, 26, 28, body);
    c.FillRect(x0 + 2, y0 + 3, 28, 26, body);
    c.Frame(x0 + 2, y0 + 3, 28, 26, edge);
    c.HLine(x0 + 3, x0 + 28, y0 + 2, edge);
    c.HLine(x0 + 3, x0 + 28, y0 + 29, edge);
    for (int p = 0; p < 9; ++p) {
      if (kFaces[f][p] != 'x') continue;
      const int px = x0 + 8 + p % 3 * 8, py = y0 + 8 + p / 3 * 8;
      c.FillCircle(px, py, f == 0 ? 4 : 2, f == 0 ? red : pip);
    }
  }
  return c;
}

TCanvas DrawProphecy() {
  TCanvas c(96, 96);
  const TRgb glow = Rgb(248, 216, 120), flame = Rgb(248, 168, 48), metal = Rgb(72, 64, 56);
  c.FillCircle(48, 48, 30, Rgb(40, 40, 88));
  c.FillCircle(48, 48, 24, Rgb(64, 64, 128));
  // Twelve stars around the lantern, one every 30 degrees.
  static const int kCos[12] = {100, 87, 50, 0, -50, -87, -100, -87, -50, 0, 50, 87};
  for (int i = 0; i < 12; ++i) {
    const int x = 48 + kCos[i] * 40 / 100, y = 48 + kCos[(i + 9) % 12] * 40 / 100;
    c.Plot(x, y, Rgb(255, 255, 255));
    for (int d = -1; d <= 1; d += 2) {
      c.Plot(x + d, y, Rgb(200, 200, 255));
      c.Plot(x, y + d, Rgb(200, 200, 255));
    }
  }
  // The lantern: a cap, a glass with its flame, a base.
  c.FillRect(40, 26, 16, 4, metal);
  c.FillRect(44, 22, 8, 4, metal);
  c.FillRect(38, 30, 20, 30, glow);
  c.Frame(38, 30, 20, 30, metal);
  c.FillEllipse(48, 46, 4, 8, flame);
  c.FillEllipse(48, 48, 2, 4, Rgb(255, 248, 200));
  c.FillRect(36, 60, 24, 5, metal);
  return c;
}

}  // namespace demo
