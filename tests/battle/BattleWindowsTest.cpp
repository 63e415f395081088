#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/CodeGlyphs.h"
#include "battle/LS_BattleWindows.h"
#include "common/VskError.h"
#include "graphics/GR_System.h"

namespace vsk {
namespace {

struct BattleWindows : ::testing::Test {
  TLcfSystemGraphic graphic;
  TWindowContext context;
  uint32_t keys = 0;
  void SetUp() override {
    graphic.System().FillRect(Bounds(0, 0, 64, 32), 5);
    context.Graphic = &graphic;
    // Reads `keys` at the moment of the call, so a test can press a key after its window has been
    // built.
    context.Repeated = [this] { return keys; };
    context.SceneId = [] { return 2; };
  }
};

TEST(BattleGauges, FillInTwentyFiveStepsWithoutDividingByZero) {
  struct Case {
    int64_t value, maximum;
    int fill;
  };
  // Fractions are cut off: 150000 of 300000 is 12.5 steps and gives 12. A maximum of 0 counts as
  // full for a positive value and as empty for 0. The last case needs 64-bit arithmetic, as 2^40
  // does not fit in 32 bits.
  const Case cases[] = {{0, 300000, 0},       {150000, 300000, 12}, {300000, 300000, 25}, {400000, 300000, 25},
                        {5, 0, 25},           {0, 0, 0},            {-3, 10, 0},          {9999, 9999, 25},
                        {1LL << 40, 1, 25}};
  for (const Case& c : cases) EXPECT_EQ(GaugeFill(c.value, c.maximum), c.fill) << c.value << "/" << c.maximum;
}

TEST_F(BattleWindows, StatusWindowStandsWhereItsLayoutPutsIt) {
  struct Case {
    int layout;
    bool fighting;
    int x, width, gaugeX;
  };
  const Case cases[] = {{blTraditional, false, 104, 216, 104 + 176}, {blAlternative, false, 76, 244, 76 + 212},
                        {blAlternative, true, 0, 244, 212},          {blGauge, true, 0, 244, 8 + 40},
                        {7, false, 104, 216, 104 + 176}};  // an unknown layout reads as traditional
  for (const Case& c : cases) {
    TLcfBattleStatusWindow w(context);
    TBattleStatusRow aren, lysa;
    aren.Name = "Aren";
    aren.MaxHp = 50;
    aren.Gauge = 150000;
    lysa.Name = "Lysa";
    w.SetRows({aren, lysa});
    w.Layout(c.layout, c.fighting);
    EXPECT_EQ(w.X, c.x) << c.layout;
    EXPECT_EQ(w.Y, 160);
    EXPECT_EQ(w.Width, c.width) << c.layout;
    EXPECT_EQ(w.ItemCount, 2);
    EXPECT_EQ(w.GaugePosition(0).first, c.gaugeX) << c.layout;
    TKivrelBoard board(320, 240);
    w.Draw(board);  // gauges of both members, no crash at any layout
  }
}

TEST_F(BattleWindows, GaugeLayoutDrawsEachMembersFaceInItsColumn) {
  TKivrelSheet face;
  face.SetSize(48, 48);
  face.SetPaletteEntry(7, 255, 0, 255);
  face.FillRect(face.BoundsRect(), 7);
  face.UpdatePalette();
  TKivrelSheet empty;  // a member without a face
  struct Case {
    int layout;
    size_t members;
    bool drawn;
  } cases[] = {{blGauge, 2, true}, {blGauge, 4, true}, {blAlternative, 2, false}};
  for (const Case& c : cases) {
    TLcfBattleStatusWindow w(context);
    std::vector<TBattleStatusRow> rows(c.members);
    for (TBattleStatusRow& r : rows) r.Face = &face;
    rows[1].Face = &empty;
    w.SetRows(rows);
    w.Layout(c.layout, true);
    TKivrelBoard board(320, 240);
    board.Clear();
    w.Draw(board);
    // A pixel in the face's upper half, clear of the numbers and gauges.
    const int right = w.X + w.ColumnOf(0) + w.ItemWidth - 4;
    const uint16_t colour = face.HiColorPalette[7];
    EXPECT_EQ(board.Pixel(right, w.Y + 10) == colour, c.drawn) << c.layout << " " << c.members;
    EXPECT_NE(board.Pixel(w.X + w.ColumnOf(1) + w.ItemWidth - 4, w.Y + 10), colour) << "no face, none drawn";
    if (c.layout == blGauge) {
      // Every member's column lies within the window.
      EXPECT_LE(w.ColumnOf(int(c.members) - 1) + w.ItemWidth, w.Width - 8) << c.members;
      EXPECT_EQ(board.Pixel(w.X + w.ColumnOf(int(c.members) - 1) + w.ItemWidth - 4, w.Y + 10) == colour,
                c.members != 2)
          << c.members;
    }
  }
}

// Rows handed over again and again while the gauges fill: the window shows
// what a window laid out afresh with the new rows shows, and a moving gauge
// alone leaves the window's picture (and its cursor) as it was.
// A system graphic of many colours with glyphs of their own: whatever a
// window draws (text, a cursor) shows in its pixels.
struct TPatternedWindows {
  test::TCodeGlyphs glyphs;
  TLcfSystemGraphic graphic{&glyphs};
  TWindowContext context;
  TPatternedWindows() {
    TKivrelSheet& system = graphic.System();
    for (int y = 0; y < system.Height(); ++y)
      for (int x = 0; x < system.Width(); ++x) system.ScanLine(y)[x] = uint8_t(1 + (x * 3 + y) % 200);
    context.Graphic = &graphic;
    context.SceneId = [] { return 2; };
  }
};

std::vector<uint8_t> Pixels(const TKivrelSheet& s) {
  return std::vector<uint8_t>(s.Pixels(), s.Pixels() + s.Width() * s.Height());
}

TEST(BattleStatusWindow, RedrawsOnlyWhatChanged) {
  TPatternedWindows windows;
  TWindowContext& context = windows.context;
  auto rowsWith = [](int32_t hp, int32_t gauge, std::string state) {
    std::vector<TBattleStatusRow> rows(3);
    const char* names[] = {"Aren", "Lysa", "Moro"};
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].Name = names[i];
      rows[i].State = "Normal";
      rows[i].Hp = 30 + int32_t(i);
      rows[i].MaxHp = 50;
      rows[i].Mp = 7;
      rows[i].MaxMp = 9;
      rows[i].Gauge = gauge * int32_t(i + 1);
    }
    rows[0].Hp = hp;
    rows[2].State = std::move(state);
    return rows;
  };
  for (const int layout : {int(blTraditional), int(blAlternative), int(blGauge)}) {
    SCOPED_TRACE(layout);
    // The gauge layout keeps its members on one line, the cursor's too, so
    // its cursor is left out there.
    const bool cursor = layout != blGauge;
    auto open = [&](TLcfBattleStatusWindow& w, const std::vector<TBattleStatusRow>& rows) {
      w.SetRows(rows);
      w.Layout(layout, true);
      if (cursor) {
        w.SetCursor(1);
        w.SetCursorShown(true);
      }
    };
    TLcfBattleStatusWindow w(context);
    open(w, rowsWith(30, 1000, "Normal"));
    const std::vector<uint8_t> before = Pixels(w.WindowSheet);
    for (int32_t g = 2; g < 6; ++g) {
      w.SetRows(rowsWith(30, 1000 * g, "Normal"));
      EXPECT_EQ(Pixels(w.WindowSheet), before);
      EXPECT_EQ(w.Rows()[1].Gauge, 2000 * g);
    }
    const struct {
      int32_t hp;
      const char* state;
    } steps[] = {{9, "Normal"}, {9, "Poison"}, {123, "Blind"}, {123, "Blind"}};
    for (const auto& step : steps) {
      w.SetRows(rowsWith(step.hp, 7000, step.state));
      TLcfBattleStatusWindow fresh(context);
      open(fresh, rowsWith(step.hp, 7000, step.state));
      EXPECT_EQ(Pixels(w.WindowSheet), Pixels(fresh.WindowSheet)) << step.hp << " " << step.state;
    }
    EXPECT_NE(Pixels(w.WindowSheet), before);
    // A member more or less lays everything out again.
    auto four = rowsWith(5, 0, "Normal");
    four.push_back(four[0]);
    w.SetRows(four);
    EXPECT_EQ(w.ItemCount, 4);
  }
}

