/*
 * Runs the title screen as a small cycle and sets up the runtime's text and window services. The
 * first Update after Initialize enters the scene: logo if due, picture, music and command window.
 * Later Updates turn a decision on the window's cursor into new game, continue or quit. Choosing
 * new game or continue fades the screen out and resets the scene before the scene number changes,
 * so a return builds everything again. InstallTitleScenes has to run first, because the scenes and
 * windows draw through the font, graphic and callbacks it creates.
 */
#include "scenes/LS_Title.h"

#include <algorithm>
#include <iostream>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Font.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "scenes/LS_GameOver.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

TLcfTitleScene::TLcfTitleScene(TGameRuntime& runtime) : TLcfScene(runtime), commandWindow(runtime.Windows) {}

// Clearing entered makes the next Update call Enter again; the picture and window are released
// until then.
void TLcfTitleScene::Initialize() {
  TLcfScene::Initialize();
  entered = false;
  firstEntry = true;
  picture.FreeImage();
  commandWindow.Dispose();
}

void TLcfTitleScene::Update() {
  if (!entered) Enter();
  commandWindow.Update();
  if (!commandWindow.IsActive() || !InputTriggered(kBtnDecision)) return;
  TLcfgSystem& system = Runtime.System;
  switch (commandWindow.Cursor) {
    case 0:
      system.PlaySound(skDecision);
      // The music fade is started first, so it runs on through the screen fade and the 48 waited
      // frames before StopMusic ends it.
      system.FadeOutMusic(800);
      Leave();
      for (int i = 0; i < 48; ++i) Display().WaitFrame();
      system.StopMusic();
      for (int i = 0; i < 16; ++i) Display().WaitFrame();
      // Leave has cleared entered, so the scene number must change here; another Update of this
      // scene would enter the title again.
      system.Scene = kSceneField;
      if (Runtime.StartNewGame) Runtime.StartNewGame();
      if (TLcfScene* field = Runtime.Scene(kSceneField)) field->FadeIn(3);
      break;
    case 1:
      if (continueEnabled) {
        system.PlaySound(skDecision);
        Leave();
        system.Scene = kSceneSaveFile;
        if (Runtime.OpenLoadScreen) Runtime.OpenLoadScreen(false);
      } else {
        system.PlaySound(skBuzzer);
      }
      break;
    case 2:
      system.PlaySound(skDecision);
      QuitGame();
      break;
    default:
      break;
  }
}

void TLcfTitleScene::Enter() {
  // Draw returns at once while this is false, so it is set before the logo and the fades.
  entered = true;
  picture.SetSize(kBoardWidth, kBoardHeight);
  TGameFacts& facts = Runtime.Facts;
  if (firstEntry && facts.ShowLogo) {
    for (int i = 0; i < 10; ++i) IdleFrame();
    picture.LoadFromXyzResource(BuiltInLogo(), true);
    RunLogo();
    // Cleared only after RunLogo, because Draw shows the picture while either flag is set. With
    // ShowTitle off the logo is still drawn, but the title picture loaded next is not.
    facts.ShowLogo = false;
  }
  // Asked on each entry, so a game saved since the last visit enables the command.
  continueEnabled = Runtime.AnySaveHoldsGame();
  const TLcfDataBase* db = Runtime.DataBase.get();
  picture.LoadFromFile(FindPictureFile(Runtime.Resources.get(), "Title", db ? db->system.titleName : std::string()));
  if (facts.ShowTitle) Runtime.System.PlayMusic(Runtime.System.Music(mkTitle));

  // A named empty string lets the references below bind without a copy when there is no database.
  static const std::string none;
  const std::string& newGame = db ? db->vocabulary.newGame : none;
  const std::string& continueGame = db ? db->vocabulary.continueGame : none;
  const std::string& quitGame = db ? db->vocabulary.quitGame : none;
  const int longest = static_cast<int>(std::max({newGame.size(), continueGame.size(), quitGame.size()}));
  // Six pixels for each byte of the longest word plus 8 of border on both sides, centred on x 160.
  // A longest word of 8 bytes gives w = 64 and x = 128.
  const int w = 6 * longest + 16;
  const int x = 160 - w / 2;
  // On a first entry the picture fades in before the command window exists, so it is seen alone
  // first.
  if (facts.ShowTitle && firstEntry) FadeIn(3);
  if (facts.ShowTitle)
    commandWindow.Setup(x, 148, w, 64, firstEntry);
  else
    commandWindow.Setup(x, 88, w, 64, false);
  commandWindow.DrawText(8, 8, true, 0, newGame);
  commandWindow.DrawText(8, 24, true, continueEnabled ? 0 : 3, continueGame);
  commandWindow.DrawText(8, 40, true, 0, quitGame);
  commandWindow.SetInputEnabled(true);
  // After a return through Leave the cursor starts on continue instead of new game.
  if (!firstEntry) commandWindow.SetCursor(1);
  FadeIn(20);
}

