#pragma once
// The single message box of the game. A script hands it up to four lines,
// optionally turns the last ones into choices or asks for a number, and
// then waits while the window types the text at the chosen speed, obeys the
// text codes and closes on a key press, handing back the player's answer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

namespace vsk {

class TLcfMessageWindow : public TLcfWindow {
 public:
  static constexpr int kMaxLines = 4;
  // The number input never asks for more digits than a 32-bit value holds.
  static constexpr int kMaxDigits = 9;

  explicit TLcfMessageWindow(TWindowContext& context);

  void OpenMessage();
  // The battle's one line at the top of the screen.
  void OpenOneLine();
  // Appends a line after expanding \V, \N and \_; ignored once four lines
  // are held. Raises the missing-actor error for \N of an actor that does
  // not exist.
  void AddLine(const std::string& text);
  void AddChoiceLine(const std::string& text);
  void ShowGold();
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }

  void Dispose() override;
  void Close() override;
  void Update() override;
  void Draw(TKivrelBoard& board) override;

  // Set by the script before the typing ends. The answer goes to the sink
  // (the script's outcome byte, which may be gone by then: the sink checks).
  // Cancel choice 0 forbids cancelling; otherwise cancelling answers
  // CancelChoice - 1.
  uint8_t CancelChoice = 0;
  std::function<void(int32_t answer)> AnswerSink;
  void SetNumberInput(int32_t digits, int32_t variable);
  void SetPriceCheck(bool on, int32_t price) {
    priceCheck_ = on;
    price_ = price;
  }

  TLcfGoldWindow& GoldWindow() { return gold_; }
  bool ShownBefore() const { return shownBefore_; }
  // The next message opens with its animation again.
  void ClearShownBefore() { shownBefore_ = false; }
  int32_t Position() const { return position_; }
  int32_t Colour() const { return colour_; }
  int32_t Speed() const { return speed_; }
  int32_t Wait() const { return wait_; }
  bool WaitingForKey() const { return waitingForKey_; }
  bool TypingDone() const { return typed_; }
  int32_t Number() const { return number_; }
  int32_t Digits() const { return digits_; }
  // Bytes typed so far of the current line, and the line.
  int32_t CurrentLine() const { return line_; }
  int32_t CharacterPosition() const { return charPos_; }

 private:
  void ResetTyping();
  bool FaceOnLeft() const;
  bool FaceShown() const;
  bool InstantByKeys() const;
  // Types until the frame ends; true when the last line has been typed.
  bool Type();
  // Applies the code at the character position; true when typing goes
  // straight on (colour and speed).
  bool ApplyCode(const std::string& line);
  void TypeStep(const std::string& line, int& stepBytes);
  void FinishTyping();
  void UpdateInput();
  void Answer(int32_t value);

  TLcfGoldWindow gold_;
  std::vector<std::string> lines_;
  int32_t line_ = 0;
  int32_t charPos_ = 0;
  int32_t penX_ = 0;
  int32_t position_ = 2;
  int32_t colour_ = 0;
  int32_t speed_ = 1;
  int32_t wait_ = 0;
  bool waitingForKey_ = false;
  bool closeWithoutKey_ = false;
  int32_t number_ = 0;
  int32_t digits_ = 0;
  int32_t numberVariable_ = 0;
  bool priceCheck_ = false;
  int32_t price_ = 0;
  bool shownBefore_ = false;
  bool instant_ = false;
  bool typed_ = false;
  bool numberStarted_ = false;
};

// The argument of a text code at `pos` (the byte after the code letter):
// the number between "[" and "]" (or the end of the line), -1 when there
// are no digits or no "["; `pos` moves past what was read.
int32_t ReadCodeArgument(const std::string& text, size_t& pos);

}  // namespace vsk
