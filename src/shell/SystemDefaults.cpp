/*
 * Answers a request for a default music, sound or transition by using its kind as an index into a
 * table of the system record's fields. Music and sound are references into that record, so the
 * record must outlive this object and those references.
 */
#include "shell/SystemDefaults.h"

namespace vsk {

const TLcfMusic& TDataBaseSystemDefaults::Music(TMusicKind kind) const {
  // The entries stand in the order of the kind's values, so a new kind needs its entry at the same
  // position.
  const TLcfMusic* table[kMusicKinds] = {&s_.titleMusic, &s_.battleMusic,  &s_.victoryMusic,  &s_.innMusic,
                                         &s_.boatMusic,  &s_.shipMusic,    &s_.airshipMusic,  &s_.gameOverMusic};
  return *table[kind];
}

const TLcfSound& TDataBaseSystemDefaults::Sound(TSoundKind kind) const {
  const TLcfSound* table[kSoundKinds] = {
      &s_.cursorSound,      &s_.decisionSound,    &s_.cancelSound,      &s_.buzzerSound,
      &s_.battleStartSound, &s_.escapeSound,      &s_.enemyAttackSound, &s_.enemyDamageSound,
      &s_.actorDamageSound, &s_.evasionSound,     &s_.enemyDeathSound,  &s_.itemSound};
  return *table[kind];
}

uint8_t TDataBaseSystemDefaults::Transition(TTransitionKind kind) const {
  const uint8_t table[kTransitionKinds] = {s_.teleportEraseTransition,    s_.teleportShowTransition,
                                           s_.battleStartEraseTransition, s_.battleStartShowTransition,
                                           s_.battleEndEraseTransition,   s_.battleEndShowTransition};
  return table[kind];
}

}  // namespace vsk
