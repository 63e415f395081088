/*
 * Runs the settings screen as a modal loop: the window events of a frame become a button mask for
 * the windows, edits of the shared TPlayerSettings or, during a wait, a new binding. Run creates
 * the three windows and drops them at its end, so the methods that draw or handle keys need a Run
 * in progress. The windows' own cursors hold the page and the row, while inItems_, slot_ and
 * binding_ add the focus, the column and the wait. An edited setting goes through Changed, which
 * hands the settings to the Apply link before it redraws. The picture is put together from a
 * darkened copy of the last one shown.
 */
#include "settings/SettingsScreen.h"

#include <algorithm>
#include <filesystem>

#include "common/Translate.h"
#include "common/Utf8.h"
#include "graphics/GR_System.h"
#include "graphics/KivrelDraw.h"
#include "platform/Keys.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

constexpr const char* kPageNames[TSettingsScreen::kPageCount] = {"Video", "Audio", "Input", "Player"};
constexpr const char* kBindableLabels[kBindableCount] = {"Decision", "Cancel", "Menu", "Down",
                                                         "Left",     "Right",  "Up",   "Fast-fwd"};
// Short enough for the pad column.
constexpr const char* kPadLabels[kPadButtonCount] = {"A",    "B",     "X",  "Y",  "LB",   "RB",
                                                     "Back", "Start", "LS", "RS", "Guide"};
// Follows directly on the bindings, so a row below kBindableCount doubles as the index of a
// bindable and this one must never be used as such.
constexpr int kInputResetRow = kBindableCount;
// Columns of the Input page: label, key 1, key 2, pad.
constexpr int kSlotX[kBindingSlots + 1] = {0, 64, 120, 176};
// With the 8 pixels that OnSlot adds, a cursor ends where the next column begins: 64 + 48 + 8 =
// 120 and 120 + 48 + 8 = 176.
constexpr int kSlotWidth[kBindingSlots] = {48, 48, 40};
// The pad column reaches the window's edge; a row is as wide as the window.
constexpr int kPadColumnWidth = 48;
constexpr int kRowWidth = 220;
// The screen gives up waiting for a key to bind after five seconds.
constexpr int kBindFrames = 300;

std::string OnOff(bool on) { return Tr(on ? "On" : "Off"); }

// A zero stands for an empty key slot and is never looked up as a name.
std::string KeyLabel(int vk) { return vk ? KeyNameOfVk(vk) : "-"; }

// Names joined by `separator` within `width` pixels; those that do not fit
// are counted at the end ("A/X", "Back+2").
std::string JoinFitting(const std::vector<std::string>& names, std::string_view separator, int width) {
  // Starts with all names and drops one from the end at each turn: A, X and Y give "A/X/Y", then
  // "A/X+1", then "A+2".
  for (size_t shown = names.size(); shown > 0; --shown) {
    std::string text;
    for (size_t i = 0; i < shown; ++i) text += (i ? std::string(separator) : "") + names[i];
    if (shown < names.size()) text += "+" + std::to_string(names.size() - shown);
    // The last remaining name is returned even if it is too wide, as there is nothing shorter to
    // try.
    if (shown == 1 || OwnTextWidth(text) <= width) return text;
  }
  // Reached only with an empty list, since the loop returns at one name at the latest.
  return "-";
}

std::string PadLabel(const TBinding& b) {
  std::vector<std::string> names;
  for (int pad = 0; pad < kPadButtonCount; ++pad)
    if (b.HasPad(pad)) names.push_back(kPadLabels[pad]);
  return JoinFitting(names, "/", kPadColumnWidth);
}

// A file name is bytes of any kind, drawn as UTF-8 (a broken sequence shows
// as a replacement mark); control bytes are no characters at all.
std::string FontLabel(const std::string& path) {
  // Folder and extension are dropped: "fonts/TimGM6mb.sf2" shows as "TimGM6mb".
  std::string name = path.empty() ? "-" : std::filesystem::path(path).stem().string();
  // The cast matters where char is signed: without it, bytes from 0x80 up would be negative, count
  // as control bytes and spoil every UTF-8 sequence.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return name;
}

