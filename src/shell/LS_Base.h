#pragma once
// Base of the nine scenes. The main loop calls the current scene's Update
// once per frame and its Draw when the frame is shown; a scene leaves by
// writing another scene id into the system state. Fades, screen transitions
// and waits run nested frame loops of their own here.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/KivrelSheet.h"

namespace vsk {

class TGameRuntime;
class IFrameHost;
class IResourceLocator;

enum TSceneId : int {
  kSceneField = 0,
  kSceneMenu = 1,
  kSceneBattle = 2,
  kSceneShop = 3,
  kSceneName = 4,
  kSceneSaveFile = 5,
  kSceneTitle = 6,
  kSceneGameOver = 7,
  kSceneDebug = 8,
  kSceneCount = 9,
};

// Screen transition types (a byte in the database and in saves).
enum TTransitionType : int {
  ttFade = 0,
  ttRandomBlocks = 1,
  ttBlocksDown = 2,
  ttBlocksUp = 3,
  ttBlinds = 4,
  ttHorizontalStripes = 5,
  ttVerticalStripes = 6,
  ttBorderClosing = 7,
  ttRectangleOpening = 8,
  ttScrollUp = 9,
  ttScrollDown = 10,
  ttScrollLeft = 11,
  ttScrollRight = 12,
  ttSplitTopBottom = 13,
  ttSplitLeftRight = 14,
  ttSplitQuarters = 15,
  ttZoom = 16,
  ttMosaic = 17,
  ttWave = 18,
  ttInstant = 19,
};

class TLcfScene {
 public:
  static constexpr int kTransitionSteps = 41;

  explicit TLcfScene(TGameRuntime& runtime);
  virtual ~TLcfScene();
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Return the scene to its entry state (the reset routine calls it); the
  // base clears both transition boards to black.
  virtual void Initialize();
  // One frame of logic.
  virtual void Update() {}
  // Draw the scene's whole picture onto the screen board.
  virtual void Draw() {}

  // One frame without logic: draw and present unless late, then wait.
  void IdleFrame();
  // Raise the screen's brightness to 100 (lower it to 0) by `step` a frame.
  void FadeIn(double step);
  void FadeOut(double step);
  // Blend from Before to After over 41 frames.
  void CrossFade();
  // Enter this scene's picture, or leave the current one to black.
  void ShowTransition(int type);
  void EraseTransition(int type);
  // Two quick white flashes.
  void Flash();
  // Fades the music and the screen out and asks the program to end; the
  // next frame wait leaves the game.
  void QuitGame();

  // The picture being left and the picture being entered, 320 by 240 once a
  // transition has run (most scenes never run one, and a board is 150 KB).
  TKivrelBoard Before;
  TKivrelBoard After;

 protected:
  // Where the zoom transition closes in or opens out; the field scene gives
  // the party leader's screen position.
  virtual void TransitionCentre(int& cx, int& cy) const {
    cx = 160;
    cy = 120;
  }
  TKivrelBoard& Screen();
  IFrameHost& Display();
  bool Late();
  // Forget every key pressed so far (two input updates).
  void FlushInput();
  // The input's sets (nothing is pressed without an input object).
  bool InputTriggered(int button) const;
  bool InputHeld(int button) const;
  void UpdateInput();

  TGameRuntime& Runtime;

 private:
  void SizeTransitionBoards();
  void RunTransition(int type, bool show);
  void BuildBlockOrder(int type);
  void DrawCumulative(int type, bool show, int step);
  void DrawFullScreen(int type, bool show, int step);

  std::vector<int> blockOrder_;
};

// The file of a picture named by the game's data in one of its folders
// ("Title", "System"...). An empty name gives an empty path (the sheet stays
// cleared). A name that cannot be found raises a file error, or, when the
// game runs without its run-time package, is reported once and gives an
// empty path.
std::filesystem::path FindPictureFile(const IResourceLocator* locator, const std::string& folder,
                                      const std::string& name);

// Blends two boards into a third, per 5-6-5 channel: (h * a + (257 - h) * b)
// div 256.
void BlendBoards(TKivrelBoard& out, const TKivrelBoard& a, const TKivrelBoard& b, int h);
// Nearest-neighbour stretch of a board rectangle over the whole target.
void StretchBoard(TKivrelBoard& out, const TKivrelBoard& source, const TRect& sourceRect);

}  // namespace vsk