TEST_F(BattleWindows, MonsterWindowFollowsItsMonsterWhenTheListChanges) {
  TLcfBattleMonsterWindow w(context);
  // The number beside each name is its place in the troop, not in the list: the third entry is
  // troop member 3.
  w.Open(blTraditional, {{"Slime", 0}, {"Bat", 1}, {"Slime", 3}});
  EXPECT_EQ(w.Y, 160);
  w.SetCursor(2);
  EXPECT_EQ(w.SelectedTroopIndex(), 3);
  // The selection is kept by troop index, so the cursor goes from the third entry to the second.
  // Once the selected monster is gone it falls back to one still listed, and an empty list gives
  // -1.
  w.SetMonsters({{"Bat", 1}, {"Slime", 3}});  // the first one died
  EXPECT_EQ(w.SelectedTroopIndex(), 3);
  w.SetMonsters({{"Bat", 1}});  // and then the selected one
  EXPECT_EQ(w.SelectedTroopIndex(), 1);
  w.SetMonsters({});
  EXPECT_EQ(w.SelectedTroopIndex(), -1);

  TLcfBattleMonsterWindow hidden(context);
  hidden.Open(blGauge, {{"Slime", 0}});
  EXPECT_EQ(hidden.Y, 256);  // below the screen: only its cursor is used
}

