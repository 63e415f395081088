/*
 * Adds the player's own controls to a running game through callbacks that Install sets and the
 * destructor clears. F1 queues the settings screen, whose changes come back through Apply; F11
 * writes a picture and leaves a note. The note and the frame rate wait as strings, which
 * DecorationWanted renews or expires by the clock and Decorate paints on the board it is given.
 * applied_ holds what was last put into effect, so that Apply can skip an unchanged window scale
 * or scaling.
 */
#include "game/PlayerComfort.h"

#include <ctime>
#include <filesystem>
#include <iostream>

#include "audio/AudioCantrel.h"
#include "common/Translate.h"
#include "common/Utf8.h"
#include "graphics/GR_System.h"
#include "graphics/KivrelDraw.h"
#include "input/MultiInput.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/SynthDevice.h"
#include "settings/SettingsScreen.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

// How long the screenshot's note stays in the window's corner.
constexpr uint64_t kNoteMs = 2000;

// The margins and the last glyph's overhang take a few pixels more.
int NoteWidth(const std::string& text) { return 12 + OwnTextWidth(text); }

// Draws one line of the player's own text on a dark strip of the picture.
void DrawNote(TLcfSystemGraphic& graphic, TKivrelBoard& board, int x, int y, const std::string& text) {
  const int width = NoteWidth(text);
  TKivrelSheet sheet;
  sheet.SetSize(width, 16);
  graphic.CopyPalette(sheet);
  // Index 0 covers the sheet and the sheet is transparent, so only the glyphs land on the black
  // strip. A text 50 pixels wide gives a strip of 62, with 8 left free after the text.
  sheet.FillRect(sheet.BoundsRect(), 0);
  sheet.Transparent = true;
  graphic.DrawOwnText(sheet, 4, 0, text, 0);
  board.FillRect(TRect{x, y, x + width, y + 16}, 0, 0, 0);
  board.Draw(x, y, sheet, sheet.BoundsRect());
}

}  // namespace

bool StartsFullScreen(const TCommandLine& cl, const TPlayerSettings& settings) {
  // Any of the three conditions sets the file's choice aside. Without the option, word 3 equal to
  // "Window" gives false and another word gives true. Testing settings.FullScreen here also makes
  // the dereference below valid.
  if (cl.window || cl.words.size() >= 3 || !settings.FullScreen) return !cl.window.value_or(cl.Word(3) == "Window");
  return *settings.FullScreen;
}

std::string ScreenshotFileName(const std::string& gameName, int64_t when) {
  std::string game;
  for (char c : gameName) {
    // Goes byte by byte: "My Game!" becomes "My_Game_", and a letter of two UTF-8 bytes becomes
    // two underscores.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    game += plain ? c : '_';
  }
  // No name at all, or one of dots only, would be no file name of its own.
  if (game.find_first_not_of('.') == std::string::npos) game = "game" + game;
  const std::time_t t = std::time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return game + "-" + stamp + ".png";
}

TPlayerComfort::TPlayerComfort(TGameRuntime& runtime, TKivrelDraw& draw, TPlayerSettings settings)
    : rt_(runtime), draw_(draw), settings_(std::move(settings)), applied_(settings_) {
  soundFont_ = rt_.Options.soundfont.empty() ? ConfiguredSoundFont() : rt_.Options.soundfont;
}

// The callbacks hold `this`, while the draw object and the runtime are only referred to and may
// live on.
TPlayerComfort::~TPlayerComfort() {
  draw_.OnHotKey = nullptr;
  draw_.DecorationWanted = nullptr;
  draw_.Decorate = nullptr;
  rt_.Windows.TextAtOnce = nullptr;
}

void TPlayerComfort::Install() {
  TSettingsLinks links;
  links.Apply = [this](const TPlayerSettings& s) { Apply(s, true); };
  links.MaxWindowScale = [this] { return draw_.MaxWindowScale(); };
  links.SoundFonts = [] { return InstalledSoundFonts(); };
  links.CurrentSoundFont = [this] { return soundFont_; };
  links.FullScreenNow = [this] { return draw_.ScreenMode() == TScreenMode::smFullScreen; };
  screen_ = std::make_unique<TSettingsScreen>(rt_, draw_, settings_, std::move(links));
  draw_.OnHotKey = [this](int vk) { return HotKey(vk); };
  draw_.DecorationWanted = [this] { return DecorationWanted(); };
  draw_.Decorate = [this](TKivrelBoard& shown) { Decorate(shown); };
  rt_.Windows.TextAtOnce = [this] { return settings_.TextAtOnce; };
  // Set directly, without Apply: nothing has changed yet and nothing needs saving. Window scale,
  // screen mode and scaling are left out, since the display has them already.
  if (rt_.Audio) rt_.Audio->SetPlayerVolumes(settings_.MusicVolume, settings_.SoundVolume);
  if (rt_.Input) rt_.Input->SetMapping(settings_.Bindings.Mapping());
  draw_.SetFastForward(settings_.Bindings.FastForwardKey(), settings_.FastForward);
}

