#pragma once
// The flat audio procedures over the one audio front of the run. None raises;
// each answers true or false (or a number), and with no front every call
// answers false.
#include <string>

#include "audio/AudioCantrel.h"

namespace vsk {

// Creates the front when none exists (true only when it created it).
bool CantrelCreate(TAudioOptions options = {});
bool CantrelDestroy();
// The front, or null (for the runtime's per-frame Update and for tests).
TAudioCantrel* CantrelFront();

bool CantrelInitMidi();
bool CantrelInitWave();
bool CantrelFreeWave();
bool CantrelPlayMusic(const std::string& path);
bool CantrelFadeIn(int ms);
bool CantrelFadeOut(int ms);
bool CantrelSetVolume(int volume);
bool CantrelSetTempo(int tempo);
bool CantrelSetBalance(int balance);
bool CantrelStopMusic();
bool CantrelIsPlaying();
bool CantrelHasLooped();
bool CantrelPlaySound(const std::string& path, int volume, int tempo, int balance);
bool CantrelStopSounds();
bool CantrelPreload(const std::string& path);
bool CantrelUnpreload(const std::string& path);
int CantrelPosition();
// Once per frame on the game thread.
void CantrelUpdate();

}  // namespace vsk
