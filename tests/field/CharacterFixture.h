#pragma once
// A small field made in code: a 20 by 15 map of open floor (lower tile 5000)
// under an empty upper layer, one tileset whose flags the test changes, a
// database with terrain 1, and the runtime events, the party leader and the
// vehicles wired through one context.
#include <gtest/gtest.h>

#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/FieldFixtures.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "shell/LGD_System.h"

namespace vsk::test {

constexpr int kFloor = 5000;       // lower tile, open on every side
constexpr int kBlockedFloor = 5001;
constexpr int kEmpty = 10000;      // upper tile that is nothing
constexpr int kWall = 10001;       // upper tile closed on every side
constexpr int kCounter = 10002;    // a counter: closed, with the counter flag
constexpr int kAbove = 10003;      // an above tile that lets everything through

// A main interpreter that only says whether it runs.
struct TFakeInterpreters final : IFieldInterpreters {
  bool running = false;
  bool commonReady = false;
  int mains = 0;
  bool IsRunning() const override { return running; }
  void RunMain() override { ++mains; }
  std::unique_ptr<IParallelScripter> CreateParallel() override { return nullptr; }
  void UpdateCommonEvents() override {}
  bool CommonEventReady() const override { return commonReady; }
};

class FieldFixture : public ::testing::Test {
 protected:
  FieldFixture() {
    TLcfChipSetItem& cs = *chipSets.Get(1);
    cs.lowerPassability[18 + 0] = 15;
    cs.lowerPassability[18 + 1] = 0;
    cs.upperPassability[0] = pfStar | 15;
    cs.upperPassability[1] = 0;
    cs.upperPassability[2] = pfCounter;
    cs.upperPassability[3] = pfStar | 15;
    file.SetId(1);
    file.width = 20;
    file.height = 15;
    file.lowerLayer.Resize(20, 15);
    file.upperLayer.Resize(20, 15);
    Fill(kFloor, kEmpty);
    ctx.Map = &map;
    ctx.System = &system;
    ctx.Interpreters = &interpreters;
    ctx.Events = &events;
    ctx.Party = &party;
    ctx.Leader = &party;
    ctx.Vehicles = {&boat, &ship, &airship};
    ctx.DataBase = &db;
    ctx.MapTree = &tree;
    ctx.Screen = &screen;
    for (TLcfgCharacter* c : std::initializer_list<TLcfgCharacter*>{&party, &boat, &ship, &airship}) {
      c->SetContext(&ctx);
      c->Clear();
    }
    party.MapId = 1;
    TMapLinks links;
    links.MapFile = &file;
    links.ChipSets = &chipSets;
    links.MapTree = &tree;
    links.Party = &view;
    links.Events = &events;
    links.Screen = &screen;
    map.SetLinks(links);
    map.Clear();
    map.PrepareGraphics();
  }

  void Fill(int lower, int upper) {
    for (int y = 0; y < file.height; ++y)
      for (int x = 0; x < file.width; ++x) {
        file.lowerLayer.SetTile(x, y, uint16_t(lower));
        file.upperLayer.SetTile(x, y, uint16_t(upper));
      }
  }
  void SetUpper(int x, int y, int tile) { file.upperLayer.SetTile(x, y, uint16_t(tile)); }

  // A map event with one page; returns the page to adjust before Rebuild.
  TLcfEventPageItem& AddEvent(int x, int y, int layer = kLayerSame, int trigger = 0, bool withScript = true) {
    TLcfEventItem& e = *file.events.Add();
    e.x = x;
    e.y = y;
    TLcfEventPageItem& p = *e.pages.Get(1);
    p.layer = uint8_t(layer);
    p.trigger = uint8_t(trigger);
    p.graphicName = "";
    if (withScript) {
      TLcfEventScriptList s;
      TLcfEventScriptLine say;
      say.code = 10110;
      s.Append(say);
      s.Append(TLcfEventScriptLine{});
      p.SetScript(s);
    }
    return p;
  }
  void Rebuild() { events.Rebuild(file); }

  void PlaceParty(int x, int y) {
    party.X = x;
    party.Y = y;
    party.RemainingStep = 0;
  }

  // One frame of the field's character updates.
  void Frame() {
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TLcfgCharacter* c = map.CharacterAt(i)->AsCharacter()) c->Processed = 0;
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TLcfgCharacter* c = map.CharacterAt(i)->AsCharacter()) c->Update();
  }

  // The pictures the map and the screen load (none until a test adds them).
  TFakePictures pictures;
  TLcfDataBase db;
  TLcfMapTree tree;
  TLcfChipSet chipSets;
  TLcfMap file;
  TLcfgSystem system;
  TLcfgScreen screen{pictures.Loader()};
  TFakeInterpreters interpreters;
  TFieldContext ctx;
  TLcfgEvent events{&ctx};
  TLcfgParty party;
  TLcfgShip boat{TLcfgShip::kBoat};
  TLcfgShip ship{TLcfgShip::kShip};
  TLcfgShip airship{TLcfgShip::kAirship};
  TFieldPartyView view{party, {&boat, &ship, &airship}};
  TLcfgMap map{pictures.Loader()};
};

}  // namespace vsk::test
