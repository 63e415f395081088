#pragma once
#include <string>
#include <vector>

namespace vsk {

class TGameRuntime;

// The main routine: resets the game, then runs one pass per frame (count the
// frame, update input, update the current scene, draw unless late, wait)
// until the game ends or an exception leaves it.
void KivrelDrawMain(TGameRuntime& rt);

// Returns the whole game to its start and holds a black screen while F12 is
// down.
void ResetGame(TGameRuntime& rt);

// Parses and checks the battle test's words; raises the troop message when
// one is missing or not a number, or when the terrain does not exist.
void StartBattleTest(TGameRuntime& rt);

}  // namespace vsk
