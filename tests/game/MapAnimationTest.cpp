// A battle animation shown on the map by a script (command 11210): its
// picture comes from the game folder's Battle folder, its cells show over
// the field, and the script carries on, whichever kind of script runs it.
#include <gtest/gtest.h>

#include "data/LD_Animation.h"
#include "data/LD_CmnEvent.h"
#include "field/LS_Field.h"
#include "game/SaveFixture.h"
#include "graphics/KivrelPng.h"
#include "script/EventCode.h"

namespace vsk::test {
namespace {

// Magenta, which nothing else of the small game draws.
constexpr uint16_t kSparkColour = 0xF81F;

enum class TRunner { MapAutostart, MapParallel, CommonAutostart, CommonParallel };

struct TRunnerCase {
  const char* what;
  TRunner runner;
};

class MapAnimation : public SaveGameFixture, public ::testing::WithParamInterface<TRunnerCase> {
 protected:
  void SetUp() override {
    dir = MakeSaveGame(std::string("anim") + std::to_string(int(GetParam().runner)));
    TKivrelSheet spark;
    spark.SetSize(96, 96);
    spark.FillRect(spark.BoundsRect(), 5);
    spark.SetPaletteEntry(5, 255, 0, 255);
    fs::create_directories(dir / "Battle");
    SavePng(spark, dir / "Battle" / "Spark.png");

    TLcfDataBase db;
    db.LoadFromFile(dir);
    TLcfAnimationItem& a = *db.animations.Get(1);
    a.graphicName = "Spark";
    a.frames.SetCount(4);
    for (size_t f = 0; f < 4; ++f) a.frames.Items(f)->cells.Add();
    a.Touch();  // written anew, not as it was read
    const bool common = GetParam().runner == TRunner::CommonAutostart || GetParam().runner == TRunner::CommonParallel;
    const bool parallel = GetParam().runner == TRunner::MapParallel || GetParam().runner == TRunner::CommonParallel;
    // The animation on the party leader (or on the running event), then a
    // count that shows the script went on past it.
    TLcfEventScriptList script;
    script.Append(TLcfEventScriptLine{ecMapAnimation, 0, "", {1, common ? kRefPartyLeader : kRefThisEvent, 0, 0}});
    script.Append(TLcfEventScriptLine{ecControlVariables, 0, "", {0, 5, 0, 1, 0, 1}});
    script.Append(TLcfEventScriptLine{});
    if (common) {
      TLcfCommonEventItem& e = *db.commonEvents.Get(1);
      e.trigger = parallel ? TLcfCommonEventItem::kTriggerParallel : TLcfCommonEventItem::kTriggerAuto;
      e.SetScript(script);
    }
    db.SaveToFile(dir);
    if (!common) {
      TLcfMap map(1);
      map.chipSetId = 1;
      TLcfEventItem* e = map.events.Get(1);
      e->x = 10;
      e->y = 5;
      TLcfEventPageItem& page = *e->pages.Get(1);
      page.trigger = parallel ? 4 : 3;
      page.SetScript(script);
      TMemoryStream(map.SaveFile()).SaveToFile(dir / MapFileName(1));
    }
    Build(false);
  }

  int SparkPixels() {
    int n = 0;
    const TKivrelBoard& board = host.board;
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x) n += board.Pixel(x, y) == kSparkColour;
    return n;
  }
};

TEST_P(MapAnimation, ShowsItsCellsFromTheGameFolderAndTheScriptGoesOn) {
  rt->System.Scene = kSceneField;
  TLcfScene& field = *rt->Scene(kSceneField);
  field.Initialize();
  for (int i = 0; i < 3; ++i) FrameOf(field, 0);
  ASSERT_TRUE(save->Screen.AnimationActive);
  field.Draw();
  // A whole 96 by 96 cell on the board.
  EXPECT_EQ(SparkPixels(), 96 * 96);
  EXPECT_GE(rt->System.GetVariable(5), 1);
  for (int i = 0; i < 20; ++i) FrameOf(field, 0);
  EXPECT_GE(rt->System.GetVariable(5), 2);
}

INSTANTIATE_TEST_SUITE_P(EveryRunner, MapAnimation,
                         ::testing::Values(TRunnerCase{"MapAutostart", TRunner::MapAutostart},
                                           TRunnerCase{"MapParallel", TRunner::MapParallel},
                                           TRunnerCase{"CommonAutostart", TRunner::CommonAutostart},
                                           TRunnerCase{"CommonParallel", TRunner::CommonParallel}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vsk::test