bool TPlayerComfort::HotKey(int vk) {
  if (vk == kVkF1) {
    draw_.RunAfterWait([this] { OpenSettings(); });
    return true;
  }
  if (vk == kVkF11) {
    const std::string file = TakeScreenshot();
    Note(file.empty() ? Tr("Screenshot failed") : Tr("Saved %1", {std::filesystem::path(file).filename().string()}));
    return true;
  }
  return false;
}

void TPlayerComfort::OpenSettings() {
  screen_->Run();
  // What was pressed on the settings screen is not the game's.
  if (rt_.Input) rt_.Input->DropPresses();
}

void TPlayerComfort::Apply(const TPlayerSettings& next, bool save) {
  // A reference to applied_ itself, so every comparison must come before the assignment near the
  // end.
  TPlayerSettings& was = applied_;
  if (next.WindowScale != was.WindowScale) draw_.SetWindowScale(next.WindowScale);
  // Against the display itself: the command line or F4 may have chosen
  // otherwise than the file.
  if (next.FullScreen && *next.FullScreen != (draw_.ScreenMode() == TScreenMode::smFullScreen))
    draw_.SetScreenMode(*next.FullScreen ? TScreenMode::smFullScreen : TScreenMode::smWindow);
  if (next.Scaling != was.Scaling) draw_.SetScaling(next.Scaling);
  if (rt_.Audio) {
    rt_.Audio->SetPlayerVolumes(next.MusicVolume, next.SoundVolume);
    // An empty name keeps the current font. soundFont_ changes only on success, so a font that
    // failed is tried again at the next Apply.
    if (!next.SoundFont.empty() && next.SoundFont != soundFont_ && rt_.Audio->SetSoundFont(next.SoundFont))
      soundFont_ = next.SoundFont;
  }
  if (rt_.Input) rt_.Input->SetMapping(next.Bindings.Mapping());
  draw_.SetFastForward(next.Bindings.FastForwardKey(), next.FastForward);
  was = next;
  if (save && !SavePlayerSettings(next)) std::cerr << "vsk_rt: cannot write the settings file\n";
}

std::string TPlayerComfort::TakeScreenshot() {
  namespace fs = std::filesystem;
  const fs::path folder = PicturesFolder() / "vsk_rt";
  // With an error code neither this call nor exists throws on a file system error; exists then
  // answers false, which ends the search for a name.
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string name = ScreenshotFileName(rt_.Facts.GameFolderName, int64_t(std::time(nullptr)));
  fs::path file = folder / name;
  // Two in one second: the second gets a number.
  for (int n = 2; fs::exists(file, ec); ++n)
    file = folder / (fs::path(name).stem().string() + "-" + std::to_string(n) + ".png");
  try {
    draw_.SaveShownPicture(file.string());
  } catch (const std::exception& e) {
    std::cerr << "vsk_rt: screenshot: " << e.what() << "\n";
    return {};
  }
  return file.string();
}

void TPlayerComfort::Note(std::string text) {
  note_ = std::move(text);
  noteUntilMs_ = draw_.Clock().NowMs() + kNoteMs;
}

// Also does the timekeeping: a note set at 5000 ms is dropped by the first call at or after 7000.
bool TPlayerComfort::DecorationWanted() {
  const uint64_t now = draw_.Clock().NowMs();
  if (!note_.empty() && now >= noteUntilMs_) note_.clear();
  if (settings_.FrameCounter && now >= fpsSinceMs_ + 1000) {
    // Game frames a second, which fast-forward multiplies.
    const int64_t frames = draw_.FrameNumber() - fpsSinceFrame_;
    // Zero means no interval has begun, so the first pass only starts one. Later, 61 frames in
    // 1016 ms give 61000 / 1016 = 60 fps; the divisor is at least 1000.
    fps_ = fpsSinceMs_ ? Tr("%1 fps", {std::to_string(frames * 1000 / int64_t(now - fpsSinceMs_))}) : "";
    fpsSinceMs_ = now;
    fpsSinceFrame_ = draw_.FrameNumber();
  }
  return rt_.SystemGraphic && (!note_.empty() || (settings_.FrameCounter && !fps_.empty()));
}

// Uses the system graphic untested, so call it only after DecorationWanted has answered true.
void TPlayerComfort::Decorate(TKivrelBoard& shown) {
  if (settings_.FrameCounter && !fps_.empty()) DrawNote(*rt_.SystemGraphic, shown, 0, 0, fps_);
  if (!note_.empty()) {
    const int width = NoteWidth(note_);
    DrawNote(*rt_.SystemGraphic, shown, shown.Width() - width, shown.Height() - 16, note_);
  }
}

}  // namespace vsk
