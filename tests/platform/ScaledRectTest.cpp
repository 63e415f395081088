/*
 * Checks where ScaledRect puts a 320 by 240 board in views of many sizes, one named test per row
 * of a table.
 */
#include <gtest/gtest.h>

#include "platform/Window.h"

namespace vsk {
namespace {

// The expected rectangle holds edges, not sizes. In a 1000 by 700 view sharp scaling takes the
// whole factor 2, 640 by 480, and (1000 - 640) / 2 = 180 gives the left edge and 820 the right.
struct TScaleCase {
  const char* name;
  int viewWidth, viewHeight;
  TScaling scaling;
  TViewRect expected;
};

// The 320 by 240 board in views of many sizes.
const TScaleCase kScaleCases[] = {
    {"SharpExactFit", 640, 480, TScaling::kSharp, {0, 0, 640, 480}},
    {"SharpFreeWindow", 1000, 700, TScaling::kSharp, {180, 110, 820, 590}},
    {"SharpWideScreen", 1920, 1080, TScaling::kSharp, {320, 60, 1600, 1020}},
    {"SharpJustShort", 959, 719, TScaling::kSharp, {159, 119, 799, 599}},
    {"SharpSmallerThanTheBoard", 200, 100, TScaling::kSharp, {-60, -70, 260, 170}},
    {"SmoothFreeWindow", 1000, 700, TScaling::kSmooth, {33, 0, 966, 700}},
    {"SmoothWideScreen", 1920, 1080, TScaling::kSmooth, {240, 0, 1680, 1080}},
    {"SmoothTallWindow", 640, 1000, TScaling::kSmooth, {0, 260, 640, 740}},
    {"SmoothExactShape", 800, 600, TScaling::kSmooth, {0, 0, 800, 600}},
    {"StretchFillsAll", 1000, 700, TScaling::kStretch, {0, 0, 1000, 700}},
    {"NoView", 0, 0, TScaling::kSharp, {0, 0, 0, 0}},
    {"NegativeView", -5, 10, TScaling::kSmooth, {0, 0, 0, 10}},
    {"HugeView", 2000000000, 1500000000, TScaling::kSmooth, {0, 0, 2000000000, 1500000000}},
};

class ScaleCase : public ::testing::TestWithParam<TScaleCase> {};

TEST_P(ScaleCase, PlacesTheBoard) {
  const TScaleCase& c = GetParam();
  EXPECT_EQ(ScaledRect(c.viewWidth, c.viewHeight, 320, 240, c.scaling), c.expected);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(ScaledRect, ScaleCase, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
