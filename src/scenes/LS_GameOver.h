#pragma once
// The game-over scene (scene 7): the game-over picture until a key is
// pressed, then a full reset. Its music is started by whoever sets scene 7.
#include "graphics/KivrelSheet.h"
#include "shell/LS_Base.h"

namespace vsk {

class TLcfGameOverScene : public TLcfScene {
 public:
  explicit TLcfGameOverScene(TGameRuntime& runtime) : TLcfScene(runtime) {}
  void Initialize() override;
  void Update() override;
  void Draw() override;

  bool Entered() const { return entered; }

 private:
  bool entered = false;
  TKivrelSheet picture;
};

}  // namespace vsk
