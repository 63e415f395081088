#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "data/LD_Map.h"
#include "field/LGD_Map.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/FieldFixtures.h"

namespace vsk {
namespace {

// Save sections of the field read from broken bytes: each ends in a clear
// error or in a state the game can go on with, never in a crash.
// Picture slots whose cells no sheet can have.
std::vector<uint8_t> PicturesWithCells(int32_t columns, int32_t rows, int32_t cell) {
  TLcfgPicture slots(NoPictures());
  TLcfgPictureItem& p = slots.Item(1);
  p.Name = "A";
  p.UseTransparentColor = 1;
  p.CellColumns = columns;
  p.CellRows = rows;
  p.Cell = cell;
  return slots.SaveToBytes();
}

TEST(FieldSaveMalformedTest, BrokenSectionsEndInAnErrorOrASaneState) {
  std::vector<std::vector<uint8_t>> inputs = {
      {},
      {0x01},                                    // chunk id without a length
      {0x01, 0x05, 0x81},                        // length past the end
      {0x0F, 0x01, 0x7F, 0x00},                  // a single-byte count
      {0x18, 0x08, 1, 2, 3, 4, 5, 6, 7, 0xFF, 0x00},  // a float of NaN bits
      {0x15, 0x90, 0x01, 0x01},                  // a raw chunk of the wrong length
      {0x31, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},  // a negative strength
      {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},      // a huge chunk id
      {0x32, 0x88, 0x80, 0x80, 0x80, 0x00},      // a huge length
      {0x05, 0x20, 0x01, 0x00},                  // count 5 of pictures, garbage after
      {0x01, 0x01, 0x07, 0x08, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F, 0x04, 0x08, 0, 0, 0, 0, 0, 0, 0xF0, 0x7F, 0x00},
  };
  for (const int32_t big : {INT32_MAX, INT32_MIN, 65536}) {
    inputs.push_back(PicturesWithCells(1, big, 0));
    inputs.push_back(PicturesWithCells(big, big, big));
    inputs.push_back(PicturesWithCells(2, 2, big));
  }
  test::TFakePictures pictures;
  TKivrelSheet any;
  any.SetSize(4, 4);
  pictures.Add("Picture/A", any);
  TKivrelBoard board(320, 240);
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    {
      TLcfgScreen screen(NoPictures());
      TMemoryStream s(inputs[i]);
      try {
        screen.LoadFromStream(s);
        screen.ApplyWeatherPalette();
        for (int f = 0; f < 3; ++f) screen.Update();
        screen.DrawWeather(board);
        EXPECT_GE(screen.ToneFrames, 0);
        EXPECT_GE(screen.WeatherStrength, 0);
        EXPECT_LE(screen.WeatherStrength, 2);
      } catch (const EVskError&) {
      }
    }
    {
      TLcfgPicture slots(pictures.Loader());
      TMemoryStream s(inputs[i]);
      try {
        slots.LoadFromStream(s);
        slots.Update();
        TLcfgScreen screen(NoPictures());
        slots.Draw(board, screen);
        EXPECT_EQ(slots.Count(), 50u);
        EXPECT_TRUE(std::isfinite(slots.Item(1).Magnify));
        EXPECT_TRUE(std::isfinite(slots.Item(1).X));
      } catch (const EVskError&) {
      }
    }
    {
      TLcfMap file;
      TLcfgMap map(NoPictures());
      TMapLinks links;
      links.MapFile = &file;
      map.SetLinks(links);
      TMemoryStream s(inputs[i]);
      try {
        map.LoadFromStream(s);
        map.DrawTiles(board, 0, 0, 0, 1);
        map.SetDisplayX(map.DisplayX);
      } catch (const EVskError&) {
      }
    }
  }
}

}  // namespace
}  // namespace vsk
