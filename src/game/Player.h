#pragma once

namespace vsk {

// The program: parses the command line, answers the options that need no
// game (help, version, check, dump), builds the runtime and runs the game;
// returns the process exit status.
int RunPlayer(int argc, char** argv);

}  // namespace vsk
