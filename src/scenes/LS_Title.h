#pragma once
// The title scene (scene 6): the built-in logo once per run, the game's
// title picture with the new game, continue and quit commands, and the
// title music.
#include <filesystem>
#include <string>

#include "graphics/KivrelSheet.h"
#include "shell/GameCodePage.h"
#include "shell/LS_Base.h"
#include "ui/GameWindows.h"

namespace vsk {

class TGameRuntime;
class TLcfDataBase;
struct TCommandLine;

class TLcfTitleScene : public TLcfScene {
 public:
  explicit TLcfTitleScene(TGameRuntime& runtime);
  void Initialize() override;
  void Update() override;
  void Draw() override;

  bool Entered() const { return entered; }
  bool FirstEntry() const { return firstEntry; }
  bool ContinueEnabled() const { return continueEnabled; }
  TLcfWindow& CommandWindow() { return commandWindow; }
  TKivrelSheet& Picture() { return picture; }

 private:
  void Enter();
  void RunLogo();
  void Leave();

  bool entered = false;
  bool firstEntry = true;
  bool continueEnabled = false;
  TKivrelSheet picture;
  TLcfWindow commandWindow;
};

// Builds the text codec, the font, the system graphic and the window
// context of the runtime, binds the system graphic reload of the system
// state, and puts the title and game-over scenes into their slots. Runs after
// the database is loaded and after the system state's services are set.
void InstallTitleScenes(TGameRuntime& rt);

}  // namespace vsk
