// Saving and loading the runtime state of TLcfgSaveData.
#include <iostream>
#include <new>
#include <stdexcept>

#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "platform/FileLookup.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

bool ValidSlot(int slot) { return slot >= 1 && slot <= kSaveSlotCount; }

// A failure of a save file, for stderr: the message, then where.
void Report(const std::string& what, const std::string& message, const std::string& context) {
  std::cerr << "vsk_rt: " << what << ": " << message << "\n";
  if (!context.empty()) std::cerr << "  " << context << "\n";
}

}  // namespace

TCatalogBaseItem& TLcfgSaveData::SectionRecord(int id) {
  switch (id) {
    case 100: return Header;
    case 101: return rt_.System;
    case 102: return Screen;
    case 103: return *picturesSection_;
    case 104: return Party;
    case 105: return Boat;
    case 106: return Ship;
    case 107: return Airship;
    case 108: return *actorsSection_;
    case 109: return PartyInfo;
    case 110: return *teleportsSection_;
    case 111: return Map;
    case 113:
      if (TCatalogBaseItem* main = Interpreters ? Interpreters->MainRecord() : nullptr) return *main;
      return empty_;
    case 114: return *commonEventsSection_;
    default: return empty_;  // 112: the panorama follows from the map state
  }
}

fs::path TLcfgSaveData::SaveFolder() const {
  fs::path folder = rt_.Facts.GameFolder;
  if (!rt_.Facts.SaveFolder.empty()) {
    folder = rt_.Facts.SaveFolder;
  } else if (rt_.Facts.ExeReadOnly) {
    const fs::path personal = rt_.Resources ? rt_.Resources->PersonalFolder() : DocumentsFolder();
    std::string name = rt_.Facts.GameFolderName;
    // The folder's own name is the only part of this path from outside;
    // one that would climb out of the documents folder is not used.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) name = "vsk_rt";
    folder = personal / name;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return {};
  }
  return folder;
}

fs::path TLcfgSaveData::SlotPath(int slot) const {
  const fs::path folder = SaveFolder();
  if (folder.empty() || !ValidSlot(slot)) return {};
  const std::string name = SlotFileName(slot);
  if (fs::path found = FindEntryNoCase(folder, name); !found.empty()) return found;
  return folder / name;
}

void TLcfgSaveData::FillHeader() {
  Header.Clear();
  Header.timeStamp = Now ? Now() : SaveTimeStampNow();
  for (int i = 0; i < PartyInfo.MemberCount() && i < TLcfgPartyInfo::kMaxMembers; ++i) {
    const TLcfgPlayerItem* actor = PartyInfo.Member(i);
    if (!actor) continue;
    if (i == 0) {
      Header.leaderName = actor->GetName();
      Header.leaderLevel = actor->level;
      Header.leaderHp = actor->HP;
    }
    Header.faces[size_t(i)].name = actor->FaceName();
    Header.faces[size_t(i)].index = actor->FaceIndex();
  }
}

std::vector<uint8_t> TLcfgSaveData::EncodeState() {
  FillHeader();
  return WriteSaveSections([this](int id) -> const TCatalogBaseItem& { return SectionRecord(id); });
}

void TLcfgSaveData::DecodeState(const std::vector<uint8_t>& bytes, const std::string& fileName) {
  InitializeState();
  TMemoryStream s(bytes);
  TSaveSectionReader reader;
  reader.Record = [this](int id) { return &SectionRecord(id); };
  reader.AfterSection = [this](int id) {
    if (id == 103) Screen.ApplyWeatherPalette();
    return true;
  };
  if (!ReadSaveSections(s, fileName, reader)) return;
  // A map animation whose record or target is gone (the database or the
  // map was edited since) is dropped instead of ending the game.
  try {
    Screen.RestoreAnimation();
  } catch (const EKivrelDrawReset&) {
    throw;
  } catch (const EVskError& e) {
    Report(fileName, e.what(), "the map animation of the save is dropped");
    Screen.StopMapAnimation();
  }
}