// The game's picture beneath, darkened so that the windows stand out.
void Darken(TKivrelBoard& board) {
  uint16_t* p = board.Pixels();
  // Halves all three colour fields of a 5-6-5 pixel at once. The shift pushes the lowest bit of a
  // field into the top of the one below it, and the mask clears those places: 0xFFFF becomes
  // 0x7FFF, then 0x7BEF.
  for (size_t i = 0, n = size_t(board.Width()) * board.Height(); i < n; ++i) p[i] = uint16_t((p[i] >> 1) & 0x7BEF);
}

// Must agree with the number of rows that Rows returns for the page; the window's ItemCount is
// taken from here.
int RowCount(int page) {
  switch (page) {
    case TSettingsScreen::kVideo: return 4;
    case TSettingsScreen::kAudio: return 3;
    case TSettingsScreen::kInput: return kBindableCount + 1;
    default: return 2;
  }
}

}  // namespace

// The rows of the page shown, label and value; on the Input page the cursor
// marks one column of its row.
class TSettingsScreen::TItemWindow final : public TLcfWindow {
 public:
  TItemWindow(TWindowContext& context, TSettingsScreen& screen) : TLcfWindow(context), screen_(screen) {}

  void Show(int page) {
    page_ = page;
    Redraw();
  }

  // The cursor's row on the Input page has its cursor, and so its item, on
  // the column chosen.
  TRect GetCursorRect(int index) const override { return OnSlot(index, TLcfWindow::GetCursorRect(index)); }
  TRect GetItemRect(int index) const override { return OnSlot(index, TLcfWindow::GetItemRect(index)); }

  void DrawItem(int x, int y, int index) override {
    // Takes the shift of OnSlot off again, so that the columns are laid out from the label
    // whichever one the cursor is on.
    x -= SlotShift(index);
    if (page_ == kInput && index < kBindableCount) {
      const TBinding b = screen_.settings_.Bindings.Get(index);
      DrawOwnText(x, y, true, 0, Tr(kBindableLabels[index]));
      for (int slot = 0; slot < kPadSlot; ++slot)
        DrawOwnText(x + kSlotX[slot + 1], y, true, 0, KeyLabel(b.Keys[size_t(slot)]));
      // Fast-forward has no pad column; Run and Change hold its slot at 0 to match.
      if (index != kBindFastForward) DrawOwnText(x + kSlotX[kPadSlot + 1], y, true, 0, PadLabel(b));
      return;
    }
    const auto rows = screen_.Rows(page_);
    // Guards against an index past the page's rows, for instance when ItemCount and Rows disagree.
    if (index >= int(rows.size())) return;
    DrawOwnText(x, y, true, 0, rows[size_t(index)].first);
    DrawOwnText(x + 128, y, true, 0, rows[size_t(index)].second);
  }

  // A row's cursor moves on after a change of column.
  void MarkCursor() {
    // The line below the rows belongs to the row under the cursor, so redrawing single rows would
    // leave the keys of the row before standing there.
    Redraw();
    RedrawSlot(Cursor, true);
  }

 private:
  void Redraw() {
    Refresh();
    DrawMoreKeys();
  }
  // Below the rows, the keys of the row under the cursor that its two key
  // columns have no room for.
  void DrawMoreKeys() {
    if (page_ != kInput || !screen_.inItems_ || Cursor >= kBindableCount) return;
    const TBinding b = screen_.settings_.Bindings.Get(Cursor);
    std::vector<std::string> names;
    // The key columns are the slots before kPadSlot, so this is also the index of the first key
    // without a column: of four keys, Keys[2] and Keys[3] are listed.
    for (int i = kPadSlot; i < b.KeyCount(); ++i) names.push_back(KeyLabel(b.Keys[size_t(i)]));
    if (names.empty()) return;
    // One past the last row, which gives the place of the line beneath "Reset to defaults".
    const TRect r = TLcfWindow::GetItemRect(kInputResetRow + 1);
    // Measures the translated phrase with nothing filled in; the names get what is left of the
    // row. A phrase 40 pixels wide would leave them 180.
    const int room = kRowWidth - OwnTextWidth(Tr("Also: %1", {""}));
    DrawOwnText(r.Left + 4, r.Top, true, 0, Tr("Also: %1", {JoinFitting(names, ", ", room)}));
  }

