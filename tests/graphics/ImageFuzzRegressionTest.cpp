// Picture files the fuzzing engine found faults with, kept byte for byte:
// each must end in the clear error given, under the sanitizers too.
#include <gtest/gtest.h>

#include "graphics/ImageFile.h"
#include "graphics/ImageFixtures.h"
#include "graphics/KivrelXyz.h"

namespace vsk {
namespace {

using test::Bytes;

TEST(ImageFuzzRegression, FoundInputsEndInAClearError) {
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      // Width 0 with rows: the row copy ran into the empty pixel buffer.
      {"XYZ 0 by 1, broken data", {'X', 'Y', 'Z', '1', 0, 0, 1, 0, 0x58, 0xE2, 0xC8, 0x58, 0x59, 0xE2}, "Invalid picture"},
      {"XYZ 0 by 300", test::BuildXyz(0, 300, Bytes(768, 7)), "Invalid picture"},
  };
  for (const auto& c : cases) {
    TKivrelBitmap bitmap;
    try {
      LoadImageBytes(bitmap, c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EVskError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name << " (" << e.Context() << ")";
    }
  }
}

}  // namespace
}  // namespace vsk
