/*
 * Wraps the one audio front in plain functions that answer with a value where the object beneath
 * may raise. Front() holds the object, CantrelCreate and CantrelDestroy fill and empty it, and the
 * forwarding calls go through Guard, which hands the front to a small lambda. Nothing here locks
 * the pointer, so creating or destroying must not overlap another call.
 */
#include "audio/Cantrel.h"

#include <iostream>
#include <memory>

namespace vsk {

namespace {

// Returns the holder by reference so that create and destroy can change it; a front still alive at
// exit dies with the static.
std::unique_ptr<TAudioCantrel>& Front() {
  static std::unique_ptr<TAudioCantrel> front;
  return front;
}

// Every procedure answers instead of raising, whatever happens below.
template <typename R, typename F>
R Guard(R fallback, F f) {
  try {
    if (!Front()) return fallback;
    return f(*Front());
  } catch (const std::exception& e) {
    std::cerr << "Audio: " << e.what() << "\n";
  } catch (...) {
  }
  // Reached after a caught exception, so for a caller false can mean no front, an error or a plain
  // refusal.
  return fallback;
}

}  // namespace

bool CantrelCreate(TAudioOptions options) {
  try {
    if (Front()) return false;
    // When the constructor raises, the holder stays null and a later call can try again.
    Front() = std::make_unique<TAudioCantrel>(std::move(options));
    return true;
  } catch (const std::exception& e) {
    std::cerr << "Audio: " << e.what() << "\n";
    return false;
  }
}

bool CantrelDestroy() {
  try {
    if (!Front()) return false;
    Front().reset();
    return true;
  } catch (...) {
    return false;
  }
}

// The caller borrows the pointer: it dies with CantrelDestroy, and exceptions from calls made
// through it are not caught here.
TAudioCantrel* CantrelFront() { return Front().get(); }

bool CantrelInitMidi() { return Guard(false, [](TAudioCantrel& a) { return a.InitMidi(); }); }
bool CantrelInitWave() { return Guard(false, [](TAudioCantrel& a) { return a.InitWave(); }); }
bool CantrelFreeWave() { return Guard(false, [](TAudioCantrel& a) { return a.FreeWave(); }); }
bool CantrelPlayMusic(const std::string& path) {
  return Guard(false, [&](TAudioCantrel& a) { return a.PlayMusic(path); });
}
bool CantrelFadeIn(int ms) { return Guard(false, [&](TAudioCantrel& a) { return a.FadeIn(ms); }); }
bool CantrelFadeOut(int ms) { return Guard(false, [&](TAudioCantrel& a) { return a.FadeOut(ms); }); }
bool CantrelSetVolume(int v) { return Guard(false, [&](TAudioCantrel& a) { return a.SetVolume(v); }); }
bool CantrelSetTempo(int t) { return Guard(false, [&](TAudioCantrel& a) { return a.SetTempo(t); }); }
bool CantrelSetBalance(int b) { return Guard(false, [&](TAudioCantrel& a) { return a.SetBalance(b); }); }
bool CantrelStopMusic() { return Guard(false, [](TAudioCantrel& a) { return a.StopMusic(); }); }
bool CantrelIsPlaying() { return Guard(false, [](TAudioCantrel& a) { return a.IsPlaying(); }); }
bool CantrelHasLooped() { return Guard(false, [](TAudioCantrel& a) { return a.HasLooped(); }); }
bool CantrelPlaySound(const std::string& path, int volume, int tempo, int balance) {
  return Guard(false, [&](TAudioCantrel& a) { return a.PlaySound(path, volume, tempo, balance); });
}
bool CantrelStopSounds() { return Guard(false, [](TAudioCantrel& a) { return a.StopSounds(); }); }
bool CantrelPreload(const std::string& path) { return Guard(false, [&](TAudioCantrel& a) { return a.Preload(path); }); }
bool CantrelUnpreload(const std::string& path) {
  return Guard(false, [&](TAudioCantrel& a) { return a.Unpreload(path); });
}
int CantrelPosition() { return Guard(0, [](TAudioCantrel& a) { return a.Position(); }); }
void CantrelUpdate() {
  Guard(false, [](TAudioCantrel& a) {
    a.Update();
    // Gives Guard a value to pass back; it is dropped.
    return true;
  });
}

}  // namespace vsk
