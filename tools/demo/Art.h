#pragma once
// Every picture of the demo game, drawn in code.
#include <string>
#include <vector>

#include "Canvas.h"

namespace demo {

// A picture and the place it goes in the game folder ("System/Blue").
struct TPicture {
  std::string folder;
  std::string name;
  TCanvas canvas;
};

TCanvas DrawSystem();      // 160 by 80: window skin, cursor, text colours
TCanvas DrawSystem2();     // 80 by 96: battle markers, gauges, digits
TCanvas DrawTitle();       // 320 by 240
TCanvas DrawGameOver();    // 320 by 240
TCanvas DrawPanorama();    // sky behind the town
TCanvas DrawBackdrop();    // battle backdrop of the fields
TCanvas DrawBackdropWoods();
TCanvas DrawBackdropShore();
TCanvas DrawBackdropPeaks();
TCanvas DrawChipSet();     // 480 by 256 tileset
TCanvas DrawPeople();      // 288 by 256: hero, companion, villagers, animal
TCanvas DrawVisitors();    // 288 by 256: the seer, then the lodger
TCanvas DrawVehicles();    // 288 by 256: boat, ship, airship
TCanvas DrawFaces();       // 192 by 192: the people's and the dog's, then the seer's
TCanvas DrawMonsterSlime();
TCanvas DrawMonsterBat();
TCanvas DrawMonsterWraith();
TCanvas DrawBattlerAren();    // 144 by 576: twelve poses of three 48 by 48 cells
TCanvas DrawBattlerLysa();
TCanvas DrawBattleWeapons();  // 192 by 192: sword, staff, spark; three 64 by 64 cells each
TCanvas DrawSlashAnimation();  // 480 by 96: five cells of 96
TCanvas DrawSparkAnimation();  // 480 by 96

std::vector<TPicture> AllPictures();

}  // namespace demo
