/*
 * Checks the table of name characters, the rule for deleting from a name, and the name entry scene
 * itself. The table and deletion tests call plain functions with cases from a list. The scene
 * tests go through a fixture that opens the scene for an actor, feeds it one key per frame, and
 * then reads the cursor, the name so far, the sounds and System.Scene. Lengths are in bytes, so a
 * cell such as "$F" counts as two. Leaving the scene shows as System.Scene turning to kSceneField.
 */
#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "platform/Font.h"
#include "scenes/LS_Name.h"

namespace vsk::test {
namespace {

// Windows virtual-key codes. In the tests below Z confirms and Escape cancels.
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkZ = 90, kVkEscape = 27;

// Bytes 0x81..0x9f and 0xe0..0xfc lead a double-byte character.
class DoubleByteGlyphs : public IGlyphRenderer {
 public:
  bool IsLeadByte(uint8_t b) const override { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }
  void SetFontName(const std::string&) override {}
  void RenderChar(std::string_view, TGlyphCell&) override {}
};

TEST(NameCellTest, BothPagesInOneTable) {
  struct TCase {
    int page, row, column;
    std::string_view cell;
  };
  // A cell holding a space differs from an empty one: the cursor can rest on the space at row 8,
  // column 0, but skips the empty cell at row 8, column 7. The button texts sit in columns 6 and
  // 8, each followed by an empty cell. Rows and columns outside the table give an empty cell too.
  const TCase cases[] = {
      {0, 0, 0, "A"},      {0, 0, 5, "a"},      {0, 4, 4, "Y"},      {0, 5, 0, "Z"},      {0, 5, 1, " "},
      {0, 5, 5, "z"},      {0, 6, 4, "4"},      {0, 6, 5, "\xe9"},   {0, 7, 9, "\xee"},   {0, 8, 0, " "},
      {0, 8, 5, " "},      {0, 8, 6, "<Spec>"}, {0, 8, 7, ""},       {0, 8, 8, "< OK >"}, {0, 8, 9, ""},
      {1, 0, 0, "!"},      {1, 0, 5, "$F"},     {1, 1, 9, " "},      {1, 4, 2, "\""},     {1, 4, 6, "$Z"},
      {1, 4, 7, " "},      {1, 5, 1, "|"},      {1, 5, 3, "\\"},     {1, 5, 6, "$o"},     {1, 6, 0, "$s"},
      {1, 6, 9, "$r"},     {1, 7, 3, "$z"},     {1, 7, 5, "\xe2"},   {1, 8, 6, "<Norm>"}, {1, 8, 8, "< OK >"},
      {1, 8, 9, ""},       {0, 9, 0, ""},       {0, -1, 0, ""},      {1, 0, 10, ""},
      // Any page but 1 is the letters.
      {7, 0, 0, "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameCell(c.page, c.row, c.column), c.cell) << c.page << " " << c.row << " " << c.column;
}

TEST(NameCellTest, AccentedCellsAreEmptyOnADoubleByteCodePage) {
  // On such a code page a byte like 0xe9 would start a two-byte character, so it cannot stand
  // alone in a name. Plain letters and the "$" pairs stay.
  DoubleByteGlyphs glyphs;
  EXPECT_EQ(NameCell(0, 6, 5, &glyphs), "");
  EXPECT_EQ(NameCell(1, 7, 9, &glyphs), "");
  EXPECT_EQ(NameCell(0, 6, 4, &glyphs), "4");
  EXPECT_EQ(NameCell(1, 0, 5, &glyphs), "$F");
}

TEST(NameCancelTest, RemovesTwoBytesAndNeverSplitsACharacter) {
  DoubleByteGlyphs glyphs;
  struct TCase {
    std::string name;
    bool doubleByte;
    std::string after;
  };
  // A single byte stays, while "AB" goes down to nothing. The literal is split before "B" because
  // B is a hex digit and would otherwise be read as part of the escape \xa0.
  const TCase cases[] = {
      {"ABC", false, "A"}, {"A", false, "A"}, {"", false, ""},  {"AB", false, ""},
      {"$F", false, ""},   {"A$F", false, "A"},
      // "A", a double-byte character, "B": removing two bytes would leave
      // its lead byte alone.
      {"A\x82\xa0" "B", true, "A"}, {"A\x82\xa0", true, "A"}, {"AB\x82\xa0", true, "AB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameAfterCancel(c.name, c.doubleByte ? &glyphs : nullptr), c.after) << c.name;
}

struct NameScene : SaveGameFixture {
  TLcfNameScene& scene() { return static_cast<TLcfNameScene&>(*rt->Scenes[kSceneName]); }
  TLcfgPlayerItem& actor(int id) { return save->Actors.Lookup(id); }
  // System.Scene is set before the frame runs, so the frame can send it back to the field, as
  // happens for an actor the database lacks.
  void Open(int32_t actorId, int32_t page, bool show) {
    scene().Open(actorId, page, show);
    rt->System.Scene = kSceneName;
    Frame();
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  void Keys(std::initializer_list<int> vks) {
    for (int vk : vks) Frame(vk);
  }
  std::string Name() { return scene().NameWindow().Name(); }
  int Row() { return scene().InputWindow().Row(); }
  int Column() { return scene().InputWindow().Column(); }
  // Types cells by moving there from wherever the cursor is.
  void Type(int row, int column) {
    while (Row() != row) Frame(kVkDown);
    while (Column() != column) Frame(kVkRight);
    // The loops above rely on the cursor wrapping round. They end only for a cell the cursor can
    // rest on; row 8, column 7 would keep them running forever.
    Frame(kVkZ);
  }
};

TEST_F(NameScene, StartsOnTheRequestedPageWithTheNameWhenAsked) {
  struct TCase {
    int32_t page;
    bool show;
    int wantPage;
    std::string name;
  };
  // Pages other than 1 open as page 0, and the flag alone decides whether the name is filled in.
  const TCase cases[] = {{0, true, 0, "Actor1"}, {1, false, 1, ""}, {2, true, 0, "Actor1"}, {-1, false, 0, ""}};
  for (const auto& c : cases) {
    scene().Initialize();
    Open(1, c.page, c.show);
    ASSERT_TRUE(scene().Entered());
    EXPECT_EQ(scene().InputWindow().Page(), c.wantPage) << c.page;
    EXPECT_EQ(Name(), c.name);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(scene().InputWindow().X, 32);
    EXPECT_EQ(scene().InputWindow().Y, 72);
    EXPECT_EQ(scene().NameWindow().X, 96);
    EXPECT_EQ(scene().NameWindow().Y, 40);
  }
}

TEST_F(NameScene, CursorMovesWrapAndSkipEmptyCells) {
  struct TCase {
    int row, column;
    int key;
    int wantRow, wantColumn;
  };
  const TCase cases[] = {
      {0, 0, kVkUp, 8, 0},    {8, 0, kVkDown, 0, 0},   {0, 0, kVkLeft, 0, 9},    {0, 9, kVkRight, 0, 0},
      // Left from OK skips the empty cell onto the page switch.
      {8, 8, kVkLeft, 8, 6},  {8, 6, kVkRight, 8, 8},
      // Right past the last cell of row 8 wraps to its first.
      {8, 8, kVkRight, 8, 0},
      // Onto an empty cell from above or below: one column to the left.
      {0, 9, kVkUp, 8, 8},    {7, 7, kVkDown, 8, 6},
      {0, 3, kVkDown, 1, 3},
  };
  Open(1, 0, false);
  for (const auto& c : cases) {
    scene().InputWindow().MoveTo(c.row, c.column);
    // Each key must add exactly one sound, even when the cursor passes over an empty cell on its
    // way.
    const size_t before = sounds.size();
    Frame(c.key);
    EXPECT_EQ(Row(), c.wantRow) << c.row << "," << c.column << " key " << c.key;
    EXPECT_EQ(Column(), c.wantColumn) << c.row << "," << c.column << " key " << c.key;
    ASSERT_EQ(sounds.size(), before + 1);
    EXPECT_EQ(sounds.back(), "cursor");
  }
}

TEST_F(NameScene, TheCursorRectangleIsWiderOnTheButtons) {
  Open(1, 0, false);
  TLcfNameInputWindow& w = scene().InputWindow();
  // The index is row * 10 + column. The expected x fits 8 + 24 * column, plus 6 from column 5 on:
  // column 5 gives 8 + 120 + 6 = 134. Row 8 gives y = 8 + 8 * 16 = 136.
  EXPECT_EQ(w.GetCursorRect(0), Bounds(8, 8, 12, 16));
  EXPECT_EQ(w.GetCursorRect(5), Bounds(134, 8, 12, 16));
  EXPECT_EQ(w.GetCursorRect(8 * 10 + 6), Bounds(158, 136, 36, 16));
  EXPECT_EQ(w.GetCursorRect(8 * 10 + 8), Bounds(206, 136, 36, 16));
}

TEST_F(NameScene, ElevenLettersFitTheTwelfthIsRefused) {
  Open(1, 0, false);
  for (int i = 0; i < 11; ++i) Frame(kVkZ);
  EXPECT_EQ(Name(), "AAAAAAAAAAA");
  EXPECT_EQ(sounds.back(), "decision");
  // A one-byte letter is refused at 11 bytes although it would make just 12, while the next test
  // goes from 10 to 12 with a two-byte cell.
  Frame(kVkZ);
  EXPECT_EQ(Name(), "AAAAAAAAAAA");
  EXPECT_EQ(sounds.back(), "buzzer");
  EXPECT_EQ(Row(), 0);
}

TEST_F(NameScene, TwelveBytesJumpToOk) {
  Open(1, 1, false);
  for (int i = 0; i < 10; ++i) Frame(kVkZ);
  EXPECT_EQ(Name(), "!!!!!!!!!!");
  Type(0, 5);  // "$F", two bytes
  EXPECT_EQ(Name(), "!!!!!!!!!!$F");
  EXPECT_EQ(Row(), kNameOkRow);
  EXPECT_EQ(Column(), kNameOkColumn);
  EXPECT_EQ(scene().NameWindow().CursorSlot(), 6);
}

TEST_F(NameScene, CancelTakesTwoBytesAndStopsAtOne) {
  Open(1, 0, false);
  Type(0, 0);
  Type(0, 1);
  Type(0, 2);
  EXPECT_EQ(Name(), "ABC");
  Frame(kVkEscape);
  EXPECT_EQ(Name(), "A");
  EXPECT_EQ(sounds.back(), "cancel");
  // With one byte left, cancel changes nothing and does not leave the scene either.
  Frame(kVkEscape);
  EXPECT_EQ(Name(), "A");
  EXPECT_EQ(rt->System.Scene, kSceneName);
}

TEST_F(NameScene, ThePageSwitchTogglesThePage) {
  Open(1, 0, false);
  scene().InputWindow().MoveTo(8, 6);
  Frame(kVkZ);
  EXPECT_EQ(scene().InputWindow().Page(), 1);
  EXPECT_EQ(scene().InputWindow().CurrentCell(), "<Norm>");
  // The cursor is still on the switch, so a second confirm turns the page back. Neither press adds
  // the button's text to the name.
  Frame(kVkZ);
  EXPECT_EQ(scene().InputWindow().Page(), 0);
  EXPECT_EQ(Name(), "");
}

TEST_F(NameScene, ConfirmingAnEmptyNameShowsTheCurrentOneAgain) {
  // Opened without showing the name, so "Bo" can appear only through the confirm.
  actor(1).SetName("Bo");
  Open(1, 0, false);
  scene().InputWindow().MoveTo(kNameOkRow, kNameOkColumn);
  Frame(kVkZ);
  EXPECT_EQ(Name(), "Bo");
  EXPECT_EQ(rt->System.Scene, kSceneName);
  EXPECT_EQ(sounds.back(), "decision");
}

TEST_F(NameScene, ConfirmStoresTheNameOrTheDatabaseMarker) {
  struct TCase {
    std::string typed;
    std::string stored;
  };
  // "Actor1" is the actor's database name. Typing it stores the marker instead of a copy, and
  // GetName turns the marker back into the text.
  const TCase cases[] = {{"Aric", "Aric"}, {"Actor1", kDatabaseTextMarker}};
  for (const auto& c : cases) {
    // Resets the stored name so that neither case can pass on what the actor held before.
    actor(1).SetName("Old");
    Open(1, 0, false);
    scene().NameWindow().SetName(c.typed);
    scene().InputWindow().MoveTo(kNameOkRow, kNameOkColumn);
    Frame(kVkZ);
    EXPECT_EQ(rt->System.Scene, kSceneField);
    EXPECT_FALSE(scene().Entered());
    EXPECT_EQ(actor(1).name, c.stored);
    EXPECT_EQ(actor(1).GetName(), c.typed);
  }
}

TEST_F(NameScene, ALongNameFillsTheSixSlotsWithTheCursorOnTheLast) {
  // 16 bytes are more than the six slots of two bytes hold, so the cursor stays on slot 5 and
  // further typing buzzes.
  actor(2).SetName("ABCDEFGHIJKLMNOP");
  Open(2, 0, true);
  EXPECT_EQ(scene().NameWindow().CursorSlot(), 5);
  EXPECT_EQ(scene().NameWindow().GetCursorRect(0), Bounds(128, 8, 12, 16));
  Frame(kVkZ);
  EXPECT_EQ(sounds.back(), "buzzer");
}

TEST_F(NameScene, AnActorTheDatabaseLacksGoesBackToTheField) {
  Open(99, 0, true);
  EXPECT_FALSE(scene().Entered());
  EXPECT_EQ(rt->System.Scene, kSceneField);
}

}  // namespace
}  // namespace vsk::test
