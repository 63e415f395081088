/*
 * Loads the picture on the first update after each Initialize, then waits for the decision or
 * cancel key, which fades out, resets the scene and throws EKivrelDrawReset.
 */
#include "scenes/LS_GameOver.h"

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "input/MultiInput.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

void TLcfGameOverScene::Initialize() {
  TLcfScene::Initialize();
  entered = false;
  picture.FreeImage();
}

void TLcfGameOverScene::Update() {
  if (!entered) {
    picture.SetSize(kBoardWidth, kBoardHeight);
    const TLcfDataBase* db = Runtime.DataBase.get();
    picture.LoadFromFile(
        FindPictureFile(Runtime.Resources.get(), "GameOver", db ? db->system.gameOverName : std::string()));
    entered = true;
    FadeIn(1);
  }
  if (InputTriggered(kBtnDecision) || InputTriggered(kBtnCancel)) {
    FadeOut(1);
    // Has to come before the throw, which skips whatever follows; with entered cleared, the next
    // Update loads the picture and fades in again.
    Initialize();
    throw EKivrelDrawReset();
  }
}

void TLcfGameOverScene::Draw() {
  if (!entered) return;
  TKivrelBoard& board = Screen();
  board.FillRect(TRect{0, 0, board.Width(), board.Height()}, 0, 0, 0);
  board.Draw(0, 0, picture, picture.BoundsRect());
}

}  // namespace vsk
