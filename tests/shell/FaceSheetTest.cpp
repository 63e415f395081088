#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "graphics/FrameHost.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelPng.h"
#include "graphics/KivrelSheet.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"
#include "graphics/NoFrameHost.h"

namespace vsk {
namespace {

TEST(FaceSheet, SystemStateFaceReloadsFillTheFaceCell) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vsk_face_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "FaceSet");
  // A face set of 4 by 4 cells of 48 pixels, each cell filled with its own
  // colour index (1..16).
  TKivrelBitmap faces;
  faces.SetFormat(8, 192, 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x) faces.ScanLine(y)[x] = uint8_t(1 + (y / 48) * 4 + x / 48);
  for (int i = 0; i < 17; ++i) faces.Palette[size_t(i)] = {uint8_t(i * 15), uint8_t(i * 10), uint8_t(i * 5), 0};
  TMemoryStream png;
  WritePng(faces, png);
  png.SaveToFile(dir / "FaceSet" / "hero.png");

  test::TNoFrameHost host;
  TGameRuntime rt(TCommandLine(), TGameFacts(), host);
  TRuntimeDataOptions ro;
  ro.gameFolder = dir;
  ro.noRtp = true;
  rt.Resources = std::make_unique<TRuntimeData>(ro);
  InstallFaceSheet(rt);

  rt.System.faceName = "HERO";  // names resolve ignoring case
  rt.System.faceIndex = 6;      // third cell of the second row
  rt.System.ReloadFace();
  ASSERT_EQ(rt.FaceSheet->Width(), 48);
  EXPECT_EQ(rt.FaceSheet->ScanLine(0)[0], 7);
  EXPECT_EQ(rt.FaceSheet->ScanLine(47)[47], 7);

  rt.System.faceName.clear();
  rt.System.ReloadFace();
  EXPECT_EQ(rt.FaceSheet->Width(), 0);  // no face: nothing drawn
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vsk
