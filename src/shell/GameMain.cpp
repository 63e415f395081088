#include "shell/GameMain.h"

namespace vsk {

int RunPlayer(int, char**) { return 0; }

}  // namespace vsk
