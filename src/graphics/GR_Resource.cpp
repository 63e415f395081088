#include "graphics/GR_Resource.h"

#include "common/VskError.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

std::filesystem::path ResolvePicture(const std::string& folder, const std::string& name) {
  throw EVskError("resource lookup pending", folder + "/" + name);
}

void LoadResourceSheet(const std::string& folder, const std::string& name, TKivrelSheet& sheet) {
  sheet.LoadFromFile(ResolvePicture(folder, name), 0, 0, true);
}

}  // namespace vsk