  // Zero for every row but the cursor's on a binding row, which OnSlot reads as "leave the
  // rectangle alone". Slots 0, 1 and 2 give 64, 120 and 176, entry 0 of kSlotX being the label.
  int SlotShift(int index) const {
    return page_ == kInput && index < kBindableCount && index == Cursor ? kSlotX[screen_.slot_ + 1] : 0;
  }
  TRect OnSlot(int index, TRect r) const {
    if (const int shift = SlotShift(index)) {
      r.Left += shift;
      r.Right = r.Left + kSlotWidth[screen_.slot_] + 8;
    }
    return r;
  }

  TSettingsScreen& screen_;
  int page_ = kVideo;
};

TSettingsScreen::TSettingsScreen(TGameRuntime& runtime, TKivrelDraw& draw, TPlayerSettings& settings,
                                 TSettingsLinks links)
    : rt_(runtime), draw_(draw), settings_(settings), links_(std::move(links)), context_(runtime.Windows) {
  // Windows of our own: plain (never translucent), moved by this screen's
  // keys, never by the game's input.
  context_.Repeated = [this] { return buttons_; };
  // The same mask serves for repeated and triggered keys, because Run clears it before each
  // frame's events. These callbacks hold `this`, so the screen must stay where it was built.
  context_.Triggered = [this] { return buttons_; };
  context_.Held = [] { return 0u; };
  context_.SceneId = [] { return -1; };
  context_.TranslucentWindows = [] { return false; };
  context_.MessageTransparent = [] { return 0; };
  context_.PlayCursorSound = [this] { Sound(skCursor); };
}

// Defined here, where TItemWindow is complete; the unique_ptr to it could not be destroyed from
// the header's forward declaration.
TSettingsScreen::~TSettingsScreen() = default;

std::vector<std::pair<std::string, std::string>> TSettingsScreen::Rows(int page) const {
  const TPlayerSettings& s = settings_;
  switch (page) {
    case kVideo: {
      // The display's live state goes before the stored setting, which may be unset and then
      // counts as off.
      const bool full = links_.FullScreenNow ? links_.FullScreenNow() : s.FullScreen.value_or(false);
      // Indexed by the value of TScaling, so the order must follow that enumeration.
      static constexpr const char* kScalings[] = {"Sharp", "Smooth 4:3", "Stretch"};
      return {{Tr("Window scale"), std::to_string(s.WindowScale) + "x"},
              {Tr("Full screen"), OnOff(full)},
              {Tr("Scaling"), Tr(kScalings[int(s.Scaling)])},
              {Tr("Frame counter"), OnOff(s.FrameCounter)}};
    }
    case kAudio: {
      const std::string font = links_.CurrentSoundFont ? links_.CurrentSoundFont() : s.SoundFont;
      return {{Tr("Music volume"), std::to_string(s.MusicVolume)},
              {Tr("Sound volume"), std::to_string(s.SoundVolume)},
              {Tr("Soundfont"), FontLabel(font)}};
    }
    case kInput: {
      // The item window draws the bindings' columns itself.
      std::vector<std::pair<std::string, std::string>> rows;
      // The labels keep the row numbers in step; DrawItem uses only the reset row from this list.
      for (int b = 0; b < kBindableCount; ++b) rows.push_back({Tr(kBindableLabels[b]), ""});
      rows.push_back({Tr("Reset to defaults"), ""});
      return rows;
    }
    default:
      return {{Tr("Text at once"), OnOff(s.TextAtOnce)}, {Tr("Fast-forward"), std::to_string(s.FastForward) + "x"}};
  }
}

void TSettingsScreen::Sound(int kind) { rt_.System.PlaySound(TSoundKind(kind)); }