// Shows the logo for 20 fixed frames, then for up to 60 more that holding the decision key cuts
// short.
void TLcfTitleScene::RunLogo() {
  FadeIn(10);
  Display().ResetTiming();
  for (int i = 0; i < 20; ++i) IdleFrame();
  for (int i = 0; i < 60; ++i) {
    UpdateInput();
    if (InputHeld(kBtnDecision)) break;
    IdleFrame();
  }
  // Drops the key press that ended the logo, so that it does not also choose a title command.
  FlushInput();
  FadeOut(10);
}

void TLcfTitleScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  // Initialize sets firstEntry to true, so the assignment below must follow it; otherwise the next
  // entry would count as a first one.
  Initialize();
  firstEntry = false;
}

void TLcfTitleScene::Draw() {
  if (!entered) return;
  TKivrelBoard& board = Screen();
  if (Runtime.SystemGraphic)
    Runtime.SystemGraphic->FillBackground(board);
  else
    board.FillRect(TRect{0, 0, board.Width(), board.Height()}, 0, 0, 0);
  if (Runtime.Facts.ShowLogo || Runtime.Facts.ShowTitle) board.Draw(0, 0, picture, picture.BoundsRect());
  if (Runtime.Windows.Graphic) commandWindow.Draw(board);
}

// ------------------------------------------------------------- installation

void InstallTitleScenes(TGameRuntime& rt) {
  // The order below matters: the codec is made first, then handed to the resources, the database
  // texts and the font, and the system graphic takes the font.
  const TCodePageChoice choice =
      ChooseGameCodePageFor(rt.Options.encoding, rt.Facts.GameFolder, rt.DataBase.get(), rt.MapTree.get());
  if (choice.Guess.Fallback) std::cerr << "vsk_rt: the game's text: code page " << choice.Describe() << "\n";
  const std::string& page = choice.Page;
  try {
    rt.TextCodec = std::make_unique<TTextCodec>(page);
  } catch (const EVskError& e) {
    std::cerr << "vsk_rt: " << e.what() << "; reading the game's text as 1252\n";
    // A page the codec refuses with EVskError is replaced by 1252, so TextCodec is set for the
    // dereferences that follow.
    rt.TextCodec = std::make_unique<TTextCodec>(1252);
  }
  if (rt.Resources) rt.Resources->SetCodePage(rt.TextCodec->Name());
  if (rt.DataBase) HoldProgramTextsIn(*rt.DataBase, *rt.TextCodec);
  rt.Font = std::make_unique<TFontRenderer>(*rt.TextCodec);
  rt.SystemGraphic = std::make_unique<TLcfSystemGraphic>(rt.Font.get());

  TWindowContext& w = rt.Windows;
  // The callbacks capture this pointer, not values, so each call reads the runtime's present
  // state. Where input or the database is missing, those that need it answer 0, false or an empty
  // string.
  TGameRuntime* r = &rt;
  w.Graphic = rt.SystemGraphic.get();
  w.Repeated = [r] { return r->Input ? r->Input->Repeated() : 0u; };
  w.PlayCursorSound = [r] { r->System.PlaySound(skCursor); };
  w.SceneId = [r] { return int(r->System.Scene); };
  w.SmallBattleWindows = [r] { return r->DataBase && r->DataBase->battle.smallWindows != 0; };
  w.TranslucentWindows = [r] { return r->DataBase && r->DataBase->battle.translucentWindows != 0; };
  w.MessageTransparent = [r] { return r->System.messageTransparent; };
  w.Triggered = [r] { return r->Input ? r->Input->Triggered() : 0u; };
  w.Held = [r] { return r->Input ? r->Input->Held() : 0u; };
  w.TestPlay = [r] { return r->Facts.IsTestPlay; };
  w.PlaySystemSound = [r](int sound) { r->System.PlaySound(TSoundKind(sound)); };
  w.Variable = [r](int32_t id) { return r->System.GetVariable(id); };
  w.SetVariable = [r](int32_t id, int32_t value) { r->System.SetVariable(id, value); };
  w.CurrencyWord = [r] { return r->DataBase ? r->DataBase->vocabulary.currency : std::string(); };
  w.MessagePosition = [r] { return r->System.messagePosition; };
  w.MessageAvoidHero = [r] { return r->System.messageAvoidHero != 0; };
  w.FaceShown = [r] { return r->System.FaceApplies(); };
  w.FaceRight = [r] { return r->System.faceRight != 0; };
  w.FaceSheet = [r] { return r->FaceSheet.get(); };

  // Looks up SystemGraphic and Resources when called, not when bound, so a later replacement of
  // either is picked up.
  rt.System.Services().ReloadSystemGraphic = [r](const std::string& system, const std::string& system2,
                                                 const std::string& frame, int32_t stretch, int32_t font) {
    TLcfSystemGraphic& g = *r->SystemGraphic;
    const IResourceLocator* locator = r->Resources.get();
    g.LoadGraphics([locator](const std::string& folder,
                             const std::string& name) { return FindPictureFile(locator, folder, name); },
                   system, system2, frame);
    g.SetTiledBackground(stretch != 0);
    g.SetFont(font != 0);
  };

  rt.Scenes[kSceneTitle] = std::make_unique<TLcfTitleScene>(rt);
  rt.Scenes[kSceneGameOver] = std::make_unique<TLcfGameOverScene>(rt);
}

}  // namespace vsk
