/*
 * Runs event scripts against real field objects and checks what teleports, screen effects,
 * pictures, movement, common events, battles and scene changes leave behind. FieldRig fills a
 * TFieldContext with its own events, party, vehicles and screen and puts a TFieldScriptWorld in
 * place of the fake world, so a command passes from the interpreter through that world to the
 * objects. Teleports end in hooks that write down the request and move nothing. One RunMain call
 * is one frame, so several tests depend on the exact number of calls when they look at wait
 * counters or at how far a script got.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Messages.h"
#include "common/VskError.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "script/EventInterpreters.h"
#include "script/FieldScriptWorld.h"
#include "ScriptRig.h"

namespace vsk {
namespace {

// The rig with real field objects behind the script world: the party
// leader, the vehicles, two map events, the screen and the pictures.
struct FieldRig : TScriptRig {
  // Declared first because the objects below take its address while they are built. Its own
  // pointers are filled in later, in the constructor body.
  TFieldContext field;
  TLcfgEvent events{&field};
  TLcfgParty party{&field};
  TLcfgShip boat{TLcfgShip::kBoat, &field};
  TLcfgShip ship{TLcfgShip::kShip, &field};
  TLcfgShip airship{TLcfgShip::kAirship, &field};
  TLcfgScreen screen{NoPictures()};
  // The loader ignores the names it is given and makes an 8 by 8 sheet, so picture commands need
  // no files.
  TLcfgPicture pictures{[](const std::string&, const std::string&, TKivrelSheet& sheet) { sheet.SetSize(8, 8); }};
  TFieldScriptWorld fieldWorld{field, &pictures, nullptr};
  std::vector<std::string> requests;
  // The answer of the TeleportNow hook: true stands for a teleport that led to another map.
  bool mapChanges = true;

  FieldRig() {
    field.System = &rt.System;
    field.Events = &events;
    field.Party = &party;
    field.Leader = &party;
    field.Vehicles = {&boat, &ship, &airship};
    field.Screen = &screen;
    host.World = &fieldWorld;
    // Event 1 stands at (1, 10) and event 2 at (2, 20), so the two can be told apart by their
    // places.
    for (int32_t id : {1, 2}) {
      TLcfgEventItem* e = events.Get(id);
      e->X = id;
      e->Y = 10 * id;
    }
    // Written as map, x, y and direction, so a teleport to (4, 5) on map 3 facing 2 reads
    // "3,4,5,2".
    fieldWorld.Hooks.RequestTeleport = [this](int32_t m, int32_t x, int32_t y, int32_t d) {
      requests.push_back(std::to_string(m) + "," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(d));
    };
    fieldWorld.Hooks.TeleportNow = [this] {
      // Separates a teleport that was carried out from one that was merely requested.
      requests.push_back("now");
      return mapChanges;
    };
  }
};

TEST(WorldCommands, TeleportFromTheMainInterpreterHappensAtOnce) {
  for (bool changes : {true, false}) {
    FieldRig rig;
    rig.mapChanges = changes;
    rig.main.Push(Script({Tag("a")}), 2);
    // The wait at the end keeps this script on the stack when the frame is over, so both entries
    // can still be counted and looked at.
    rig.main.Push(Script({Line(ecTeleport, 0, {3, 4, 5, 2}), Line(ecEraseEvent), Tag("after"), Line(ecWait, 0, {1})}), 2);
    rig.main.RunMain();
    ASSERT_EQ(rig.main.Stack.Count(), 2u);
    EXPECT_EQ(rig.requests, (std::vector<std::string>{"3,4,5,2", "now"}));
    // To another map the script goes on without an owning event.
    EXPECT_EQ(rig.main.Stack.Items(0)->EventId, changes ? 0 : 2);
    // After a change of map the erase line has no owning event to act on, so event 2 stays active;
    // on the same map it is erased.
    EXPECT_EQ(rig.events.Find(2)->Active, changes ? 1 : 0);
    // The tag "a" is missing because the script pushed second is still waiting, and the first one
    // has not had its turn.
    EXPECT_EQ(rig.Trace(), "after");
  }
}

TEST(WorldCommands, TeleportFromAParallelScriptWaitsForTheEndOfTheFrame) {
  FieldRig rig;
  TLcfgRegularScripter parallel(rig.host);
  parallel.Trace = rig.main.Trace;
  // The line has no fourth value, which the request below shows as direction 0.
  parallel.Begin(0, Script({Line(ecTeleport, 0, {3, 4, 5}), Tag("after")}));
  parallel.RunParallel();
  // There is no "now" after the request, and the script still runs on to its next line within the
  // frame.
  EXPECT_EQ(rig.requests, (std::vector<std::string>{"3,4,5,0"}));
  EXPECT_EQ(rig.Trace(), "after");
}

TEST(WorldCommands, ScreenEffects) {
  FieldRig rig;
  rig.main.Push(Script({
      Line(ecTintScreen, 0, {50, 60, 70, 80, 10, 1}),
      Line(ecShakeScreen, 0, {3, 4, 0, 0, 1}),
      Line(ecWeather, 0, {1, 3}),  // a strength the table does not hold is refused
      Line(ecWeather, 0, {2, 1}),
      Line(ecWeather, 0, {5, 1}),
  }));
  rig.main.RunMain();
  EXPECT_EQ(rig.screen.ToneRed, 50);
  EXPECT_EQ(rig.screen.ToneGray, 80);
  // A duration of 10 becomes 60 frames, six for each unit.
  EXPECT_EQ(rig.screen.ToneFrames, 60);
  EXPECT_EQ(rig.main.WaitFrames, 59);  // counting down from this frame
  // The weather lines stand behind the tint's wait, so none of them has run yet.
  EXPECT_EQ(rig.screen.WeatherKind, 0);
  // The 59 frames still to wait are used up here, with two calls to spare for the rest of the
  // script.
  for (int i = 0; i < 61; ++i) rig.main.RunMain();
  EXPECT_EQ(rig.screen.ShakeFrames, 65535);
  // Of the three weather lines the middle one counts: strength 3 is refused, and kind 5 does not
  // replace kind 2.
  EXPECT_EQ(rig.screen.WeatherKind, 2);
  EXPECT_EQ(rig.screen.WeatherStrength, 1);
  EXPECT_FALSE(rig.main.IsRunning());
}

TEST(WorldCommands, FlashModes) {
  FieldRig rig;
  // The last value is the mode and the one before it the wait flag. The third line sets that flag,
  // which must have no effect under mode 7.
  rig.main.Push(Script({Line(ecFlashScreen, 0, {31, 0, 0, 31, 5, 0, 1}), Line(ecFlashScreen, 0, {0, 0, 0, 0, 0, 0, 2}),
                        Line(ecFlashScreen, 0, {31, 31, 31, 20, 5, 1, 7})}));
  rig.main.RunMain();
  EXPECT_EQ(rig.main.WaitFrames, 0);  // repeating and stopping flashes do not wait; mode 7 does nothing
}

TEST(WorldCommands, Pictures) {
  FieldRig rig;
  rig.rt.System.SetVariable(1, 40);
  rig.rt.System.SetVariable(2, 50);
  // The second value 1 means that the place is read from variables, here 1 and 2, so the picture
  // appears at (40, 50).
  std::vector<int32_t> show{3, 1, 1, 2, 0, 150, 20, 1, 100, 100, 100, 100, 1, 5, 0};
  std::vector<int32_t> move{3, 0, 200, 100, 0, 50, 30, 0, 100, 100, 100, 100, 0, 0, 10, 1};
  // The lines for pictures 51, 0 and 99 must pass without an error, or the script would not get to
  // its end with picture 3 shown and moving.
  rig.main.Push(Script({Line(ecShowPicture, 0, show, "pic"), Line(ecShowPicture, 0, {51}, "x"),
                        Line(ecShowPicture, 0, {0}, "x"), Line(ecMovePicture, 0, move), Line(ecErasePicture, 0, {99})}));
  rig.main.RunMain();
  TLcfgPictureItem& p = rig.pictures.Item(3);
  EXPECT_EQ(p.Name, "pic");
  EXPECT_EQ(p.X, 40);
  EXPECT_EQ(p.Y, 50);
  EXPECT_EQ(p.Magnify, 150);
  EXPECT_EQ(p.BottomTransparency, 20);  // fifteen parameters: the top's
  // Starting a move sets the target and leaves the present place alone: X is still 40 while
  // TargetX is 200.
  EXPECT_EQ(p.TargetX, 200);
  EXPECT_EQ(p.TargetBottomTransparency, 30);
  EXPECT_EQ(p.Frames, 60);
  // The move's closing 1 makes the script wait for it: 60 frames, of which this frame has used
  // one.
  EXPECT_EQ(rig.main.WaitFrames, 59);
}

TEST(WorldCommands, LongPictureLinesChooseACellOfTheSheet) {
  // A row gives the length of the line, what goes into p24 and p25, and then the grid and cell the
  // picture must end up with.
  struct TCase {
    const char* what;
    size_t showLength;
    int32_t choice, value;
    int32_t columns, rows, cell;
  } cases[] = {
      {"fixed cell", 30, 0, 7, 6, 6, 7},
      {"cell from a variable", 30, 1, 4, 6, 6, 20},
      {"a line of the older length", 16, 1, 4, 0, 0, 0},
      {"26 values", 26, 0, 7, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    FieldRig rig;
    // The second row names variable 4 and so must show cell 20, while the first shows the 7
    // written in the line.
    rig.rt.System.SetVariable(4, 20);
    // Values past the bottom transparency are editor leftovers, except p22..p25.
    std::vector<int32_t> show(c.showLength, 77777);
    const std::vector<int32_t> head{3, 0, 160, 120, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0};
    std::copy(head.begin(), head.end(), show.begin());
    // Index 25 exists from length 26 on. The row of 26 values does get its 6 by 6 grid written and
    // still expects none, so that length is read like the older one.
    if (c.showLength >= 26) {
      show[22] = 6;
      show[23] = 6;
      show[24] = c.choice;
      show[25] = c.value;
    }
    // The values behind the 17 of the head stay at 88888, so a move that read them as a grid or
    // cell would fail the checks below.
    std::vector<int32_t> move(22, 88888);
    const std::vector<int32_t> moveHead{3, 0, 10, 20, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5, 0, 0};
    std::copy(moveHead.begin(), moveHead.end(), move.begin());
    rig.main.Push(Script({Line(ecShowPicture, 0, show, "Dice")}));
    rig.main.RunMain();
    TLcfgPictureItem& p = rig.pictures.Item(3);
    EXPECT_EQ(p.CellColumns, c.columns) << c.what;
    EXPECT_EQ(p.CellRows, c.rows) << c.what;
    EXPECT_EQ(p.Cell, c.cell) << c.what;
    // Pushed after the show line has run, so the cell is compared on the same picture before and
    // after the move.
    rig.main.Push(Script({Line(ecMovePicture, 0, move)}));
    rig.main.RunMain();
    EXPECT_EQ(p.TargetX, 10) << c.what;
    EXPECT_EQ(p.Cell, c.cell) << c.what;  // a move keeps the cell
    EXPECT_EQ(p.CellColumns, c.columns) << c.what;
  }
}

TEST(WorldCommands, MovementAndPositions) {
  FieldRig rig;
  // The script belongs to event 1, so kRefThisEvent in the route line means event 1.
  rig.main.Push(Script({
      // A route of two bytes whatever else the line says.
      Line(ecMoveRoute, 0, {kRefThisEvent, 3, 0, 1, 1, 2}),
      Line(ecEventLocation, 0, {2, 0, 7, 8, 4}),
      Line(ecSwapEvents, 0, {1, 2}),
      Line(ecHideLeader, 0, {0}),
      Line(ecMemorizeLocation, 0, {1, 2, 3}),
      Line(ecWaitMovement),
  }), 1);
  // The party is placed after the push and before the run: the memorize line reads the place at
  // the moment it is carried out.
  rig.party.MapId = 6;
  rig.party.X = 4;
  rig.party.Y = 5;
  rig.main.RunMain();
  const TLcfgEventItem& e1 = *rig.events.Find(1);
  const TLcfgEventItem& e2 = *rig.events.Find(2);
  EXPECT_EQ(e1.RouteForced, 1);
  EXPECT_EQ(e1.ForcedRoute.commands.size(), 2u);
  // Event 2 is first put at (7, 8) and then swapped with event 1, which stood at (1, 10). Event 1
  // therefore ends at (7, 8) and event 2 at (1, 10).
  EXPECT_EQ(e1.X, 7);
  EXPECT_EQ(e1.Y, 8);
  EXPECT_EQ(e2.X, 1);
  EXPECT_EQ(e2.Y, 10);
  // The swap exchanges places and not directions: event 2 keeps the one it got from the location
  // line, where a 4 arrives as 3.
  EXPECT_EQ(e2.Direction, 3);
  EXPECT_EQ(rig.party.Hidden, 1);
  // Map, x and y go to variables 1, 2 and 3, so the party at (4, 5) on map 6 leaves 6 in the first
  // and 5 in the third.
  EXPECT_EQ(rig.rt.System.GetVariable(1), 6);
  EXPECT_EQ(rig.rt.System.GetVariable(3), 5);
  EXPECT_EQ(rig.main.WaitMovement, 1);
  // While event 1 walks its route the interpreter waits.
  rig.main.RunMain();
  EXPECT_TRUE(rig.main.IsRunning());
  // Set by hand, since the test runs the interpreter and does not walk the events. The next frame
  // sees the route done and lets the script end.
  rig.events.Find(1)->RouteDone = 1;
  rig.main.RunMain();
  EXPECT_FALSE(rig.main.IsRunning());
}

TEST(WorldCommands, WaitingForAllMovementCountsOnlyTheCharactersOfThisMap) {
  // A vehicle parked on another map never moves, so its route never ends.
  for (int32_t boatMap : {1, 2}) {
    FieldRig rig;
    rig.party.MapId = 1;
    rig.boat.MapId = boatMap;
    rig.main.Push(Script({Line(ecMoveRoute, 0, {kRefBoat, 3, 0, 1, 1}), Line(ecWaitMovement), Tag("on")}));
    rig.main.RunMain();
    // The route is forced on both maps, so the difference in the trace comes from the wait alone.
    EXPECT_EQ(rig.boat.RouteForced, 1) << boatMap;
    EXPECT_EQ(rig.Trace(), boatMap == 1 ? "" : "on") << boatMap;
  }
}

TEST(WorldCommands, ACommonEventCalledFromAMapEventMovesThatEventAsThisEvent) {
  FieldRig rig;
  const TLcfEventScriptList moveThisEvent = Script({Line(ecEventLocation, 0, {kRefThisEvent, 0, 7, 8})});
  rig.CommonEvent(1, moveThisEvent);
  // The calling script belongs to event 2, and that owner has to carry over into the common event.
  rig.main.Push(Script({Line(ecCallEvent, 0, {0, 1})}), 2);
  rig.main.RunMain();
  EXPECT_EQ(rig.events.Find(2)->X, 7);
  EXPECT_EQ(rig.events.Find(2)->Y, 8);
  // The common event has id 1 as well, so this would show its id being mistaken for that of the
  // map event.
  EXPECT_EQ(rig.events.Find(1)->X, 1);
  // Started by itself, a common event has no event of its own.
  FieldRig autostart;
  autostart.CommonEvent(1, moveThisEvent, TLcfCommonEventItem::kTriggerAuto);
  try {
    autostart.main.RunMain();
    ADD_FAILURE();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgMapEvent));
  }
}

TEST(WorldCommands, CharacterValuesAndFacing) {
  FieldRig rig;
  rig.party.MapId = 9;
  rig.events.Find(2)->Facing = 1;
  rig.main.Push(Script({
      Line(ecControlVariables, 0, {0, 1, 0, 0, 6, 2, 1}),
      Line(ecControlVariables, 0, {0, 2, 0, 0, 6, 2, 3}),
      Line(ecControlVariables, 0, {0, 3, 0, 0, 6, 2, 0}),
      Line(ecConditional, 0, {6, 2, 1}),
      Tag("faces right", 1),
      Line(ecBlockEnd),
  }));
  rig.main.RunMain();
  // The last value of the line picks what is read: 1 gives event 2's x, which FieldRig set to 2.
  EXPECT_EQ(rig.rt.System.GetVariable(1), 2);
  // Facing 1 is reported as 6 in a variable, while the condition in the script compares with the 1
  // itself.
  EXPECT_EQ(rig.rt.System.GetVariable(2), 6);
  // The map number is the party's, 9, as the event was given none.
  EXPECT_EQ(rig.rt.System.GetVariable(3), 9);
  EXPECT_EQ(rig.Trace(), "faces right");
}

TEST(WorldCommands, MissingCharactersRaiseTheEventError) {
  // Events 1 and 2 are the ones that exist. Four commands that look up character 7 must give the
  // same message.
  for (const TLcfEventScriptLine& line :
       {Line(ecMoveRoute, 0, {7, 3, 0, 0, 1}), Line(ecFlashCharacter, 0, {7}), Line(ecEventLocation, 0, {7, 0, 1, 1}),
        Line(ecControlVariables, 0, {0, 1, 0, 0, 6, 7, 1})}) {
    FieldRig rig;
    rig.main.Push(Script({line}));
    try {
      rig.main.RunMain();
      ADD_FAILURE() << line.code;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(kMsgMapEvent)) << line.code;
    }
  }
}

TEST(WorldCommands, StartedEventsAreTakenInListOrder) {
  FieldRig rig;
  TLcfgEventItem& a = *rig.events.Find(1);
  TLcfgEventItem& b = *rig.events.Find(2);
  a.Started = b.Started = 1;
  a.Active = 0;  // erased: skipped, its flag cleared
  // The event holds just the address of this page, so the page has to live until the script has
  // run.
  TLcfEventPageItem page(1);
  page.SetScript(Script({Tag("b's page")}));
  b.Page = &page;
  b.StartedByKey = 1;
  // One frame is enough to pass over the erased event and run the page of the next.
  rig.main.RunMain();
  EXPECT_EQ(a.Started, 0);
  EXPECT_EQ(b.Started, 0);
  EXPECT_EQ(rig.Trace(), "b's page");
}

TEST(WorldCommands, TheInterpretersRunCommonEventsInParallel) {
  FieldRig rig;
  rig.CommonEvent(1, Script({Line(ecControlVariables, 0, {0, 1, 0, 1, 0, 1})}), TLcfCommonEventItem::kTriggerParallel);
  // It starts again whenever the main interpreter is idle, so it waits.
  rig.CommonEvent(2, Script({Tag("auto"), Line(ecWait, 0, {1})}), TLcfCommonEventItem::kTriggerAuto);
  // Set after CommonEvent has rebuilt its lists, and still obeyed: the first update below leaves
  // the variable at 0.
  rig.rt.DataBase->commonEvents.Find(1)->switchCondition = 1;
  rig.rt.DataBase->commonEvents.Find(1)->switchId = 4;
  TEventInterpreters& interpreters = rig.interpreters;
  EXPECT_TRUE(interpreters.CommonEventReady());
  interpreters.UpdateCommonEvents();
  EXPECT_EQ(rig.rt.System.GetVariable(1), 0);  // its switch is off
  rig.rt.System.SetSwitch(4, 1);
  // An update runs the one-line script from start to end, adding 1, so two calls give 2.
  interpreters.UpdateCommonEvents();
  interpreters.UpdateCommonEvents();
  EXPECT_EQ(rig.rt.System.GetVariable(1), 2);
  auto parallel = interpreters.CreateParallel();
  parallel->Begin(1, Script({Line(ecControlVariables, 0, {0, 2, 0, 1, 0, 1})}));
  parallel->RunParallel();
  EXPECT_EQ(rig.rt.System.GetVariable(2), 1);
  // The autostart event runs on the main interpreter, so its tag appears here and not during the
  // updates above.
  interpreters.RunMain();
  EXPECT_EQ(rig.Trace(), "auto");
}

TEST(WorldCommands, BattleOutcomesBranchOrEndTheFrame) {
  struct Case {
    int32_t escapeHandling;
    int32_t result;
    const char* trace;
  } cases[] = {
      {2, 0, "won after"},
      {2, 1, "fled after"},
      {1, 1, ""},  // escaping ends the event's frame
      {1, 0, "won after"},
  };
  for (const Case& c : cases) {
    FieldRig rig;
    // Stands in for the battle: it calls the result callback at once with the row's outcome.
    rig.field.StartBattle = [&rig, &c] { rig.rt.BattleTest.result(c.result); };
    // The 4 is the troop and the closing 3 the condition, both checked below. The fourth value
    // decides what an escape does: 2 goes to the escape branch, 1 ends the event.
    rig.main.Push(Script({Line(ecBattle, 0, {0, 4, 0, c.escapeHandling, 0, 0, 3}), Line(ecVictory), Tag("won", 1),
                          Line(ecEscape), Tag("fled", 1), Line(ecDefeat), Tag("lost", 1), Line(ecBlockEnd),
                          Tag("after")}));
    rig.main.RunMain();
    rig.RunUntilIdle();
    EXPECT_EQ(rig.Trace(), c.trace) << c.escapeHandling << "/" << c.result;
    EXPECT_EQ(rig.rt.BattleTest.troopId, 4);
    EXPECT_EQ(rig.rt.BattleTest.condition, 3);
    EXPECT_TRUE(rig.rt.BattleTest.eventBattle);
  }
}

TEST(WorldCommands, SceneCommandsSwitchTheScene) {
  struct Case {
    TLcfEventScriptLine line;
    int scene;
  } cases[] = {
      {Line(ecShop, 0, {0, 1, 0, 0, 3, 4}), kSceneShop},
      {Line(ecNameInput, 0, {1, 0, 1}), kSceneName},
      {Line(ecOpenSave), kSceneSaveFile},
      {Line(ecOpenMenu), kSceneMenu},
  };
  for (const Case& c : cases) {
    FieldRig rig;
    std::vector<int32_t> goods;
    // Set for each row, but filled by the shop line alone; the vector is a local of the same pass,
    // so the reference stays valid.
    rig.fieldWorld.Hooks.RequestShop = [&](int32_t, int32_t, const std::vector<int32_t>& g) { goods = g; };
    rig.main.Push(Script({c.line, Tag("after")}));
    rig.main.RunMain();
    EXPECT_EQ(rig.rt.System.Scene, c.scene) << c.line.code;
    EXPECT_EQ(rig.Trace(), "") << c.line.code;  // the script waits for the field again
    if (c.line.code == ecShop) {
      // The goods start behind the first four values of the line, which leaves 3 and 4.
      EXPECT_EQ(goods, (std::vector<int32_t>{3, 4}));
    }
  }
}

}  // namespace
}  // namespace vsk
