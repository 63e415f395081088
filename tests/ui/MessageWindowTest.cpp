/*
 * Drives the message window frame by frame against a fixture whose fields play the part of the
 * game. The context's callbacks read those fields when called, so a test changes a field and the
 * next callback sees it. A test opens a window, adds lines, choices or a number input, lets the
 * text type out, then presses keys for single frames. Results are read from the window's opening
 * and closing steps, its expanded lines, the pixels of its sheet, and the sounds, answers and
 * variables it hands back.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/Messages.h"
#include "common/VskError.h"
#include "graphics/GR_System.h"
#include "platform/Font.h"
#include "ui/MessageWindow.h"

namespace vsk {
namespace {

// Bytes 0x81..0x9F lead a double-byte character; every character is a
// solid block, so the colour it was typed in can be read off one pixel.
class BlockGlyphs : public IGlyphRenderer {
 public:
  // The byte after a lead byte belongs to the same character, whatever its value; in 0x82 0xA0 the
  // second byte is outside this range.
  bool IsLeadByte(uint8_t b) const override { return b >= 0x81 && b <= 0x9F; }
  void SetFontName(const std::string&) override {}
  void RenderChar(std::string_view, TGlyphCell& cell) override {
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 5; ++x) cell.Set(x, y);
  }
};

struct Messages : ::testing::Test {
  BlockGlyphs glyphs;
  // Takes the address of glyphs, so glyphs must stay declared above it: members are built in this
  // order and destroyed in reverse.
  TLcfSystemGraphic graphic{&glyphs};
  TWindowContext context;
  int scene = 1;  // outside the field the window opens at once
  uint32_t triggered = 0, held = 0, repeated = 0;
  bool testPlay = false;
  std::map<int32_t, int32_t> variables;
  std::map<int32_t, std::string> actors{{1, "Aldo"}, {2, "Bea"}};
  int32_t leader = 1;
  int32_t gold = 0;
  // Empty means there is no hero to avoid, and the window stays where it was asked to be.
  std::optional<int32_t> heroY;
  int32_t position = 2;
  bool avoidHero = true;
  std::vector<int> sounds;

  void SetUp() override {
    TKivrelSheet& s = graphic.System();
    s.SetSize(160, 80);
    s.FillRect(s.BoundsRect(), 0);
    s.FillRect(Bounds(0, 0, 32, 32), 5);
    // Colour n's swatch holds index 100 + n.
    for (int n = 0; n < 20; ++n) s.FillRect(Bounds(16 * (n % 10), 16 * (n / 10) + 48, 16, 16), uint8_t(100 + n));
    context.Graphic = &graphic;
    context.SceneId = [this] { return scene; };
    context.Triggered = [this] { return triggered; };
    context.Held = [this] { return held; };
    context.Repeated = [this] { return repeated; };
    context.TestPlay = [this] { return testPlay; };
    context.PlaySystemSound = [this](int sound) { sounds.push_back(sound); };
    // An unset variable reads 0, and the count check keeps the read from adding an entry to the
    // map.
    context.Variable = [this](int32_t id) { return variables.count(id) ? variables[id] : 0; };
    context.SetVariable = [this](int32_t id, int32_t v) { variables[id] = v; };
    context.ActorName = [this](int32_t id) {
      // Id 0 stands for the leader and is replaced before the lookup, so a leader without an entry
      // raises the same error as an unknown actor.
      if (id == 0) id = leader;
      if (!actors.count(id)) RaiseMessage(kMsgActor, "actor " + std::to_string(id));
      return actors[id];
    };
    context.Gold = [this] { return gold; };
    context.CurrencyWord = [] { return std::string("G"); };
    context.HeroScreenY = [this] { return heroY; };
    context.MessagePosition = [this] { return position; };
    context.MessageAvoidHero = [this] { return avoidHero; };
  }

  // Frames until the last line has been typed (0 when not within 500).
  int FramesToType(TLcfMessageWindow& w) {
    // The frame that finishes the typing is counted, so the smallest result is 1; the limit turns
    // typing that never ends into a failed check instead of a hang.
    for (int frame = 1; frame <= 500; ++frame) {
      w.Update();
      if (w.TypingDone()) return frame;
    }
    return 0;
  }
  // Keys last for exactly one Update and are cleared afterwards, so one press cannot act twice.
  // The held mask is left as the test set it.
  void Frame(TLcfMessageWindow& w, uint32_t trigger = 0, uint32_t repeat = 0) {
    triggered = trigger;
    repeated = repeat;
    w.Update();
    triggered = repeated = 0;
  }
  void TypeAll(TLcfMessageWindow& w) {
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with
    // its next line.
    ASSERT_GT(FramesToType(w), 0);
    Frame(w);  // the one frame of wait after the typing
  }
};

// The first character is typed in frame 1 and the pauses come between characters. At speed 4 a
// letter takes 4 div 2 + 1 = 3 frames, so abcd falls on frames 1, 4, 7 and 10. Speed 25 is held at
// 20, giving 11 frames a letter: a in frame 1, b in frame 12.
TEST_F(Messages, TypingFramesBySpeedAndCodes) {
  struct Case {
    std::vector<std::string> lines;
    bool shift;
    int frames;
  } cases[] = {
      {{"abcd"}, false, 2},                  // two letters a frame at speed 1
      {{"abcde"}, false, 3},
      {{"\\S[4]abcd"}, false, 10},           // one letter every 3 frames at speed 4
      {{"\\S[3]ab"}, false, 3},              // s div 2 + 1 frames a letter
      {{"\\S[2]\x82\xA0\x82\xA0"}, false, 4},  // a double-byte character takes s + 1
      {{"\x82\xA0\x82\xA0"}, false, 2},      // one double-byte character a step at speed 1
      {{"a\\C[2]b"}, false, 2},              // colour changes do not pause
      {{"a\\$b"}, false, 3},                 // other codes end the frame
      {{"\\S[4]a\\C[1]b"}, false, 4},
      {{"\\S[4]a\\$b"}, false, 8},           // and wait speed - 1
      {{"\\S[4]a\\^b"}, false, 8},
      {{"\\.\\.\\."}, false, 49},            // 45 frames of waiting
      {{"\\|"}, false, 62},
      {{"\\S[25]a"}, false, 1},              // speed is clamped to 20 (the last step waits not)
      {{"\\S[25]ab"}, false, 12},
      {{"\\S[x]ab"}, false, 1},              // no number: speed 1
      {{"\\>abcdef", "ghij"}, false, 3},     // \> holds to the end of its line
      {{"ab\\>cd\\<efgh"}, false, 4},
      {{"abcdefgh\\.ij", "klmn"}, true, 1},  // a test play with Shift shows all, no waits
      {{"$Aab"}, false, 2},                  // a glyph and its letter stay together
      {{"\\S[4]$Ab"}, false, 6},
      {{"$$ab"}, false, 2},
      {{"a\\"}, false, 2},                   // a final backslash is typed as a character
      {{"", "", "ab"}, false, 1},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that speed and typing position start afresh.
    TLcfMessageWindow w(context);
    testPlay = c.shift;
    held = c.shift ? uint32_t(kWindowShift) : 0u;
    w.OpenMessage();
    for (const auto& l : c.lines) w.AddLine(l);
    EXPECT_EQ(FramesToType(w), c.frames) << c.lines[0];
  }
}

TEST_F(Messages, ShiftCountsOnlyInTestPlays) {
  TLcfMessageWindow w(context);
  held = kWindowShift;
  w.OpenMessage();
  w.AddLine("abcdef");
  // Six letters at two a frame: the held Shift has no effect while testPlay is false.
  EXPECT_EQ(FramesToType(w), 3);
}

// The player's own choice shows every message whole, in any game.
TEST_F(Messages, TextAtOnceShowsTheWholeMessage) {
  bool atOnce = true;
  context.TextAtOnce = [&atOnce] { return atOnce; };
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("abcdefgh\\.ij");
  w.AddLine("klmn");
  EXPECT_EQ(FramesToType(w), 1);
  atOnce = false;
  TLcfMessageWindow typed(context);
  typed.OpenMessage();
  typed.AddLine("abcdef");
  EXPECT_EQ(FramesToType(typed), 3);
  // The context outlives the local atOnce that the callback refers to, so the callback is dropped
  // before the local goes.
  context.TextAtOnce = nullptr;
}

TEST_F(Messages, WaitForKeyHoldsTheTypingUntilDecisionOrCancel) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("ab\\!cd");
  Frame(w);
  Frame(w);
  EXPECT_TRUE(w.WaitingForKey());
  for (int i = 0; i < 5; ++i) Frame(w);
  // Two letters and the two characters of the code make 4; the position stays there through the
  // frames without a key.
  EXPECT_EQ(w.CharacterPosition(), 4);
  Frame(w, kWindowCancel);
  // The frame that takes the key also types cd, two letters at speed 1, so no further frame is
  // needed.
  EXPECT_TRUE(w.TypingDone());
}

TEST_F(Messages, ColoursApplyToTheTextThatFollows) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("\\C[3]X\\C[0]Y\\C[20]Z\\c[19]W");
  TypeAll(w);
  // Glyph pixels start two rows below the pen's y of 8.
  EXPECT_EQ(w.WindowSheet.ScanLine(12)[9], 103);
  EXPECT_EQ(w.WindowSheet.ScanLine(12)[15], 100);
  EXPECT_EQ(w.WindowSheet.ScanLine(12)[21], 100);  // colour 20 is out of range
  EXPECT_EQ(w.WindowSheet.ScanLine(12)[27], 119);
}

TEST_F(Messages, ExpansionOfVariablesNamesAndSpaces) {
  variables[1] = -25;
  variables[3] = 7;
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"\\V[1]", "-25"},
      {"\\v[3]x", "7x"},
      {"\\\\V[1]", "\\\\V[1]"},        // shown as \V[1]
      {"\\V[abc]", "0"},               // no number: variable -1 reads 0
      {"\\V1", "01"},                  // no bracket: nothing consumed
      {"\\V[3", "7"},                  // a missing ] takes the rest of the line
      {"\\N[2] and \\n[0]", "Bea and Aldo"},
      {"\\\\N[1]", "\\Aldo"},          // a backslash does not protect a name
      {"a\\_b", "a\x01" "b"},
      {"\x82\\V[1]", "\x82\\V[1]"},    // a trail byte is no backslash
      {"\\C[2]\\!", "\\C[2]\\!"},
  };
  for (const Case& c : cases) {
    TLcfMessageWindow w(context);
    w.OpenMessage();
    w.AddLine(c.text);
    ASSERT_EQ(w.LineCount(), 1);
    // Expansion happens in AddLine, before any frame has run; codes such as \C and \! stay in the
    // line for the typing to act on.
    EXPECT_EQ(w.Lines()[0], c.expanded) << c.text;
  }
}

TEST_F(Messages, AMissingActorStopsTheGame) {
  // The last two give no number, so the argument reads as -1, which no actor has.
  for (const char* text : {"\\N[9]", "\\N[]", "\\N"}) {
    TLcfMessageWindow w(context);
    w.OpenMessage();
    try {
      w.AddLine(text);
      ADD_FAILURE() << text;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(kMsgActor)) << text;
    }
  }
  // With leader 0, \N[0] resolves to id 0 again, which has no name, so AddLine throws.
  leader = 0;
  actors.erase(0);
  TLcfMessageWindow w(context);
  w.OpenMessage();
  EXPECT_THROW(w.AddLine("\\N[0]"), EVskError);
}

TEST_F(Messages, CodeArguments) {
  struct Case {
    const char* text;
    int32_t value;
    size_t end;
  } cases[] = {
      {"[12]x", 12, 4}, {"[-3]", -3, 4}, {"[]", -1, 2}, {"[1a]", -1, 4}, {"x[1]", -1, 0},
      {"[99", 99, 3},   {"", -1, 0},     {"[99999999999]", -1, 13},
  };
  for (const Case& c : cases) {
    // The position goes in at the start of the argument and comes back behind what was consumed. A
    // number too large for the type yields -1 but is still skipped with its brackets, 13
    // characters here; without an opening bracket the position does not move.
    size_t pos = 0;
    EXPECT_EQ(ReadCodeArgument(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST_F(Messages, AtMostFourLines) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  for (int i = 0; i < 6; ++i) w.AddLine("x");
  // The fifth and sixth lines are dropped without an error.
  EXPECT_EQ(w.LineCount(), 4);
}

TEST_F(Messages, ClosesOnAKeyOrByItselfWithTheCloseCode) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("ab");
  TypeAll(w);
  for (int i = 0; i < 3; ++i) Frame(w);
  // Typed text alone does not close the window: without a key it stays open.
  EXPECT_EQ(w.ClosingStep, 0);
  Frame(w, kWindowDecision);
  EXPECT_EQ(w.ClosingStep, 1);
  for (int i = 0; i < 8; ++i) Frame(w);
  EXPECT_FALSE(w.Exists());

  TLcfMessageWindow automatic(context);
  automatic.OpenMessage();
  automatic.AddLine("ab\\^");
  TypeAll(automatic);
  Frame(automatic);
  // The \^ code starts the closing with no key pressed.
  EXPECT_EQ(automatic.ClosingStep, 1);
}

TEST_F(Messages, InBattleTheWindowIsDisposedAtOnce) {
  scene = 2;
  TLcfMessageWindow w(context);
  w.OpenOneLine();
  EXPECT_EQ(w.Height, 32);
  w.AddLine("Hit!");
  TypeAll(w);
  Frame(w, kWindowDecision);
  // Outside battle a key starts closing steps; here the window is gone within the frame of the
  // key.
  EXPECT_FALSE(w.Exists());
}

TEST_F(Messages, ChoicesAnswerTheCursorOrTheCancelCase) {
  int32_t answer = -1;
  auto open = [&](TLcfMessageWindow& w, uint8_t cancel) {
    w.OpenMessage();
    w.AddLine("Which?");
    w.AddChoiceLine("Yes");
    w.AddChoiceLine("No");
    // 0 forbids cancelling; any other value used here is answered as one less, so 5 answers 4, on
    // the same zero-based scale where "No" is 1.
    w.CancelChoice = cancel;
    w.AnswerSink = [&](int32_t a) { answer = a; };
    TypeAll(w);
  };
  {
    TLcfMessageWindow w(context);
    open(w, 0);
    EXPECT_EQ(w.TopMargin, 24);
    EXPECT_TRUE(w.InputEnabled);
    Frame(w, kWindowCancel);  // cancelling is not allowed
    EXPECT_EQ(answer, -1);
    // The cursor follows the repeat mask, while decision and cancel are read from the triggered
    // mask.
    Frame(w, 0, kWindowDown);
    Frame(w, kWindowDecision);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(w.ClosingStep, 1);
  }
  {
    TLcfMessageWindow w(context);
    open(w, 5);
    Frame(w, kWindowCancel);
    EXPECT_EQ(answer, 4);
    EXPECT_EQ(sounds.back(), wsCancel);
  }
}

TEST_F(Messages, ThePriceCheckOnlyBuzzesWithoutEnoughGold) {
  int32_t answer = -1;
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddChoiceLine("Stay");
  w.AddChoiceLine("Leave");
  w.SetPriceCheck(true, 50);
  w.AnswerSink = [&](int32_t a) { answer = a; };
  gold = 49;
  TypeAll(w);
  Frame(w, kWindowDecision);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(sounds.back(), wsBuzzer);
  EXPECT_EQ(w.ClosingStep, 0);
  // The gold is looked up at the key press, not when the check is set, so the same window accepts
  // once there is enough. An amount equal to the price is enough.
  gold = 50;
  Frame(w, kWindowDecision);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(sounds.back(), wsDecision);
}

TEST_F(Messages, NumberInputWrapsEachDigit) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("How many?");
  w.SetNumberInput(3, 7);
  TypeAll(w);
  Frame(w);  // the number input starts
  ASSERT_TRUE(w.InputEnabled);
  EXPECT_EQ(w.Columns, 3);
  EXPECT_EQ(w.TopMargin, 24);
  EXPECT_EQ(w.Number(), 0);
  // The cursor starts on the leftmost of three digits, so up adds 100. Going down from 0 wraps
  // that digit to 9, giving 900, without borrowing from another digit.
  Frame(w, 0, kWindowUp);
  EXPECT_EQ(w.Number(), 100);
  Frame(w, 0, kWindowDown);
  EXPECT_EQ(w.Number(), 0);
  Frame(w, 0, kWindowDown);
  EXPECT_EQ(w.Number(), 900);
  Frame(w, 0, kWindowRight);  // the base cursor moves between digits
  Frame(w, 0, kWindowUp);
  EXPECT_EQ(w.Number(), 910);
  Frame(w, kWindowDecision);
  // The decision writes the number to variable 7, the id given to SetNumberInput.
  EXPECT_EQ(variables[7], 910);
  EXPECT_EQ(w.ClosingStep, 1);
}

TEST_F(Messages, NumberInputDigitsAreBounded) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.SetNumberInput(40, 1);
  EXPECT_EQ(w.Digits(), TLcfMessageWindow::kMaxDigits);
  TypeAll(w);
  Frame(w);
  for (int i = 0; i < 12; ++i) Frame(w, 0, kWindowUp);
  Frame(w, kWindowDecision);
  // Twelve steps up wrap the first digit past 9 to 2, and eight zeros follow it: nine digits,
  // which always fit a 32-bit integer.
  EXPECT_EQ(variables[1], 200000000);
}

TEST_F(Messages, PlacementAvoidsTheHero) {
  scene = 0;
  struct Case {
    int32_t position;
    std::optional<int32_t> heroY;
    bool avoid;
    int32_t placed;
  } cases[] = {
      {2, 100, true, 2}, {2, 160, true, 0}, {2, 130, true, 2}, {0, 130, true, 0}, {0, 112, true, 2},
      {0, 152, true, 0}, {2, 151, true, 2}, {1, 120, true, 0}, {1, 119, true, 2}, {1, 119, false, 1},
      {2, std::nullopt, true, 2}, {7, 130, true, 2},
  };
  // Position 0 is the top, 1 the middle and 2 the bottom. A middle window goes to the top for a
  // hero at 120 and to the bottom for one at 119; an unknown position such as 7 ends up at the
  // bottom. The fields must be set before OpenMessage, which does the placing.
  for (const Case& c : cases) {
    TLcfMessageWindow w(context);
    position = c.position;
    heroY = c.heroY;
    avoidHero = c.avoid;
    w.OpenMessage();
    EXPECT_EQ(w.Position(), c.placed) << c.position << " hero " << c.heroY.value_or(-1);
    EXPECT_EQ(w.Y, 80 * c.placed);
  }
}

TEST_F(Messages, ASecondMessageOpensWithoutTheAnimation) {
  scene = 0;
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("a");
  // On the field the opening runs from step 1 to step 8, one step a frame, so seven frames
  // complete it.
  EXPECT_EQ(w.OpeningStep, 1);
  for (int i = 0; i < 7; ++i) Frame(w);
  EXPECT_EQ(w.OpeningStep, 8);
  TypeAll(w);
  Frame(w, kWindowDecision);
  ASSERT_EQ(w.ClosingStep, 1);
  w.OpenMessage();  // the script's next message, while the first is closing
  EXPECT_EQ(w.OpeningStep, 8);
  // Disposing also forgets that a message was shown, so the next one opens with the animation
  // again.
  w.Dispose();
  EXPECT_FALSE(w.ShownBefore());
  w.OpenMessage();
  EXPECT_EQ(w.OpeningStep, 1);
}

TEST_F(Messages, TheGoldWindowShowsOnTheFieldOnly) {
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("\\$Gold");
  EXPECT_FALSE(w.GoldWindow().Exists());
  scene = 0;
  position = 0;
  // Keeps the message at the top as asked, whatever the hero's place; the gold window then appears
  // at y 208, near the bottom.
  avoidHero = false;
  TLcfMessageWindow field(context);
  field.OpenMessage();
  field.AddLine("\\$Gold");
  // The gold window is there as soon as the line is added, before the code has been typed.
  ASSERT_TRUE(field.GoldWindow().Exists());
  EXPECT_EQ(field.GoldWindow().Y, 208);
  EXPECT_EQ(field.GoldWindow().Width, 88);
  field.Dispose();
  EXPECT_FALSE(field.GoldWindow().Exists());
}

TEST_F(Messages, FacesMoveTheTextAndTheChoices) {
  bool faceShown = true, faceRight = false;
  context.FaceShown = [&] { return faceShown; };
  context.FaceRight = [&] { return faceRight; };
  TLcfMessageWindow w(context);
  w.OpenMessage();
  w.AddLine("X");
  w.AddChoiceLine("Y");
  TypeAll(w);
  EXPECT_EQ(w.WindowSheet.ScanLine(12)[81], 100);  // text from x 80
  // A face on the left shifts text and choices by the same 72 pixels: the text from 8 to 80, the
  // choices' margin from 14 to 86. With the face on the right the margin is back at 14.
  EXPECT_EQ(w.LeftMargin, 86);
  EXPECT_EQ(w.ItemWidth, 220);
  faceRight = true;
  TLcfMessageWindow right(context);
  right.OpenMessage();
  right.AddChoiceLine("Y");
  TypeAll(right);
  EXPECT_EQ(right.LeftMargin, 14);
}

}  // namespace
}  // namespace vsk