TEST(BattleMonsterWindow, CursorStaysDrawnWhileTheListIsKeptUpToDate) {
  // The scene hands the list its living monsters at every frame of a target
  // choice: the name aimed at keeps its cursor, whether the list changed or
  // not.
  TPatternedWindows windows;
  TWindowContext& context = windows.context;
  const std::vector<TBattleMonsterEntry> three = {{"Slime", 0}, {"Bat", 1}, {"Slime", 3}};
  struct Case {
    const char* name;
    std::vector<TBattleMonsterEntry> list;
    int cursor;  // where the cursor is then
  } cases[] = {
      {"the same monsters", three, 1},
      {"the first one died", {{"Bat", 1}, {"Slime", 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfBattleMonsterWindow w(context);
    w.Open(blTraditional, three);
    w.SetCursor(1);
    w.SetInputEnabled(true);
    w.SetMonsters(c.list);
    TLcfBattleMonsterWindow fresh(context);
    fresh.Open(blTraditional, c.list);
    fresh.SetCursor(c.cursor);
    const std::vector<uint8_t> withoutCursor = Pixels(fresh.WindowSheet);
    fresh.SetInputEnabled(true);
    ASSERT_NE(Pixels(fresh.WindowSheet), withoutCursor);
    EXPECT_EQ(Pixels(w.WindowSheet), Pixels(fresh.WindowSheet));
  }
}

TEST_F(BattleWindows, MessageWindowTakesFourLinesAndNoOther) {
  TLcfBattleMessageWindow w(context);
  w.Open();
  EXPECT_EQ(w.Width, 320);
  EXPECT_EQ(w.Height, 32);
  w.SetLine(0, "Slime attacks!");
  w.SetLine(3, "last");
  EXPECT_EQ(w.Line(0), "Slime attacks!");
  EXPECT_THROW(w.SetLine(4, "x"), EAssertionFailed);
  EXPECT_THROW(w.SetLine(-1, "x"), EAssertionFailed);
  w.ShowStates({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}});
  w.Open();
  EXPECT_EQ(w.Line(0), "");
}

// A line of the player's own (the double attack's) is UTF-8 and reaches the
// font by code point; the game's lines stay bytes of its page.
TEST(BattleMessageWindow, OwnLinesAreDrawnByCodePoint) {
  struct TRecorder : IGlyphRenderer {
    std::vector<std::string> chars;
    std::vector<char32_t> codes;
    bool IsLeadByte(uint8_t) const override { return false; }
    void SetFontName(const std::string&) override {}
    void RenderChar(std::string_view c, TGlyphCell&) override { chars.emplace_back(c); }
    bool RenderCode(char32_t code, TGlyphCell&) override {
      codes.push_back(code);
      return true;
    }
  } glyphs;
  TLcfSystemGraphic graphic{&glyphs};
  TWindowContext context;
  context.Graphic = &graphic;
  context.SceneId = [] { return 2; };
  TLcfBattleMessageWindow w(context);
  w.Open();
  w.SetLine(0, "\xE4\xBA\x8C", true);  // 二
  EXPECT_EQ(glyphs.codes, std::vector<char32_t>{0x4E8C});
  EXPECT_TRUE(glyphs.chars.empty());
  glyphs.codes.clear();
  w.Open();  // a fresh window: the next line is the game's again
  w.SetLine(0, "\xE4");
  EXPECT_TRUE(glyphs.codes.empty());
  EXPECT_EQ(glyphs.chars, std::vector<std::string>{"\xE4"});
}

TEST_F(BattleWindows, CommandWindowReportsTheCommandUnderTheCursor) {
  TLcfCommandWindow2 w(context);
  // The ids differ from the positions, so the checks below can tell them apart.
  w.Open(28, 160, 76, 80, {{"Attack", true, 1}, {"Run", false, 5}, {"Row", true, 0}}, false);
  w.SetInputEnabled(true);
  ASSERT_NE(w.Selected(), nullptr);
  EXPECT_EQ(w.Selected()->Id, 1);
  keys = kWindowDown;
  w.Update();
  EXPECT_EQ(w.Selected()->Id, 5);
  // The cursor also stops on a disabled command, so whoever uses the selection has to look at
  // `Enabled` as well.
  EXPECT_FALSE(w.Selected()->Enabled);
  TLcfCommandWindow2 empty(context);
  empty.Open(0, 0, 76, 80, {}, false);
  // With no commands there is nothing to point at: test the result for null before reading it.
  EXPECT_EQ(empty.Selected(), nullptr);
}

}  // namespace
}  // namespace vsk