void TSettingsScreen::Run() {
  // Two copies are needed: game_ stays as it was for the end of Run, while background_ is darkened
  // once and then reused for each frame.
  game_ = draw_.LastShown();
  background_ = game_;
  Darken(background_);
  pages_ = std::make_unique<TLcfWindow>(context_);
  items_ = std::make_unique<TItemWindow>(context_, *this);
  help_ = std::make_unique<TLcfWindow>(context_);
  pages_->Setup(0, 0, 80, 80, false);
  pages_->ItemCount = kPageCount;
  for (int p = 0; p < kPageCount; ++p) pages_->DrawOwnText(8, 8 + 16 * p, true, 0, Tr(kPageNames[p]));
  pages_->SetInputEnabled(true);
  items_->Setup(80, 0, 240, 176, false);
  help_->Setup(0, 208, 320, 32, false);
  inItems_ = false;
  slot_ = 0;
  binding_ = -1;
  closing_ = false;
  // The help window is new and blank. If the text of an earlier run were kept, ShowHelp could find
  // it unchanged and draw nothing.
  helpText_.clear();
  RefreshAll();
  Compose();
  while (!closing_) {
    const std::vector<TWindowEvent> events = draw_.WaitModalFrame();
    // Cleared at each frame, or one key press would go on moving the cursor.
    buttons_ = 0;
    // A false result drops the rest of the frame's events, so that nothing typed after a closing
    // key or after a key just bound is acted on.
    for (const TWindowEvent& e : events)
      if (!HandleKey(e)) break;
    if (closing_) break;
    // The pass that starts a wait already counts as one of its frames. On reaching 0 the wait ends
    // with the buzzer and the binding stays as it was.
    if (binding_ > 0 && --binding_ == 0) {
      binding_ = -1;
      Sound(skBuzzer);
      ShowHelp();
    }
    // The windows move their cursors themselves in Update, so comparing before and after is how
    // the screen learns that the page or the row has changed.
    const int page = pages_->Cursor;
    const int row = items_->Cursor;
    pages_->Update();
    items_->Update();
    help_->Update();
    if (pages_->Cursor != page) {
      // Set before Show, which draws the rows at once.
      items_->ItemCount = RowCount(pages_->Cursor);
      items_->Show(pages_->Cursor);
    }
    if (items_->Cursor != row) {
      // These rows have no further columns, so moving from the pad column of "Up" down to
      // "Fast-fwd" lands on key 1. This must come before MarkCursor, which draws with slot_.
      if (items_->Cursor >= kBindableCount || (items_->Cursor == kBindFastForward && slot_ > 0)) slot_ = 0;
      items_->MarkCursor();
      ShowHelp();
    }
    Compose();
  }
  buttons_ = 0;
  pages_.reset();
  items_.reset();
  help_.reset();
  // The game's own picture again, which is what the next frame wait keeps.
  draw_.PresentPicture(game_);
}

void TSettingsScreen::Compose() {
  // Starts from the clean background each frame; otherwise the windows would be drawn over their
  // own earlier picture.
  picture_ = background_;
  pages_->Draw(picture_);
  items_->Draw(picture_);
  help_->Draw(picture_);
  draw_.PresentPicture(picture_);
}

// Brings the windows into line with inItems_ and the chosen page. Input is enabled for either the
// page list or the rows, never both, so that the shared button mask moves a single cursor.
void TSettingsScreen::RefreshAll() {
  items_->ItemCount = RowCount(pages_->Cursor);
  items_->Show(pages_->Cursor);
  items_->SetCursorShown(inItems_);
  items_->SetInputEnabled(inItems_);
  if (!inItems_) items_->SetCursorShown(false);
  pages_->SetInputEnabled(!inItems_);
  ShowHelp();
}

void TSettingsScreen::ShowHelp() {
  std::string text;
  // The prompt goes before all other texts. It uses the row as an index into the labels, which
  // holds because Decide starts no wait on the reset row.
  if (binding_ > 0) {
    text = Tr(slot_ == kPadSlot ? "Press a pad button for %1" : "Press a key for %1", {Tr(kBindableLabels[items_->Cursor])});
  } else if (!inItems_) {
    text = Tr("Enter: choose   Esc or F1: back to the game");
  } else if (pages_->Cursor == kInput && items_->Cursor < kBindableCount) {
    static constexpr const char* kSlots[] = {"key 1", "key 2", "pad"};
    text = Tr("%1, %2: Enter binds, Del clears", {Tr(kBindableLabels[items_->Cursor]), Tr(kSlots[slot_])});
  } else {
    text = Tr("Left/Right: change   X: pages   Esc: close");
  }
  // helpText_ mirrors what the window shows, so an unchanged text costs no redraw.
  if (text == helpText_) return;
  helpText_ = text;
  help_->Refresh();
  help_->DrawOwnText(8, 8, true, 0, text);
}

