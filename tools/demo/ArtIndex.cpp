// Where each picture goes in the game folder.
#include "Art.h"
#include "Scripts.h"

namespace demo {

// Runs each drawing function in turn and pairs its canvas with a folder and a file name, moving
// the canvas into the returned list; nothing is cached, so a second call draws everything again. A
// name may recur across folders, as Elmbrook does under Title and ChipSet, so only folder and name
// together identify a picture. The battle data refers to Aren, Lysa, Arms and Wraith by these same
// strings, so a rename here must be matched there.
std::vector<TPicture> AllPictures() {
  std::vector<TPicture> out;
  auto add = [&](const char* folder, const char* name, TCanvas c) { out.push_back({folder, name, std::move(c)}); };
  add("System", "Lantern", DrawSystem());
  add("System2", "Lantern2", DrawSystem2());
  add("Title", "Elmbrook", DrawTitle());
  add("GameOver", "Grave", DrawGameOver());
  add("Panorama", "HillSky", DrawPanorama());
  add("Frame", "HillSky", DrawPanorama());  // battles over the sky terrain
  add("Backdrop", "Meadow", DrawBackdrop());
  add("Backdrop", "Woods", DrawBackdropWoods());
  add("Backdrop", "Shore", DrawBackdropShore());
  add("Backdrop", "Peaks", DrawBackdropPeaks());
  add("ChipSet", "Elmbrook", DrawChipSet());
  add("CharSet", "People", DrawPeople());
  add("CharSet", "Visitors", DrawVisitors());
  add("CharSet", "Vehicles", DrawVehicles());
  add("FaceSet", "Faces", DrawFaces());
  add("Monster", "DewSlime", DrawMonsterSlime());
  add("Monster", "DuskBat", DrawMonsterBat());
  add("Monster", "Wraith", DrawMonsterWraith());
  add("BattleCharSet", "Aren", DrawBattlerAren());
  add("BattleCharSet", "Lysa", DrawBattlerLysa());
  add("BattleWeapon", "Arms", DrawBattleWeapons());
  add("Battle", "Slash", DrawSlashAnimation());
  add("Battle", "Spark", DrawSparkAnimation());
  add("Picture", "Prophecy", DrawProphecy());
  add("Picture", "Dice", DrawDice());
  return out;
}

}  // namespace demo
