#pragma once
// Base of the nine scenes. The main loop calls the current scene's Update
// once per frame and its Draw when the frame is shown; a scene leaves by
// writing another scene id into the system state.
namespace vsk {

class TGameRuntime;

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

class TLcfScene {
 public:
  explicit TLcfScene(TGameRuntime& runtime) : Runtime(runtime) {}
  virtual ~TLcfScene() = default;
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Return the scene to its entry state (the reset routine calls it).
  virtual void Initialize() {}
  // One frame of logic.
  virtual void Update() {}
  // Draw the scene's whole picture onto the screen board.
  virtual void Draw() {}

 protected:
  TGameRuntime& Runtime;
};

}  // namespace vsk