// Returns false when the remaining events of the frame must be dropped: after a bind attempt and
// on closing.
bool TSettingsScreen::HandleKey(const TWindowEvent& e) {
  if (binding_ > 0) {
    Bind(e);
    return false;
  }
  const bool pad = e.Kind == TWindowEvent::kPadButton;
  // A pad event carries its button number in the same field as a key code. With vk at 0, no button
  // can pass for a key in the comparisons below.
  const int vk = pad ? 0 : e.Vk;
  // Tested before the bindings are looked at, so these close the screen whatever they are bound
  // to.
  if (vk == kVkF1 || vk == kVkEscape || (pad && e.Vk == kPadStart)) {
    Sound(skCancel);
    closing_ = true;
    return false;
  }
  // The arrows and the usual keys always work here, so that no binding can
  // lock the player out of the screen that changes bindings; but a key bound
  // to the decision or the cancel means that, whatever else it usually is.
  const TInputBindings& b = settings_.Bindings;
  auto bound = [&](int bindable) {
    const TBinding k = b.Get(bindable);
    return pad ? k.HasPad(e.Vk) : k.HasKey(vk);
  };
  // A binding beats the usual meaning: with X bound to the decision, X decides and no longer
  // cancels, and Enter bound to the cancel only cancels.
  const bool decideBound = bound(kBindDecision), cancelBound = bound(kBindCancel);
  const bool decide = decideBound || (!cancelBound && (vk == kVkReturn || vk == 32));
  const bool cancel = cancelBound || (!decideBound && vk == 'X');
  // On the pad only the cross counts, not the buttons bound to a direction.
  auto direction = [&](int bindable, int arrow, int cross) {
    if (pad) return e.Vk == cross;
    return bound(bindable) || (vk == arrow && !decideBound && !cancelBound);
  };
  if (direction(kBindUp, 38, kPadCrossUp)) buttons_ |= kWindowUp;
  if (direction(kBindDown, 40, kPadCrossDown)) buttons_ |= kWindowDown;
  // Left and right stay out of the mask, since they open a page or change a value here instead of
  // moving a window's cursor.
  const bool left = direction(kBindLeft, 37, kPadCrossLeft), right = direction(kBindRight, 39, kPadCrossRight);
  if (!inItems_) {
    if (decide || right) {
      Sound(skDecision);
      // A page opens on its first row: the rows of the page before may have
      // been more.
      inItems_ = true;
      slot_ = 0;
      items_->SetCursor(0);
      RefreshAll();
    } else if (cancel) {
      Sound(skCancel);
      closing_ = true;
      return false;
    }
    return true;
  }
  if (cancel) {
    Sound(skCancel);
    inItems_ = false;
    slot_ = 0;
    RefreshAll();
  } else if (decide) {
    Decide();
  } else if (left || right) {
    Change(left ? -1 : 1);
  } else if (!pad && (vk == 46 || vk == 8) && pages_->Cursor == kInput && items_->Cursor < kBindFastForward) {
    settings_.Bindings.Clear(items_->Cursor, slot_);
    Sound(skDecision);
    Changed();
  }
  return true;
}

