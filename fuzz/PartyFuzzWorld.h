#pragma once
// The party's save sections need a database to check their ids against: a
// small one with a few actors, items, skills, states and a class, wired as
// the save data wires the actors and the party.
#include <memory>

#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk::fuzz {

struct TPartyFuzzWorld {
  TLcfDataBase db;
  TPartyServices services;
  std::unique_ptr<TLcfgPlayer> actors;
  std::unique_ptr<TLcfgPartyInfo> party;

  TPartyFuzzWorld() {
    db.actors.SetCount(3);
    for (auto& a : db.actors) a.learning.Get(1)->skillId = 1;
    db.classes.SetCount(1);
    db.skills.SetCount(2);
    db.items.SetCount(4);
    db.items.Find(1)->itemType = itWeapon;
    db.items.Find(2)->itemType = itShield;
    db.items.Find(3)->itemType = itArmor;
    db.items.Find(3)->stateEffect = 1;
    db.items.Find(3)->stateSetCount = 2;
    db.items.Find(3)->stateSet = {0, 1};
    db.states.SetCount(3);
    db.attributes.SetCount(2);
    db.system.partySize = 2;
    db.system.party = {1, 2};
    actors = std::make_unique<TLcfgPlayer>(db, services);
    party = std::make_unique<TLcfgPartyInfo>(db, *actors, services);
    actors->Reset();
    party->Reset();
  }
};

}  // namespace vsk::fuzz
