/*
 * Types a message into its window step by step, then takes a key, a choice or a number. Opening
 * runs Setup and then ResetTyping, so lines, choices, number input and the answer sink have to be
 * set afterwards. Variables and names are expanded once, as a line is added; the remaining
 * backslash codes act when typing reaches them. Once the window is open, each Update counts down
 * wait_ or goes on to Type and, when typed_ is set, to UpdateInput.
 */
#include "ui/MessageWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "graphics/GR_System.h"
#include "platform/Font.h"

namespace vsk {

namespace {

constexpr int kBattleScene = 2;
constexpr int kFieldScene = 0;

bool IsLead(const TWindowContext& c, uint8_t b) {
  const IGlyphRenderer* g = c.Graphic ? c.Graphic->GlyphRenderer() : nullptr;
  return g && g->IsLeadByte(b);
}

bool IsLetter(char c, char upper) { return c == upper || c == char(std::tolower(static_cast<unsigned char>(upper))); }

// Pass one: variables, kept backslash pairs and the narrow space.
std::string ExpandVariables(const TWindowContext& c, const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    // The second byte of a character may equal a backslash, so both bytes are copied together and
    // it is not read as a code.
    if (IsLead(c, uint8_t(ch)) && i + 1 < text.size()) {
      out.append(text, i, 2);
      i += 2;
    } else if (ch == '\\' && i + 1 < text.size() && IsLetter(text[i + 1], 'V')) {
      size_t pos = i + 2;
      const int32_t id = ReadCodeArgument(text, pos);
      out += std::to_string(c.Variable ? c.Variable(id) : 0);
      i = pos;
    } else if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      // The pair stays whole, so "\\V[1]" keeps its V as plain text and ApplyCode later shows one
      // backslash.
      out += "\\\\";
      i += 2;
    } else if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '_') {
      out += '\x01';
      i += 2;
    } else {
      out += ch;
      ++i;
    }
  }
  return out;
}

// Pass two: actor names. A backslash before the code does not protect it,
// so "\\N[1]" becomes a backslash and the name.
std::string ExpandNames(const TWindowContext& c, const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (IsLead(c, uint8_t(ch)) && i + 1 < text.size()) {
      out.append(text, i, 2);
      i += 2;
    } else if (ch == '\\' && i + 1 < text.size() && IsLetter(text[i + 1], 'N')) {
      size_t pos = i + 2;
      const int32_t id = ReadCodeArgument(text, pos);
      if (c.ActorName) out += c.ActorName(id);
      i = pos;
    } else {
      out += ch;
      ++i;
    }
  }
  return out;
}

}  // namespace

// pos enters just behind the code letter and leaves behind the "]", or at the end of the text when
// there is none; without a "[" it does not move. "[12]" gives 12, while "[]", "[1a]" and
// "[2147483648]" give -1 with pos moved on.
int32_t ReadCodeArgument(const std::string& text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '[') return -1;
  const size_t close = text.find(']', pos + 1);
  const size_t end = close == std::string::npos ? text.size() : close;
  const std::string inside = text.substr(pos + 1, end - pos - 1);
  pos = close == std::string::npos ? text.size() : close + 1;
  // The whole argument must be a number; anything else reads as -1.
  size_t k = 0;
  bool negative = false;
  if (k < inside.size() && (inside[k] == '-' || inside[k] == '+')) negative = inside[k++] == '-';
  if (k >= inside.size()) return -1;
  int64_t value = 0;
  for (; k < inside.size(); ++k) {
    if (inside[k] < '0' || inside[k] > '9') return -1;
    value = value * 10 + (inside[k] - '0');
    // Checked after each digit, so value cannot overflow however long the number is.
    if (value > INT32_MAX) return -1;
  }
  return int32_t(negative ? -value : value);
}

TLcfMessageWindow::TLcfMessageWindow(TWindowContext& context) : TLcfWindow(context), gold_(context) {
  if (context.MessagePosition) position_ = context.MessagePosition();
}

bool TLcfMessageWindow::FaceShown() const { return Context.FaceShown && Context.FaceShown(); }

bool TLcfMessageWindow::FaceOnLeft() const { return FaceShown() && !(Context.FaceRight && Context.FaceRight()); }

bool TLcfMessageWindow::InstantByKeys() const {
  if (Context.TextAtOnce && Context.TextAtOnce()) return true;
  return Context.TestPlay && Context.TestPlay() && (Context.HeldButtons() & kWindowShift);
}

