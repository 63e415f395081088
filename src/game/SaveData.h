#pragma once
// The owner of the runtime state of a game: the screen effects, the
// pictures, the party leader, the vehicles, the teleport targets, the map
// state with its events, the panorama, the interpreters and the common
// events. It lives above the field, the scripts and the battle, wires them
// to each other and to the runtime, and starts a new game.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/SaveContainer.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/PartyServices.h"
#include "platform/AtomicFile.h"
#include "scenes/LS_SaveFile.h"
#include "script/LGD_CmnEvent.h"
#include "shell/GameRuntime.h"

namespace vsk {

class TLcfFieldScene;

class TLcfgSaveData final : public ISaveData, public ISaveSlots, private IFieldWorld {
 public:
  // Builds the interpreters once the objects they work on exist; may be
  // empty (the field then runs without scripts).
  using TInterpreterFactory = std::function<std::unique_ptr<IFieldInterpreters>(TLcfgSaveData&)>;
  // The runtime's database must exist.
  TLcfgSaveData(TGameRuntime& runtime, TInterpreterFactory interpreters);
  ~TLcfgSaveData() override;

  void InitializeState() override;
  void StartNewGame() override;

  // Wires the field scene to the objects here.
  void ConnectFieldScene(TLcfFieldScene& scene);
  TLcfFieldScene* FieldScene() const { return field_; }

  // ------------------------------------------------------- saving and loading
  // The folder saves go to: the game folder, or, when the game folder is not
  // writable, a folder named after it in the user's documents (made when
  // missing). Empty when that folder cannot be made.
  std::filesystem::path SaveFolder() const;
  // The file of slot 1..15: an existing one whatever the case of its name,
  // else "Save%.2d.lsd".
  std::filesystem::path SlotPath(int slot) const;
  // ISaveSlots, for the save screen and the title.
  bool ReadSlotHeader(int slot, TLcfgSaveHeader& header) override;
  bool SaveSlot(int slot) override;
  bool LoadSlot(int slot) override;
  void AfterLoad() override;
  bool SlotHasGame(int slot);

  // Loads a save file into the running state. Nothing of the running game
  // changes unless the whole file decodes: a file that fails raises its
  // error and leaves the game as it was.
  void LoadFile(const std::filesystem::path& path);
  // Writes the running state; false with `error` set when the file could
  // not be written (the old file is then kept).
  bool SaveFile(const std::filesystem::path& path, std::string& error);
  // The whole save file of the running state, and its decoding.
  std::vector<uint8_t> EncodeState();
  void DecodeState(const std::vector<uint8_t>& bytes, const std::string& fileName);
  // Reads only the header of a save file's bytes (raising on a damaged one).
  static TLcfgSaveHeader DecodeHeader(const std::vector<uint8_t>& bytes, const std::string& fileName);
  // The record of save section 100..114.
  TCatalogBaseItem& SectionRecord(int id);
  // Where saves are written and the time stamp they get (tests put a
  // failing writer and a fixed clock here).
  IFileWriter* Writer = &DiskFileWriter();
  std::function<double()> Now = SaveTimeStampNow;

  TFieldContext& Context() { return context_; }
  // The party's view of the rest of the game; filled before the actors and
  // the party are built.
  TPartyServices PartyServices;
  TLcfgScreen Screen;
  TLcfgPicture Pictures;
  TLcfgParty Party;
  TLcfgShip Boat;
  TLcfgShip Ship;
  TLcfgShip Airship;
  TLcfgPlayer Actors;
  TLcfgPartyInfo PartyInfo;
  TLcfgTeleport Teleports;
  TLcfgMap Map;
  TLcfgPanorama Panorama;
  std::unique_ptr<IFieldInterpreters> Interpreters;
  TLcfgCommonEvent CommonEvents;
  TLcfgEvent Events;
  TLcfgSaveHeader Header;

 private:
  // IFieldWorld, for the screen effects.
  const TLcfAnimationItem& AnimationRecord(int32_t id) override;
  IMapCharacter* FindCharacter(int32_t ref) override;
  void PlaySound(const TLcfSound& sound) override;

  static TPartyServices ServicesFor(TGameRuntime& rt, TLcfgSaveData& data);

  void FillHeader();
  // Sections the game keeps nothing in: the panorama, rebuilt from the map
  // state, and what is missing while the database or the interpreter is.
  class TEmptySection final : public TCatalogBaseItem {
   public:
    void DescribeChunk(int, TCatalogVarData&, bool) override {}
  };
  TEmptySection empty_;
  std::unique_ptr<TCatalogSection> actorsSection_, picturesSection_, teleportsSection_, commonEventsSection_;
  // Slots whose file failed to load past its header: they show as empty
  // until they are saved over.
  std::array<bool, kSaveSlotCount + 1> brokenSlots_{};
  // What SlotHasGame found per slot (-1: not read yet), so that a script
  // that asks on every pass does not read fifteen files each time. Saving,
  // a failed load and every new, reset or loaded game read them again.
  std::array<int8_t, kSaveSlotCount + 1> holdsGame_{};

  TGameRuntime& rt_;
  TFieldContext context_;
  TFieldPartyView partyView_;
  TLcfFieldScene* field_ = nullptr;
};

}  // namespace vsk
