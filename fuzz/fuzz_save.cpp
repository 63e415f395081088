// Fuzz target: a whole save file, loaded as the player loads one into a
// small game, then a few frames of the field on whatever it loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SaveGame.h"
#include "common/VskError.h"

namespace {
vsk::fuzz::TSmallGame& Game() {
  static vsk::fuzz::TSmallGame game(vsk::fuzz::WriteSmallGame());
  return game;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vsk::fuzz::TSmallGame& game = Game();
  std::vector<uint8_t> bytes(data, data + size);
  try {
    game.save->DecodeState(bytes, "Save01.lsd");
    game.rt->System.Scene = vsk::kSceneField;
    vsk::TLcfScene* field = game.rt->Scene(vsk::kSceneField);
    for (int f = 0; f < 3; ++f) {
      field->Update();
      field->Draw();
    }
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed save; the next
    // input starts from a new game.
    game.save->InitializeState();
  }
  return 0;
}