// Has to follow Setup, whose ItemCount it sets back to 0: FinishTyping takes a count above 0 as a
// list of choices. CancelChoice 0 means that cancel is ignored.
void TLcfMessageWindow::ResetTyping() {
  lines_.clear();
  Columns = 1;
  ItemCount = 0;
  LeftMargin = 14;
  ItemWidth = Width - 28;
  line_ = charPos_ = penX_ = colour_ = wait_ = 0;
  speed_ = 1;
  waitingForKey_ = closeWithoutKey_ = false;
  instant_ = typed_ = numberStarted_ = false;
  CancelChoice = 0;
  AnswerSink = nullptr;
  number_ = digits_ = numberVariable_ = 0;
  priceCheck_ = false;
  price_ = 0;
}

void TLcfMessageWindow::OpenMessage() {
  if (Context.Scene() != kFieldScene) {
    position_ = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    position_ = Context.MessagePosition ? Context.MessagePosition() : 2;
    const bool avoid = Context.MessageAvoidHero && Context.MessageAvoidHero();
    // A middle message goes to the top for a hero at y 120 or more, else to the bottom. The others
    // go to the bottom for y up to 112 and to the top from 152 on; in between the setting stands.
    if (const auto hero = avoid && Context.HeroScreenY ? Context.HeroScreenY() : std::nullopt) {
      const int32_t heroY = hero.value_or(0);
      if (position_ == 1)
        position_ = heroY >= 120 ? 0 : 2;
      else if (heroY <= 112)
        position_ = 2;
      else if (heroY > 151)
        position_ = 0;
    }
    // A position a save or a script put out of range still opens on screen.
    if (position_ < 0 || position_ > 2) position_ = 2;
    // Only the first message since the last Dispose is animated; one that follows before the
    // window has gone appears at once. Position 2 opens at y 160.
    Setup(0, 80 * position_, 320, 80, !shownBefore_);
    shownBefore_ = true;
  }
  // The skin is cleared too, since Refresh and RedrawSlot would copy the frame back from it.
  if (NoBacking == 1) {
    WindowSheet.FillRect(WindowSheet.BoundsRect(), 0);
    SkinSheet.FillRect(SkinSheet.BoundsRect(), 0);
  }
  ResetTyping();
}

void TLcfMessageWindow::OpenOneLine() {
  position_ = 0;
  Setup(0, 0, 320, 32, false);
  ResetTyping();
}

