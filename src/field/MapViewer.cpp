#include "field/MapViewer.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "field/MapGeneration.h"
#include "graphics/FrameHost.h"
#include "shell/GameRuntime.h"
#include "platform/TextCodec.h"
#include "shell/RuntimeData.h"

namespace vsk {

TViewerEvent::TViewerEvent(const TLcfEventItem& event, const TLcfgMap& map)
    : map_(map), id_(event.Id), x_(event.x), y_(event.y), layer_(kLayerSame) {
  if (const TLcfEventPageItem* page = event.pages.Items(0)) {
    layer_ = page->layer;
    graphicName_ = page->graphicName;
    graphicIndex_ = page->graphicIndex;
    direction_ = page->direction;
    pattern_ = page->pattern;
    translucent_ = page->translucent != 0;
  }
}

int32_t TViewerEvent::ScreenX() const {
  int64_t x = int64_t(x_) * 16 - map_.DisplayX / 16 + 8;
  if (map_.LoopsX() && map_.Width() > 0) {
    const int64_t w = int64_t(map_.Width()) * 16;
    while (x < -8) x += w;
    while (x >= w + 8) x -= w;
  }
  return static_cast<int32_t>(x);
}

int32_t TViewerEvent::ScreenY() const {
  int64_t y = int64_t(y_) * 16 - map_.DisplayY / 16 + 16;
  if (map_.LoopsY() && map_.Height() > 0) {
    const int64_t h = int64_t(map_.Height()) * 16;
    while (y < 0) y += h;
    while (y >= h) y -= h;
  }
  return static_cast<int32_t>(y);
}

void TViewerEvent::Draw(TKivrelBoard& board, TLcfgMap& map, const TLcfgScreen& screen, int counter) {
  const int translucency = translucent_ ? 3 : 0;
  const int x = ScreenX() + screen.ShakeX;
  const int y = ScreenY() + screen.ShakeY;
  if (graphicName_.empty()) {
    TLcfChipSetGraphic& tiles = map.ChipSetGraphic();
    tiles.SetTranslucency(translucency);
    tiles.DrawTile(board, x - 8, y - 16, graphicIndex_ + 10000, counter);
    tiles.SetTranslucency(0);
    return;
  }
  TLcfCharSetGraphic& chars = map.CharSetGraphic();
  const int index = chars.Acquire(graphicName_);
  screen.ApplyScreenColor(chars.SheetAt(index));
  chars.Translucency = translucency;
  chars.DrawCharacter(board, x, y, index, graphicIndex_, direction_, pattern_, 0);
  chars.Translucency = 0;
}

void TViewerEvents::Rebuild(const TLcfMap& map) {
  events_.clear();
  for (const TLcfEventItem& e : map.events) events_.push_back(std::make_unique<TViewerEvent>(e, map_));
}

IMapCharacter* TViewerEvents::FindEvent(int32_t id) {
  for (auto& e : events_)
    if (e->EventId() == id) return e.get();
  return nullptr;
}

TMapView::TMapView(const TLcfChipSet& chipSets, std::filesystem::path gameFolder, TSheetLoader loader,
                   const TCodePageRules* textRules)
    : gameFolder_(std::move(gameFolder)) {
  TMapLinks links;
  links.MapFile = &file_;
  links.ChipSets = &chipSets;
  links.Events = &events_;
  links.Panorama = &panorama_;
  links.Screen = &screen_;
  links.GameFolder = gameFolder_;
  links.Loader = std::move(loader);
  links.TextRules = textRules;
  links.GenerateLayers = LayerGenerator(map_);
  map_.SetLinks(std::move(links));
}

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

  std::vector<TViewerEvent*> layers[3];
  for (size_t i = 0; i < events_.Count(); ++i) {
    TViewerEvent& e = events_.Event(i);
    layers[std::clamp(e.Layer(), 0, 2)].push_back(&e);
  }
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(), [](const TViewerEvent* a, const TViewerEvent* b) {
      if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
      return a->ScreenX() < b->ScreenX();
    });
  for (TViewerEvent* e : layers[0]) e->Draw(board, map_, screen_, counter_);
  for (TViewerEvent* e : layers[1]) e->Draw(board, map_, screen_, counter_);
  map_.DrawTiles(board, counter_, sx, sy, 2);
  for (TViewerEvent* e : layers[2]) e->Draw(board, map_, screen_, counter_);
  screen_.DrawWeather(board);
}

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
    view.Update();
  }
}

}  // namespace vsk