TLcfgSaveHeader TLcfgSaveData::DecodeHeader(const std::vector<uint8_t>& bytes, const std::string& fileName) {
  TLcfgSaveHeader header;
  TMemoryStream s(bytes);
  TSaveSectionReader reader;
  reader.Record = [&header](int id) -> TCatalogBaseItem* { return id == kSaveHeaderSection ? &header : nullptr; };
  reader.AfterSection = [](int id) { return id != kSaveHeaderSection; };
  ReadSaveSections(s, fileName, reader);
  return header;
}

void TLcfgSaveData::LoadFile(const fs::path& path) {
  const TMemoryStream file = TMemoryStream::FromFile(path);
  // Sections act as they are read (the party enters its map, the system
  // state reloads its graphics), so the running game is kept as bytes and
  // decoded again when the file fails part way.
  const std::vector<uint8_t> running = EncodeState();
  try {
    DecodeState(file.Bytes(), path.filename().string());
  } catch (...) {
    try {
      DecodeState(running, "the running game");
    } catch (const EVskError&) {
      // A game that stands on no map yet (the title) is a new game.
      InitializeState();
    }
    throw;
  }
}

bool TLcfgSaveData::SaveFile(const fs::path& path, std::string& error) {
  return ReplaceFileAtomically(path, EncodeState(), error, *Writer);
}

bool TLcfgSaveData::ReadSlotHeader(int slot, TLcfgSaveHeader& header) {
  header.Clear();
  if (!ValidSlot(slot) || brokenSlots_[size_t(slot)]) return false;
  const fs::path path = SlotPath(slot);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
  // A file whose header cannot be read shows as an empty slot; it is said
  // once, and not read again until it is saved over.
  const auto damaged = [&](const std::string& message, const std::string& context) {
    Report("damaged save " + path.filename().string(), message, context);
    brokenSlots_[size_t(slot)] = true;
    header.Clear();
    return false;
  };
  try {
    header = DecodeHeader(TMemoryStream::FromFile(path).Bytes(), path.filename().string());
  } catch (const EVskError& e) {
    return damaged(e.what(), e.Context());
  } catch (const std::bad_alloc&) {
    return damaged("out of memory", {});
  }
  return true;
}

bool TLcfgSaveData::SlotHasGame(int slot) {
  if (!ValidSlot(slot)) return false;
  int8_t& known = holdsGame_[size_t(slot)];
  if (known < 0) {
    TLcfgSaveHeader header;
    known = ReadSlotHeader(slot, header) && header.timeStamp > 0 ? 1 : 0;
  }
  return known == 1;
}

bool TLcfgSaveData::SaveSlot(int slot) {
  if (ValidSlot(slot)) holdsGame_[size_t(slot)] = -1;
  const fs::path path = SlotPath(slot);
  std::string error = "no folder for saves";
  if (!path.empty() && SaveFile(path, error)) {
    brokenSlots_[size_t(slot)] = false;
    return true;
  }
  Report("cannot save slot " + std::to_string(slot), error, {});
  return false;
}

bool TLcfgSaveData::LoadSlot(int slot) {
  const fs::path path = SlotPath(slot);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
  try {
    // The slot last saved to comes with the file: the save screen opens
    // there, whichever slot the game was loaded from.
    LoadFile(path);
    return true;
  } catch (const EKivrelDrawReset&) {
    throw;
  } catch (const EKivrelDrawAbort&) {
    throw;
  } catch (const EVskError& e) {
    Report("cannot load " + path.filename().string(), e.what(), e.Context());
  } catch (const std::bad_alloc&) {
    Report("cannot load " + path.filename().string(), "out of memory", {});
  } catch (const std::length_error&) {
    Report("cannot load " + path.filename().string(), "out of memory", {});
  }
  brokenSlots_[size_t(slot)] = true;
  holdsGame_[size_t(slot)] = -1;
  return false;
}

void TLcfgSaveData::AfterLoad() { Events.RefreshPages(); }

}  // namespace vsk
