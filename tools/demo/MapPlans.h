#pragma once
// The demo's maps as plain plans: tile layers already shaped, and the
// events, vehicles and start position in cells. Maps.cpp turns them into
// the player's map and map tree records.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

enum TMapId : int { kMapTown = 1, kMapHouse = 2, kMapField = 3 };

// What an event on a map is, for the records: who it shows and what it says.
// An event command the plan adds after its message on the first page.
struct TEventCommandPlan {
  int32_t code = 0;
  std::vector<int32_t> params;
};

struct TEventPlan {
  std::string name;
  int x = 0, y = 0;
  std::string charSet;  // empty: no graphic (a door, a sign on a tile)
  int charIndex = 0;
  int direction = 2;    // 0 up, 1 right, 2 down, 3 left
  int moveType = 0;     // 0 fixed, 1 random, 2 up and down, ...
  int moveFrequency = 3;
  int moveSpeed = 3;
  int trigger = 0;      // 0 action key, 1 touch by the hero, 2 touch by either
  int layer = 1;        // 0 below the hero, 1 same level, 2 above
  std::vector<std::string> message;  // lines shown when the event starts
  std::string face;                   // face set of the message
  int faceIndex = 0;
  int teleportMap = 0, teleportX = 0, teleportY = 0, teleportDirection = 0;
  std::string sound;                  // played before the teleport
  // A second page shown once switch 1 ("Met the elder") is on.
  std::vector<std::string> laterMessage;
  bool turnsOnSwitch1 = false;
  std::vector<TEventCommandPlan> commands;
};

struct TMapPlan {
  int id = 0;
  std::string name;
  int width = 20, height = 15;
  std::vector<int16_t> lower, upper;
  int scrollType = 0;  // 2 loops horizontally
  std::string panorama;
  int panoramaSpeedX = 0;
  std::string music;   // empty: keep what plays
  std::vector<TEventPlan> events;
  std::vector<int> encounters;  // troop ids
  int encounterSteps = 25;
};

// An area of a map with encounters of its own.
struct TAreaPlan {
  int id = 0;
  std::string name;
  int parent = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  std::vector<int> encounters;
  int encounterSteps = 25;
};

struct TWorldPlan {
  std::vector<TMapPlan> maps;
  std::vector<TAreaPlan> areas;
  int startMap = kMapTown, startX = 0, startY = 0;
  int boatMap = 0, boatX = 0, boatY = 0;
  int shipMap = 0, shipX = 0, shipY = 0;
  int airshipMap = 0, airshipX = 0, airshipY = 0;
};

TWorldPlan PlanWorld();

// Mira's cottage's pantry, a shop, and her guest book, which renames Aren.
void AddCottageExtras(TMapPlan& m);

}  // namespace demo
