#pragma once
// The program's messages (resource strings 65248..65327), kept as one table
// so every unit raises the same text.
#include <string>

#include "common/VskError.h"

namespace vsk {

enum MessageId : int {
  kMsgWeaponAnimation = 65264,
  kMsgBattlerPose = 65265,
  kMsgBattleCommand = 65266,
  kMsgBattlerData = 65267,
  kMsgCommonEvent = 65280,
  kMsgMapEvent = 65281,
  kMsgEventPage = 65282,
  kMsgTerrain = 65283,
  kMsgItem = 65284,
  kMsgClass = 65285,
  kMsgMap = 65286,
  kMsgTroop = 65287,
  kMsgMonster = 65288,
  kMsgActor = 65289,
  kMsgSkill = 65290,
  kMsgState = 65291,
  kMsgSwitch = 65292,
  kMsgVariable = 65293,
  kMsgCallDepth = 65294,
  kMsgBadHeader = 65295,
  kMsgNoStartPosition = 65308,
  kMsgAnimation = 65309,
  kMsgAttribute = 65310,
  kMsgChipSet = 65311,
  kMsgRtpCaption = 65262,
  kMsgRtpMissing = 65263,
};

// The text of a program message in the user's language; an id without text
// gives an empty string.
std::string Message(int id);

// The name a fresh battler set gives its first twelve poses (resource
// strings 65268..65279, positions 0..11); empty for other positions.
const std::string& DefaultPoseName(int position);

// Raise an error carrying a program message.
[[noreturn]] void RaiseMessage(int id, const std::string& context = {});
[[noreturn]] void RaiseReadError(int id, const std::string& context = {});

}  // namespace vsk
