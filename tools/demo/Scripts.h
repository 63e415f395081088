#pragma once
// The demo's events whose scripts go beyond a message: the seer's cut-scene
// in Elmbrook; the lodger's inn, the old barrel, the dice cup and the diary
// (a save point) in the cottage.
#include "Canvas.h"
#include "data/LD_Map.h"

namespace demo {

// Adds the scripted events of map `mapId` after its planned ones.
void AddScriptedEvents(int mapId, vsk::TLcfMap& map);

// The picture the seer shows: a lantern in a ring of stars, 96 by 96.
TCanvas DrawProphecy();
// The die the dice cup rolls: its six faces as 3 by 2 cells of 32 pixels.
TCanvas DrawDice();

}  // namespace demo
