#pragma once
// The demo's database, filled into the player's own record classes.
#include "data/DataBaseObj.h"

namespace demo {

// Fills every table the demo uses; the rest keep their defaults.
void BuildDatabase(vsk::TLcfDataBase& db);

}  // namespace demo
