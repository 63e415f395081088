#include "MapPlans.h"

namespace demo {

namespace {

constexpr int32_t kCmdShop = 10720;
constexpr int32_t kCmdNameInput = 10740;
constexpr int kTonic = 1, kLampOil = 2, kIronSword = 7;
constexpr int kAren = 1;

// Drawn by the room's own tiles (the jars and the shelf), so the events
// need no picture of their own.
TEventPlan Furniture(std::string name, int x, int y) {
  TEventPlan e;
  e.name = std::move(name);
  e.x = x;
  e.y = y;
  e.trigger = 0;
  e.layer = 1;
  return e;
}

}  // namespace

void AddCottageExtras(TMapPlan& m) {
  TEventPlan pantry = Furniture("Pantry", 16, 5);
  pantry.commands.push_back({kCmdShop, {0, 0, 0, 0, kTonic, kLampOil, kIronSword}});
  m.events.push_back(pantry);
  TEventPlan book = Furniture("Guest book", 8, 4);
  book.commands.push_back({kCmdNameInput, {kAren, 0, 1}});
  m.events.push_back(book);
}

}  // namespace demo
