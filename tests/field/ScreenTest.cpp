/*
 * Tests the screen effects of the field (tone, flash, shake, weather and map animations) by
 * setting one, stepping it with Update and comparing the public fields with values worked out by
 * hand. Drawing is checked on a 320 by 240 board. Map animations reach characters, sounds and
 * records through a world interface, for which a fake notes the calls it gets, so tests can count
 * them per update. Scroll and pan values are in sixteenths of a pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/Random.h"
#include "data/LD_Animation.h"
#include "field/FieldFixtures.h"
#include "field/FieldInterfaces.h"
#include "field/LGD_Screen.h"

namespace vsk {
namespace {

// Stands at a fixed screen position of (100, 100), from which the animation drawing test works out
// where its dot must fall.
struct TFakeCharacter : IMapCharacter {
  int32_t EventId() const override { return id; }
  int32_t CellX() const override { return 0; }
  int32_t CellY() const override { return 0; }
  bool IsThrough() const override { return false; }
  int32_t Layer() const override { return 1; }
  const std::string& GraphicName() const override { return name; }
  int32_t TileIndex() const override { return 0; }
  int32_t ScreenX() const override { return 100; }
  int32_t ScreenY() const override { return 100; }
  // The expected frame count of 0 means that the screen sends a flash anew on each update instead
  // of letting the character fade it.
  void SetFlash(int r, int g, int b, int level, int frames) override {
    flashes.push_back({r, g, b, level});
    EXPECT_EQ(frames, 0);
  }
  int32_t id = 3;
  std::string name = "Hero";
  std::vector<TAnimationFlash> flashes;
};

// Knows two characters, event 3 and the party leader. Clearing eventPresent makes the event vanish
// while an animation runs; other references give null.
struct TFakeWorld : IFieldWorld {
  const TLcfAnimationItem& AnimationRecord(int32_t id) override { return animations.Lookup(id); }
  IMapCharacter* FindCharacter(int32_t ref) override {
    return ref == 3 && eventPresent ? &event : ref == kRefPartyLeader ? &leader : nullptr;
  }
  void PlaySound(const TLcfSound& s) override { sounds.push_back(s.name); }
  TLcfAnimation animations;
  TFakeCharacter event, leader;
  bool eventPresent = true;
  std::vector<std::string> sounds;
};

TEST(ScreenToneTest, ToneGlidesLinearlyAndEndsOnTheTarget) {
  TLcfgScreen screen(NoPictures());
  // With 0 frames the tone is in place at once, before any Update.
  screen.SetTone(0, 0, 0, 100, 0);
  EXPECT_EQ(screen.CurrentRed, 0);
  EXPECT_EQ(screen.CurrentGray, 100);
  screen.SetTone(100, 100, 100, 100, 0);
  screen.SetTone(200, 200, 200, 100, 60);
  for (int i = 1; i <= 60; ++i) {
    screen.Update();
    if (i == 30) {
      EXPECT_NEAR(screen.CurrentRed, 150, 1e-9);
    }
    if (i < 60) {
      EXPECT_LT(screen.CurrentRed, 200);
    }
  }
  // An exact comparison: the last step must land on the target with no rounding left over from the
  // glide.
  EXPECT_EQ(screen.CurrentRed, 200);
  EXPECT_EQ(screen.ToneFrames, 0);
}

TEST(ScreenFlashTest, FlashFadesAndARepeatingOneStartsOver) {
  TLcfgScreen screen(NoPictures());
  screen.SetFlash(31, 0, 0, 31, 10, kFlashOnce);
  // The level falls by a tenth of 31 each update, so after the first it is 31 * 9 / 10 = 27.9.
  const double expected[] = {27.9, 24.8, 21.7, 18.6, 15.5, 12.4, 9.3, 6.2, 3.1, 0};
  for (double e : expected) {
    screen.Update();
    EXPECT_NEAR(screen.FlashLevel, e, 1e-9);
  }
  screen.SetFlash(31, 0, 0, 31, 10, kFlashRepeat);
  for (int i = 1; i <= 10; ++i) {
    screen.Update();
    if (i < 10) {
      EXPECT_NEAR(screen.FlashLevel, expected[i - 1], 1e-9);
    }
  }
  // On the tenth update a repeating flash is back at full level with its count refilled, so level
  // 0 is never seen.
  EXPECT_EQ(screen.FlashLevel, 31);
  EXPECT_EQ(screen.FlashFrames, 10);

  // A length of 0 has no fade to work out: the level holds until the flash is stopped.
  screen.SetFlash(10, 10, 10, 20, 0, kFlashRepeat);
  for (int i = 0; i < 5; ++i) {
    screen.Update();
    EXPECT_EQ(screen.FlashLevel, 20);
  }
  screen.StopFlash();
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 0);
}

TEST(ScreenShakeTest, ShakeFollowsTheSineStepByStep) {
  TLcfgScreen screen(NoPictures());
  // The third argument is the frame count. Three updates are compared exactly, and the loop below
  // runs the rest down.
  screen.SetShake(5, 5, 10, 0);
  const int expected[] = {-1, -7, -10};
  for (int e : expected) {
    screen.Update();
    EXPECT_EQ(screen.ShakeX, e);
  }
  int last = screen.ShakeX;
  while (screen.ShakeFrames > 0) {
    screen.Update();
    // Bounds the change between two updates, so a jump in the sine or in the return to 0 would be
    // caught.
    EXPECT_LE(std::abs(screen.ShakeX - last), 7);
    EXPECT_LE(std::abs(screen.ShakeX), 11);
    EXPECT_EQ(screen.ShakeY, 0);
    last = screen.ShakeX;
  }
  EXPECT_EQ(screen.ShakeX, 0);  // the frame the count reaches 0

  // In this mode too the count goes down by one an update, 65535 - 20 = 65515, and StopShake ends
  // it early.
  screen.SetShake(9, 9, 65535, 1);
  for (int i = 0; i < 20; ++i) screen.Update();
  EXPECT_EQ(screen.ShakeFrames, 65515);
  screen.StopShake();
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);
}

TEST(ScreenSaveTest, CountsAndStrengthFromASaveCannotBreakTheTables) {
  TLcfgScreen saved(NoPictures());
  saved.SetWeather(kWeatherFog, 2);
  saved.SetTone(50, 60, 70, 80, 30);
  saved.SetFlash(1, 2, 3, 20, 5, kFlashRepeat);
  saved.SetShake(3, 4, 100, 0);
  // Written past the setters, to put counts into the save that no setter call here would produce.
  saved.ToneFrames = -5;
  saved.FlashFrames = -1;
  saved.ShakeFrames = -7;
  TMemoryStream s(saved.SaveToBytes());
  TLcfgScreen loaded(NoPictures());
  loaded.LoadFromStream(s);
  EXPECT_EQ(loaded.ToneRed, 50);
  // Negative counts come back as 0, while the colours and modes around them survive.
  EXPECT_EQ(loaded.ToneFrames, 0);
  EXPECT_EQ(loaded.FlashFrames, 0);
  EXPECT_EQ(loaded.ShakeFrames, 0);
  EXPECT_EQ(loaded.FlashMode, kFlashRepeat);
  EXPECT_EQ(loaded.WeatherKind, kWeatherFog);
  loaded.ApplyWeatherPalette();
  EXPECT_EQ(loaded.FogOpacity1, 96);
  EXPECT_EQ(loaded.FogOpacity2, 160);
  EXPECT_EQ(loaded.NoiseSheet.Palette[2], (TPaletteEntry{240, 240, 240, 0}));
  // A glide divides by the frames left, so a bad count could turn the tone into an infinity or a
  // NaN.
  loaded.Update();
  EXPECT_TRUE(std::isfinite(loaded.CurrentRed));

  // The loaded screen still holds strength 2 from the first save, so reading 0 shows that the
  // value was reset, not merely left alone.
  saved.WeatherStrength = 7;
  TMemoryStream s2(saved.SaveToBytes());
  loaded.LoadFromStream(s2);
  EXPECT_EQ(loaded.WeatherStrength, 0);
  // The setter applies the same rule as loading: a strength out of range becomes 0.
  loaded.SetWeather(kWeatherSand, -3);
  EXPECT_EQ(loaded.WeatherStrength, 0);
  EXPECT_EQ(loaded.FogOpacity1, 32);
  TKivrelBoard board(320, 240);
  // Nothing is compared here; drawing just has to get through with the corrected strength.
  loaded.DrawWeather(board);
}

TEST(ScreenScrollTest, WeatherStaysFixedToTheMap) {
  TLcfgScreen screen(NoPictures());
  screen.ScrollWithMapDown(256);
  // The pan wraps at 2560 down, 160 pixels of 16 units: 0 - 256 + 2560 = 2304.
  EXPECT_EQ(screen.PanY, 2304);
  screen.ScrollWithMapUp(256);
  EXPECT_EQ(screen.PanY, 0);
  screen.ScrollWithMapRight(16);
  // Across it wraps at 5120, 320 pixels: 0 - 16 gives 5104, and 32 more passes the end and gives
  // 16.
  EXPECT_EQ(screen.PanX, 5104);
  screen.ScrollWithMapLeft(32);
  EXPECT_EQ(screen.PanX, 16);
}

TEST(ScreenWeatherTest, RainDrawsOnlyTheParticlesOfItsStrength) {
  TLcfgScreen screen(NoPictures());
  // Clears the particles so that the single one set below accounts for each pixel found.
  for (auto& p : screen.Particles) p = TWeatherParticle{};
  screen.Particles[21].Life = 12;
  screen.Particles[21].X = 100;
  screen.Particles[21].Y = 50;
  TKivrelBoard board(320, 240);
  screen.SetWeather(kWeatherRain, 0);
  // Particle 21 is beyond those drawn at strength 0 and within those drawn at strength 1, so it
  // marks the border between the two.
  screen.DrawWeather(board);
  EXPECT_TRUE(test::BoardIsBlack(board));
  screen.SetWeather(kWeatherRain, 1);
  screen.DrawWeather(board);
  // The streak's top pixel is in column 5, and it repeats 160 pixels down.
  EXPECT_NE(board.Pixel(105, 50), 0);
  EXPECT_NE(board.Pixel(105, 210), 0);
  // The streak slants: from column 5 in its top row to column 0, 23 rows further down.
  EXPECT_NE(board.Pixel(100, 73), 0);
  EXPECT_EQ(board.Pixel(104, 50), 0);

  // A fixed seed makes the 200 random steps the same on each run. Life must not climb above 12
  // during them.
  GameRandom().Seed(7);
  for (int i = 0; i < 200; ++i) screen.Update();
  for (int i = 1; i <= 100; ++i) EXPECT_LE(screen.Particles[size_t(i)].Life, 12);
  screen.SetWeather(kWeatherSand, 2);
  for (int i = 0; i < 200; ++i) screen.Update();
  screen.DrawWeather(board);
}

class ScreenAnimationTest : public ::testing::Test {
 protected:
  // Builds animation 4 with ten frames and a sound on each. Timings count frames from 1, so timing
  // 1 belongs to frame 0. The extra timing on frame 1 has no sound and flashes the screen.
  void SetUp() override {
    TLcfAnimationItem& a = *world.animations.Get(4);
    a.frames.SetCount(10);
    for (int f = 1; f <= 10; ++f) {
      auto* t = a.timings.Add();
      t->frame = f;
      // This name stands for silence and must not reach PlaySound.
      t->sound.name = f == 4 ? "(OFF)" : std::string("s").append(std::to_string(f));
    }
    auto* flash = a.timings.Add();
    flash->frame = 1;
    flash->flashScope = 2;
    flash->flashStrength = 31;
    screen.SetWorld(&world);
  }
  TFakeWorld world;
  test::TFakePictures pictures;
  TLcfgScreen screen{pictures.Loader()};
};

TEST_F(ScreenAnimationTest, TenFramesRunForNineteenUpdates) {
  screen.PlayMapAnimation(4, 3, false);
  // The frame shown is the update count halved: count 1 shows frame 0, counts 2 and 3 frame 1, and
  // so on to count 19 with frame 9. Count 20 would be frame 10, past the end, so the animation
  // stops.
  for (int i = 1; i <= 19; ++i) {
    screen.Update();
    EXPECT_TRUE(screen.AnimationActive) << i;
  }
  screen.Update();
  EXPECT_FALSE(screen.AnimationActive);
  const std::vector<std::string> sounds = {"s1", "s2", "s3", "s5", "s6", "s7", "s8", "s9", "s10"};
  // Frames after the first last two updates, yet each sound is played once.
  EXPECT_EQ(world.sounds, sounds);
  // The target, by contrast, gets a flash on every active update.
  EXPECT_EQ(world.event.flashes.size(), 19u);
}

TEST_F(ScreenAnimationTest, ScreenFlashOfAFrameLastsOneUpdate) {
  screen.PlayMapAnimation(4, 3, false);
  screen.Update();  // count 1, frame 0: level 31
  EXPECT_EQ(screen.FlashLevel, 31);
  screen.Update();  // count 2, frame 1
  EXPECT_EQ(screen.FlashLevel, 31);
  screen.Update();  // count 3: the flash set at count 2 has faded
  EXPECT_EQ(screen.FlashLevel, 31);
  screen.Update();  // count 4, frame 2: 31 * 5 / 6
  // 31 * 5 / 6 is 25.83, and the fraction is cut off.
  EXPECT_EQ(screen.FlashLevel, 25);
}

TEST_F(ScreenAnimationTest, ATargetThatLeavesIsNotTouchedAgain) {
  screen.PlayMapAnimation(4, 3, false);
  screen.Update();
  // The target is looked up again as the animation runs; a pointer kept from the start would still
  // reach the event.
  world.eventPresent = false;
  screen.Update();
  TKivrelBoard board(320, 240);
  screen.DrawMapAnimation(board);
  EXPECT_EQ(world.event.flashes.size(), 1u);
  // Starting needs both a target that can be found and a record that exists; either one missing
  // raises an error.
  EXPECT_THROW(screen.PlayMapAnimation(4, 3, false), EVskError);
  EXPECT_THROW(screen.PlayMapAnimation(99, kRefPartyLeader, false), EVskError);
  screen.PlayMapAnimation(4, kRefPartyLeader, true);
  screen.StopMapAnimation();
  EXPECT_FALSE(screen.AnimationActive);
}

TEST(ScreenColorTest, ColourRuleRoundsHalvesToEven) {
  TLcfgScreen screen(NoPictures());
  // Halves go to the even neighbour: 100.5 to 100, 101.5 to 102 and 2.5 to 2. Other values round
  // to the nearest.
  screen.CurrentRed = 100.5;
  screen.CurrentGreen = 101.5;
  screen.CurrentBlue = 99.4;
  screen.CurrentGray = 0;
  screen.FlashLevel = 2.5;
  screen.FlashRed = 31;
  TKivrelSheet sheet;
  screen.ApplyScreenColor(sheet);
  EXPECT_EQ(sheet.ScreenColor.Red, 100);
  EXPECT_EQ(sheet.ScreenColor.Green, 102);
  EXPECT_EQ(sheet.ScreenColor.Blue, 99);
  EXPECT_EQ(sheet.ScreenColor.Gray, 0);
  EXPECT_EQ(sheet.ScreenColor.FlashLevel, 2);
  EXPECT_EQ(sheet.ScreenColor.FlashRed, 31);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

TEST_F(ScreenAnimationTest, MapAnimationIsDrawnOnItsTargetTheScreenOrEverywhere) {
  TKivrelSheet cellPicture;
  cellPicture.SetSize(96, 96);
  cellPicture.FillRect(cellPicture.BoundsRect(), 0);
  cellPicture.FillRect(Bounds(48, 48, 1, 1), 7);  // one dot at the cell's centre
  pictures.Add("Battle/Dot", cellPicture);
  TLcfAnimationItem& a = *world.animations.Find(4);
  a.timings.Clear();  // no screen flash: the dot keeps its colour
  a.graphicName = "Dot";
  a.frames.Items(0)->cells.Add();
  TKivrelBoard board(320, 240);
  auto dotAt = [&](int x, int y) { return test::IndexOfColor(board.Pixel(x, y)) == 7; };

  // The position moves the dot 24, 12 or 0 pixels above the character's y of 100. Drawing follows
  // the start without an Update, so frame 0 must be ready at once.
  for (uint8_t position : {0, 1, 2}) {
    a.position = position;
    screen.PlayMapAnimation(4, 3, false);
    board.Clear();
    screen.DrawMapAnimation(board);
    EXPECT_TRUE(dotAt(100, 100 - (position == 0 ? 24 : position == 1 ? 12 : 0))) << int(position);
  }
  // With this scope the target's place no longer counts, and the dot lands at the board's centre.
  a.scope = 1;
  screen.PlayMapAnimation(4, 3, false);
  board.Clear();
  screen.DrawMapAnimation(board);
  EXPECT_TRUE(dotAt(160, 120));

  // Pans of 10 and 20 pixels shift the whole pattern, so the copies must move with the map. They
  // repeat every 160 pixels down: 20, then 180.
  screen.PanX = 16 * 10;
  screen.PanY = 16 * 20;
  screen.PlayMapAnimation(4, 3, true);
  board.Clear();
  screen.DrawMapAnimation(board);
  EXPECT_TRUE(dotAt(10, 20));
  EXPECT_TRUE(dotAt(10, 180));
  // Counting over the whole board also catches copies drawn where the two checks above do not
  // look.
  int dots = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) dots += dotAt(x, y);
  EXPECT_EQ(dots, 2);  // (10, 20) and (10, 180): the rest of the twelve fall off the board
}

}  // namespace
}  // namespace vsk
