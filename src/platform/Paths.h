#pragma once
// Desktop folder conventions.
#include <filesystem>

namespace vsk {

// The program's own file.
std::filesystem::path ProgramFile();
// Folder of the program's own file.
std::filesystem::path ProgramFolder();
// The player's configuration folder: $VSK_RT_CONFIG_DIR, else
// $XDG_CONFIG_HOME/vsk_rt, else ~/.config/vsk_rt.
std::filesystem::path ConfigFolder();
// The player's own data folder (the bundled demo's saves):
// $XDG_DATA_HOME/vsk_rt, else ~/.local/share/vsk_rt.
std::filesystem::path DataFolder();
// The user's documents folder: $XDG_DOCUMENTS_DIR, else what xdg-user-dirs
// records, else ~/Documents when it exists, else the home folder.
std::filesystem::path DocumentsFolder();
// The user's pictures folder: $XDG_PICTURES_DIR, else what xdg-user-dirs
// records, else ~/Pictures (which may not exist yet).
std::filesystem::path PicturesFolder();
// True when we may create files in `folder` (an existing folder with write
// permission on a file system mounted for writing).
bool IsWritableFolder(const std::filesystem::path& folder);
// True when the file carries no write permission for us.
bool IsReadOnlyFile(const std::filesystem::path& path);
// A file was written for good (a save, the settings): in the browser the
// page copies its files to lasting storage; on the desktop the disk is it.
void KeepWrittenFiles();

}  // namespace vsk
