// Drawing a full map frame (both layers, panorama, 30 characters, rain), a
// whole field frame of the demo game (update and draw), and full-screen
// pictures rotated and waved, each against a plain copy of the board. The "copies" counter is the time of one iteration in board copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "data/LD_ChipSet.h"
#include "field/FieldFixtures.h"
#include "field/LGD_Picture.h"
#include "field/LS_Field.h"
#include "field/MapViewer.h"
#include "game/GameSession.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "shell/RuntimeData.h"

namespace vsk {
namespace {

double CopyNanoseconds() {
  static const double ns = [] {
    TKivrelBoard a(320, 240), b(320, 240);
    const auto start = std::chrono::steady_clock::now();
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      a.CopyFrom(0, 0, b, Bounds(0, 0, 320, 240));
      benchmark::DoNotOptimize(a.Pixels());
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
  }();
  return ns;
}

template <typename Fn>
void RunInCopies(benchmark::State& state, Fn&& fn) {
  const double copy = CopyNanoseconds();
  int64_t n = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    fn();
    ++n;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["copies"] = n > 0 ? ns / n / copy : 0;
}

void BM_BoardCopy(benchmark::State& state) {
  TKivrelBoard a(320, 240), b(320, 240);
  RunInCopies(state, [&] {
    a.CopyFrom(0, 0, b, Bounds(0, 0, 320, 240));
    benchmark::DoNotOptimize(a.Pixels());
  });
}
BENCHMARK(BM_BoardCopy);

void BM_MapFrame(benchmark::State& state) {
  test::TFakePictures pictures;
  TKivrelSheet tiles, chars, sky;
  test::FillUnitSheet(tiles, 480, 256);
  // Holes in the lower tiles so that the panorama shows behind some of them.
  tiles.FillRect(Bounds(192, 0, 16, 16), 0);
  tiles.FillRect(Bounds(288, 128, 16, 16), 0);  // upper tile 0 is empty, as in every tileset
  test::FillUnitSheet(chars, 288, 256);
  test::FillUnitSheet(sky, 320, 240);
  pictures.Add("ChipSet/Tiles", tiles);
  pictures.Add("CharSet/People", chars);
  pictures.Add("Panorama/Sky", sky);
  TLcfChipSet chipSets;
  chipSets.Get(1)->graphicName = "Tiles";
  chipSets.Find(1)->upperPassability[3] = 31;  // one above tile for the second pass
  TMapView view(chipSets, {}, pictures.Loader());
  TLcfMap& map = view.MapFile();
  map.width = 40;
  map.height = 30;
  map.lowerLayer.Resize(40, 30);
  map.upperLayer.Resize(40, 30);
  map.panoramaEnabled = 1;
  map.panoramaName = "Sky";
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const int kind = (x + y) % 4;
      map.lowerLayer.SetTile(x, y, uint16_t(kind == 0 ? (x * 7 + y) % 47 : kind == 1 ? 4000 + (x * 3 + y) % 47
                                            : kind == 2 ? 5000 + (x + y * 6) % 144 : 3000));
      map.upperLayer.SetTile(x, y, uint16_t((x * y) % 5 == 0 ? 10001 + (x + y) % 6 : 10000));
    }
  for (int i = 0; i < 30; ++i) {
    TLcfEventItem* e = map.events.Add();
    e->x = (i * 7) % 20;
    e->y = (i * 3) % 15;
    e->pages.Items(0)->graphicName = "People";
    e->pages.Items(0)->graphicIndex = i % 8;
    e->pages.Items(0)->layer = uint8_t(i % 3);
  }
  view.Show();
  view.Screen().SetWeather(kWeatherRain, 2);
  TKivrelBoard board(320, 240);
  for (int i = 0; i < 60; ++i) view.Update();
  RunInCopies(state, [&] {
    view.Update();
    view.Draw(board);
    benchmark::DoNotOptimize(board.Pixels());
  });
}
BENCHMARK(BM_MapFrame);

// A display that only counts: the field's nested frames (fades) return at once.
class NullHost final : public IFrameHost {
 public:
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board{320, 240};
};

// One frame of the field scene (update and draw) on the demo's town, its
// busiest map, with the party walking to and fro.
void BM_FieldFrame(benchmark::State& state) {
#ifdef VSK_DEMO_DIR
  const std::filesystem::path folder = VSK_DEMO_DIR;
#else
  const std::filesystem::path folder;
#endif
  if (folder.empty() || !std::filesystem::exists(folder / "VSK_RT.ldb")) {
    state.SkipWithError("the demo game is not built");
    return;
  }
  TCommandLine cl;
  cl.headless = true;
  TGameFacts facts;
  facts.GameFolder = folder;
  NullHost host;
  TGameRuntime rt(cl, facts, host);
  rt.Resources = std::make_unique<TRuntimeData>(RuntimeDataOptionsFor(cl, folder));
  CreateLongLivedObjects(rt);
  rt.SaveData->StartNewGame();
  rt.System.Scene = kSceneField;
  auto* field = static_cast<TLcfFieldScene*>(rt.Scene(kSceneField));
  field->Entered = 1;
  auto* data = static_cast<TLcfgSaveData*>(rt.SaveData.get());
  int frame = 0;
  RunInCopies(state, [&] {
    ++rt.System.FrameCount;
    // Left and right along the square, a step now and then.
    if (data->Party.IsStanding() && ++frame % 20 == 0) data->Party.Move((frame / 20) % 2 ? 1 : 3);
    field->Update();
    field->Draw();
    benchmark::DoNotOptimize(host.board.Pixels());
  });
}
BENCHMARK(BM_FieldFrame);

void PictureBench(benchmark::State& state, int effect) {
  test::TFakePictures pictures;
  TKivrelSheet full;
  test::FillUnitSheet(full, 320, 240);
  pictures.Add("Picture/Full", full);
  TLcfgPicture slots(pictures.Loader());
  TLcfgScreen screen(NoPictures());
  TPictureShow s;
  s.Name = "Full";
  s.X = 160;
  s.Y = 120;
  s.Effect = effect;
  s.Power = effect == 1 ? 3 : 5;
  slots.Item(1).Show(s);
  TKivrelBoard board(320, 240);
  RunInCopies(state, [&] {
    slots.Update();
    slots.Draw(board, screen);
    benchmark::DoNotOptimize(board.Pixels());
  });
}

void BM_PictureRotated(benchmark::State& state) { PictureBench(state, 1); }
void BM_PictureWaved(benchmark::State& state) { PictureBench(state, 2); }
BENCHMARK(BM_PictureRotated);
BENCHMARK(BM_PictureWaved);

}  // namespace
}  // namespace vsk

BENCHMARK_MAIN();
