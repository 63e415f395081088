/*
 * Shows a single map outside the game by wiring a map, its panorama, screen and events together
 * without a party. Load reads the map file and Show sets up the state from it, so a map must be
 * shown before it is scrolled or drawn. RunMapViewer then repeats draw, wait, scroll and update.
 * The panorama takes its offset from the map's display position after each change, never from the
 * requested one.
 */
#include "field/MapViewer.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "field/MapGeneration.h"
#include "graphics/FrameHost.h"
#include "input/MultiInput.h"
#include "shell/GameRuntime.h"
#include "platform/TextCodec.h"
#include "shell/RuntimeData.h"

namespace vsk {

// The loader is copied for the map and the panorama and moved only into the screen, which is
// declared after them and so initialised last. The context and the links point at members of this
// object, so it must stay where it was built.
TMapView::TMapView(const TLcfChipSet& chipSets, std::filesystem::path gameFolder, TSheetLoader loader,
                   const TCodePageRules* textRules)
    : map_(loader), panorama_(loader), screen_(std::move(loader)), gameFolder_(std::move(gameFolder)) {
  context_.Map = &map_;
  context_.System = &system_;
  context_.Events = &events_;
  context_.Screen = &screen_;
  context_.FrameCount = [this] { return counter_; };
  TMapLinks links;
  links.MapFile = &file_;
  links.ChipSets = &chipSets;
  links.Events = &events_;
  links.Panorama = &panorama_;
  links.Screen = &screen_;
  links.GameFolder = gameFolder_;
  links.TextRules = textRules;
  links.GenerateLayers = LayerGenerator(map_);
  map_.SetLinks(std::move(links));
}

// The links are copied, changed and set again as a whole, so that the other links keep their
// values.
void TMapView::SetMapTree(const TLcfMapTree* tree) {
  TMapLinks links = map_.Links();
  links.MapTree = tree;
  map_.SetLinks(std::move(links));
}

void TMapView::Load(int32_t mapId) {
  file_.LoadMap(gameFolder_, mapId);
  Show();
}

void TMapView::Show() {
  map_.Clear();
  map_.PrepareGraphics();
  // The graphics must be prepared first, because the generator reads how the loaded tileset's
  // autotiles join. The coordinates of -1 mean that no party arrives.
  if (file_.generatorEnabled && map_.Links().GenerateLayers) map_.Links().GenerateLayers(file_, -1, -1);
  map_.SetDisplayX(0);
  map_.SetDisplayY(0);
  panorama_.Clear();
  panorama_.Configure(map_.PanoramaSettings());
  panorama_.LoadImage();
  panorama_.SetOffsetX(map_.DisplayX);
  panorama_.SetOffsetY(map_.DisplayY);
  panorama_.FollowMapPosition();
  events_.Rebuild(file_);
  counter_ = 0;
}

// The sum is made in 64 bits so that it cannot overflow. The map may limit the position, so the
// panorama reads back what the map kept.
void TMapView::ScrollBy(int32_t dx, int32_t dy) {
  map_.SetDisplayX(int64_t(map_.DisplayX) + dx);
  map_.SetDisplayY(int64_t(map_.DisplayY) + dy);
  panorama_.SetOffsetX(map_.DisplayX);
  panorama_.SetOffsetY(map_.DisplayY);
  panorama_.FollowMapPosition();
}

void TMapView::Update() {
  ++counter_;
  screen_.Update();
  panorama_.Update();
}

void TMapView::Draw(TKivrelBoard& board) {
  board.Clear();
  screen_.ApplyScreenColor(map_.ChipSetGraphic().Sheet());
  screen_.ApplyScreenColor(panorama_.Sheet);
  const int sx = screen_.ShakeX, sy = screen_.ShakeY;
  map_.DrawTiles(board, counter_, sx, sy, 1);

  std::vector<TLcfgEventItem*> layers[3];
  for (TLcfgEventItem& e : events_) layers[std::clamp(e.Layer(), 0, 2)].push_back(&e);
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(), [](const TLcfgEventItem* a, const TLcfgEventItem* b) {
      if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
      return a->ScreenX() < b->ScreenX();
    });
  // Events of the lower two layers both lie between the tile passes; only the top layer is drawn
  // over the second pass.
  for (TLcfgEventItem* e : layers[0]) e->Draw(board);
  for (TLcfgEventItem* e : layers[1]) e->Draw(board);
  map_.DrawTiles(board, counter_, sx, sy, 2);
  for (TLcfgEventItem* e : layers[2]) e->Draw(board);
  screen_.DrawWeather(board);
}

// Returns 1 when the database or the resources are missing. Otherwise the loop has no exit of its
// own.
int RunMapViewer(TGameRuntime& runtime, int mapId) {
  if (!runtime.DataBase || !runtime.Resources) return 1;
  TMapView view(runtime.DataBase->chipSets, runtime.Facts.GameFolder, SheetLoaderFrom(*runtime.Resources),
                runtime.TextCodec ? &runtime.TextCodec->Rules() : nullptr);
  view.SetMapTree(runtime.MapTree.get());
  view.Load(mapId);
  TKivrelBoard& board = runtime.Display.Board();
  // Runs until the display ends the run: --frames, or the window closing,
  // both leave through the frame wait.
  for (;;) {
    view.Draw(board);
    runtime.Display.Present();
    runtime.Display.WaitFrame();
    if (runtime.UpdateInput) runtime.UpdateInput();
    if (const TMultiInput* input = runtime.Input.get()) {
      const int32_t step = TMapView::kScrollStep;
      // Opposite keys held together cancel out: right alone gives 64, right and left give 0.
      view.ScrollBy(step * (int(input->Held(kBtnRight)) - int(input->Held(kBtnLeft))),
                    step * (int(input->Held(kBtnDown)) - int(input->Held(kBtnUp))));
    }
    view.Update();
  }
}

}  // namespace vsk