void TLcfMessageWindow::AddLine(const std::string& text) {
  if (LineCount() >= kMaxLines) return;
  if (lines_.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();
  lines_.push_back(ExpandNames(Context, ExpandVariables(Context, text)));
}

void TLcfMessageWindow::AddChoiceLine(const std::string& text) {
  // Puts cursor row 0 on the first choice: after two lines of text the margin is 2 * 16 + 8 = 40.
  // AddLine raises the line count, so this comes before it.
  if (ItemCount == 0) TopMargin = LineCount() * 16 + 8;
  AddLine("  " + text);
  ++ItemCount;
}

void TLcfMessageWindow::SetNumberInput(int32_t digits, int32_t variable) {
  digits_ = std::clamp(digits, 0, kMaxDigits);
  numberVariable_ = variable;
  number_ = 0;
}

void TLcfMessageWindow::ShowGold() {
  if (Context.Scene() != kFieldScene) return;
  // An open gold window is kept; one that is closing is replaced at full size. It sits at the edge
  // away from the message, at y 208 when that is at the top.
  if (gold_.Exists() && gold_.ClosingStep == 0) return;
  bool animate = true;
  if (gold_.Exists()) {
    gold_.Dispose();
    animate = false;
  }
  gold_.SetupAndRefresh(232, position_ == 0 ? 208 : 0, 88, 32, animate);
}

void TLcfMessageWindow::Dispose() {
  lines_.clear();
  gold_.Dispose();
  shownBefore_ = false;
  TLcfWindow::Dispose();
}

void TLcfMessageWindow::Close() {
  gold_.Close();
  TLcfWindow::Close();
  // In battle the window goes at once, without the closing steps, so its sheets cannot be used
  // after Close().
  if (Context.Scene() == kBattleScene) Dispose();
}

void TLcfMessageWindow::Answer(int32_t value) {
  if (AnswerSink) AnswerSink(value);
}

// Type has made sure that a byte follows the backslash. True means that typing goes on within the
// same step, as after a colour or speed change. For "\C[3]" at 0, charPos_ becomes 5. An unknown
// code is passed over with its letter and draws nothing.
bool TLcfMessageWindow::ApplyCode(const std::string& line) {
  const char code = line[size_t(charPos_) + 1];
  size_t pos = size_t(charPos_) + 2;
  bool goOn = false;
  switch (std::toupper(static_cast<unsigned char>(code))) {
    case 'C': {
      const int32_t n = ReadCodeArgument(line, pos);
      if (n >= 0 && n < 20) colour_ = n;
      goOn = true;
      break;
    }
    case 'S':
      speed_ = std::clamp(ReadCodeArgument(line, pos), 1, 20);
      goOn = true;
      break;
    case '$':
      ShowGold();
      break;
    case '!':
      waitingForKey_ = true;
      break;
    case '.':
      if (!instant_) wait_ = 15;
      break;
    case '|':
      if (!instant_) wait_ = 60;
      break;
    case '^':
      closeWithoutKey_ = true;
      break;
    case '>':
      instant_ = true;
      break;
    case '<':
      instant_ = false;
      break;
    case '\\': {
      const int left = FaceOnLeft() ? 80 : 8;
      // Past this limit nothing is drawn, but the pen still moves, so the rest of the line stays
      // undrawn too.
      if (penX_ <= (FaceShown() ? 226 : 298)) DrawText(penX_ + left, 16 * line_ + 8, true, colour_, "\\");
      penX_ += 6;
      break;
    }
    default:
      break;
  }
  charPos_ = int32_t(pos);
  return goOn;
}

void TLcfMessageWindow::TypeStep(const std::string& line, int& stepBytes) {
  const size_t at = size_t(charPos_);
  const auto first = static_cast<uint8_t>(line[at]);
  // Speed 1 takes two bytes a step and higher speeds one, but a double-byte character, or "$" with
  // the letter after it, stays together. A lead byte, a backslash or a new "$" in second place is
  // left for the next step, which has to begin with it.
  size_t n = std::min<size_t>(2, line.size() - at);
  if (IsLead(Context, first)) {
    // A double-byte character is one step whatever the speed.
  } else if (n == 2) {
    const char second = line[at + 1];
    const bool dollarPair = first == '$' && second == '$';
    if (IsLead(Context, uint8_t(second)) || second == '\\' || (second == '$' && !dollarPair)) n = 1;
    if (speed_ > 1 && first != '$') n = 1;
  }
  const std::string step = line.substr(at, n);
  const int left = FaceOnLeft() ? 80 : 8;
  if (penX_ <= (FaceShown() ? 226 : 298)) DrawText(penX_ + left, 16 * line_ + 8, true, colour_, step);
  charPos_ += int32_t(n);
  // Two dollar signs advance like one character. Elsewhere a byte counts 6 pixels and the narrow
  // space 3, so "A" and that space move the pen by 9.
  if (step == "$$") {
    penX_ += 6;
  } else {
    penX_ += 6 * int32_t(n);
    for (char ch : step)
      if (ch == '\x01') penX_ -= 3;
  }
  stepBytes = int(n);
}

// True once the last line is done, false when this update's step is used up. instant_ is set
// afresh on each call and each new line, so "\>" lasts to the end of its line at most.
bool TLcfMessageWindow::Type() {
  instant_ = InstantByKeys();
  while (line_ < LineCount()) {
    const std::string& line = lines_[size_t(line_)];
    if (size_t(charPos_) >= line.size()) {
      charPos_ = penX_ = 0;
      ++line_;
      instant_ = InstantByKeys();
      continue;
    }
    if (line[size_t(charPos_)] == '\\' && size_t(charPos_) + 1 < line.size()) {
      if (ApplyCode(line)) continue;
      if (!instant_) {
        // The larger value wins, which keeps a pause that "\." or "\|" has just set.
        wait_ = std::max(wait_, speed_ - 1);
        return false;
      }
      continue;
    }
    int bytes = 0;
    TypeStep(line, bytes);
    if (size_t(charPos_) >= line.size()) {
      charPos_ = penX_ = 0;
      ++line_;
      if (line_ >= LineCount()) break;
      instant_ = InstantByKeys();
    }
    if (!instant_) {
      // At speed 5 a two-byte step waits 2 * 5 / 2 = 5 updates and a single byte 2.
      if (speed_ > 1) wait_ = std::max(wait_, bytes * speed_ / 2);
      return false;
    }
  }
  return true;
}

void TLcfMessageWindow::FinishTyping() {
  typed_ = true;
  FrameCounter = 0;
  if (ItemCount > 0) {
    if (FaceShown()) {
      ItemWidth = Width - 100;
      LeftMargin = FaceOnLeft() ? 86 : 14;
    }
    SetInputEnabled(true);
  }
  wait_ = 1;
}

void TLcfMessageWindow::UpdateInput() {
  const uint32_t triggered = Context.TriggeredButtons();
  // Turns the window into one row of digits_ columns under the text. In a single row up and down
  // do not move the cursor, which leaves those keys free to change the digit.
  if (!InputEnabled && digits_ > 0 && !numberStarted_) {
    numberStarted_ = true;
    Columns = ItemCount = digits_;
    LeftMargin = FaceOnLeft() ? 92 : 20;
    TopMargin = LineCount() * 16 + 8;
    ColumnWidth = 12;
    ItemWidth = 6;
    SetInputEnabled(true);
    return;
  }
  if (!InputEnabled) {
    if (closeWithoutKey_ || (triggered & (kWindowDecision | kWindowCancel))) Close();
    return;
  }
  if (digits_ == 0) {
    if (triggered & kWindowDecision) {
      // The first choice is refused while the gold is below price_, and the window stays open.
      if (priceCheck_ && Cursor == 0 && (Context.Gold ? Context.Gold() : 0) < price_) {
        Context.Sound(wsBuzzer);
        return;
      }
      Context.Sound(wsDecision);
      Answer(Cursor);
      Close();
    } else if ((triggered & kWindowCancel) && CancelChoice != 0) {
      Context.Sound(wsCancel);
      // CancelChoice counts from 1: a value of 2 answers 1, the second choice.
      Answer(CancelChoice - 1);
      Close();
    }
    return;
  }
  const uint32_t repeated = Context.RepeatedButtons();
  if (repeated & (kWindowDown | kWindowUp)) {
    char text[16];
    // Leading zeros let the cursor index a digit directly: 37 with four digits is "0037", and up
    // on index 2 gives "0047". A 9 turns to 0 without a carry.
    std::snprintf(text, sizeof text, "%.*d", int(digits_), int(number_));
    char& d = text[std::clamp(Cursor, 0, digits_ - 1)];
    if (repeated & kWindowDown)
      d = d == '0' ? '9' : char(d - 1);
    else
      d = d == '9' ? '0' : char(d + 1);
    number_ = int32_t(std::strtol(text, nullptr, 10));
    Context.Sound(wsCursor);
  }
  if (triggered & kWindowDecision) {
    Context.Sound(wsDecision);
    if (Context.SetVariable) Context.SetVariable(numberVariable_, number_);
    Close();
  }
}

void TLcfMessageWindow::Update() {
  if (!Exists()) return;
  // This may finish the closing and dispose of the window, hence the second Exists() check. It
  // also moves the cursor before UpdateInput reads it.
  TLcfWindow::Update();
  gold_.Update();
  if (!Exists() || OpeningStep != 8) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (waitingForKey_) {
    if (!(Context.TriggeredButtons() & (kWindowDecision | kWindowCancel))) return;
    waitingForKey_ = false;
  }
  if (!typed_) {
    if (Type()) FinishTyping();
    return;
  }
  UpdateInput();
}

void TLcfMessageWindow::Draw(TKivrelBoard& board) {
  if (!Exists()) return;
  if (numberStarted_ && InputEnabled) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*d", int(digits_), int(number_));
    for (int i = 0; i < digits_; ++i) ContentsSheet.FillRect(GetItemRect(i), 0);
    for (int i = 0; i < digits_; ++i)
      DrawText(12 * i + LeftMargin, 16 * LineCount() + 8, false, 0, std::string(1, text[i]));
    for (int i = 0; i < digits_; ++i) RedrawSlot(i, i == Cursor);
  }
  TLcfWindow::Draw(board);
  if (OpeningStep == 8 && ClosingStep == 0 && FaceShown()) {
    if (TKivrelSheet* face = Context.FaceSheet ? Context.FaceSheet() : nullptr; face && face->Width() > 0) {
      const bool right = Context.FaceRight && Context.FaceRight();
      board.Draw(right ? X + 256 : X + 16, Y + 16, *face, face->BoundsRect());
    }
  }
  if (!InputEnabled && digits_ == 0 && (FrameCounter / 20) % 2 == 0) {
    // The arrow asks for a key, so it shows while "\!" waits or when the text is done, but not
    // when "\^" closes the window by itself.
    const bool typing = !typed_ && !waitingForKey_;
    if (!typing && !closeWithoutKey_) Graphic().DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
  }
  gold_.Draw(board);
}

}  // namespace vsk