// Moves the value in the cursor's row one step down or up (-1 or 1). On the Input page it moves
// the column instead and returns early, as there is no setting to apply.
void TSettingsScreen::Change(int step) {
  TPlayerSettings& s = settings_;
  const int row = items_->Cursor;
  switch (pages_->Cursor) {
    case kVideo:
      if (row == 0) {
        const int max = links_.MaxWindowScale ? links_.MaxWindowScale() : 4;
        // The inner max keeps the upper bound from falling below 1, for which std::clamp has no
        // defined result.
        s.WindowScale = std::clamp(s.WindowScale + step, 1, std::max(max, 1));
      } else if (row == 1) {
        // Flips what the display does now, not what is stored: with the setting unset but the
        // display in full screen, this stores false.
        s.FullScreen = !(links_.FullScreenNow ? links_.FullScreenNow() : s.FullScreen.value_or(false));
      } else if (row == 2) {
        // Adding 3 keeps the dividend from going negative: one step down from 0 gives (0 + 3 - 1)
        // % 3 = 2.
        s.Scaling = TScaling((int(s.Scaling) + 3 + step) % 3);
      } else {
        s.FrameCounter = !s.FrameCounter;
      }
      break;
    case kAudio:
      // Clamping may shorten a step: 95 goes up to 100, and from there down to 90.
      if (row == 0) s.MusicVolume = std::clamp(s.MusicVolume + 10 * step, 0, 100);
      if (row == 1) s.SoundVolume = std::clamp(s.SoundVolume + 10 * step, 0, 100);
      if (row == 2) {
        std::vector<std::string> fonts = links_.SoundFonts ? links_.SoundFonts() : std::vector<std::string>();
        const std::string current = links_.CurrentSoundFont ? links_.CurrentSoundFont() : s.SoundFont;
        // The font in use may lie outside the offered list; adding it gives the step a place to
        // start from.
        if (std::find(fonts.begin(), fonts.end(), current) == fonts.end() && !current.empty()) fonts.push_back(current);
        if (fonts.size() < 2) {
          Sound(skBuzzer);
          return;
        }
        const auto at = std::find(fonts.begin(), fonts.end(), current) - fonts.begin();
        // Wraps at both ends: with three fonts, one step down from the first is (0 - 1 + 3) % 3 =
        // 2, the last.
        s.SoundFont = fonts[size_t((at + step + long(fonts.size())) % long(fonts.size()))];
      }
      break;
    case kInput: {
      if (row >= kBindableCount) return;
      const int slots = row == kBindFastForward ? 1 : kBindingSlots;
      slot_ = std::clamp(slot_ + step, 0, slots - 1);
      Sound(skCursor);
      items_->MarkCursor();
      ShowHelp();
      return;
    }
    default:
      if (row == 0) s.TextAtOnce = !s.TextAtOnce;
      // Any value other than 8 becomes 8.
      if (row == 1) s.FastForward = s.FastForward == 8 ? 4 : 8;
      break;
  }
  Sound(skCursor);
  Changed();
}

void TSettingsScreen::Decide() {
  const int row = items_->Cursor;
  if (pages_->Cursor == kInput) {
    if (row == kInputResetRow) {
      settings_.Bindings.ResetToDefaults();
      Sound(skDecision);
      Changed();
    } else {
      Sound(skDecision);
      // From here on HandleKey passes the next event to Bind, even one from this same frame.
      binding_ = kBindFrames;
      ShowHelp();
    }
    return;
  }
  // On the other pages the decision key steps the value on.
  Change(1);
}

void TSettingsScreen::Bind(const TWindowEvent& e) {
  const int row = items_->Cursor;
  const bool pad = e.Kind == TWindowEvent::kPadButton;
  // Cleared before anything else, so the wait ends whether or not the binding succeeds, and
  // ShowHelp no longer shows the prompt. A key pressed for the pad column, or a button for a key
  // column, gets the buzzer and no second try.
  binding_ = -1;
  bool ok = false;
  if (pad && slot_ == kPadSlot)
    ok = settings_.Bindings.Assign(row, slot_, e.Vk);
  else if (!pad && slot_ < kPadSlot && e.Vk != kVkF1)
    ok = settings_.Bindings.Assign(row, slot_, e.Vk);
  if (!ok) {
    Sound(skBuzzer);
    ShowHelp();
    return;
  }
  Sound(skDecision);
  Changed();
}

void TSettingsScreen::Changed() {
  // Comes before the redraw, because Rows asks for the present full screen state and soundfont
  // through the links.
  if (links_.Apply) links_.Apply(settings_);
  items_->MarkCursor();
  ShowHelp();
}

}  // namespace vsk
