/*
 * Passes the command line to RunPlayer and returns its result.
 */
#include "game/Player.h"

int main(int argc, char** argv) { return vsk::RunPlayer(argc, argv); }
