#pragma once
// Puts the battle scene together: the party it fights with, the screen and
// field services it reaches, and the battle test's preparation.
namespace vsk {

class TGameRuntime;

void InstallBattle(TGameRuntime& rt);

}  // namespace vsk
