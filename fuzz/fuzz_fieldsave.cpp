// Fuzz target: the field's sections of a save file (the map state, the
// picture slots, the screen), read as a loaded save reads them and then
// used for a few frames. The first byte chooses the section.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/LD_Map.h"
#include "field/LGD_Map.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "graphics/KivrelSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t section = data[0] % 3;
  std::vector<uint8_t> bytes(data + 1, data + size);
  vsk::TKivrelBoard board(320, 240);
  try {
    vsk::TMemoryStream s(std::move(bytes));
    if (section == 0) {
      vsk::TLcfgScreen screen(vsk::NoPictures());
      screen.LoadFromStream(s);
      screen.ApplyWeatherPalette();
      for (int f = 0; f < 3; ++f) screen.Update();
      screen.DrawWeather(board);
    } else if (section == 1) {
      // Every name loads as a small picture, so drawing is exercised.
      vsk::TLcfgPicture slots([](const std::string&, const std::string&, vsk::TKivrelSheet& sheet) { sheet.SetSize(4, 4); });
      slots.LoadFromStream(s);
      for (int f = 0; f < 3; ++f) slots.Update();
      vsk::TLcfgScreen screen(vsk::NoPictures());
      slots.Draw(board, screen);
    } else {
      vsk::TLcfMap file;
      vsk::TLcfgMap map(vsk::NoPictures());
      vsk::TMapLinks links;
      links.MapFile = &file;
      map.SetLinks(links);
      map.LoadFromStream(s);
      map.DrawTiles(board, 0, 0, 0, 1);
      map.SetDisplayX(map.DisplayX);
    }
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
