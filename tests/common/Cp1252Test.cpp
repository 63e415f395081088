#include <gtest/gtest.h>

#include "common/Cp1252.h"

namespace vsk {
namespace {

TEST(Cp1252, ConvertsToUtf8) {
  EXPECT_EQ(Cp1252ToUtf8("Hero 1"), "Hero 1");
  EXPECT_EQ(Cp1252ToUtf8("\xE9v\xE8nement"), "\xC3\xA9v\xC3\xA8nement");  // évènement
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");                        // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");                            // Y with diaeresis
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");                            // undefined: kept as U+0081
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace vsk
