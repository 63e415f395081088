/*
 * Holds the effects that cover the whole picture and moves them on by one frame in each Update.
 * The setters store a goal and a count of frames, Update brings the current values closer to it,
 * and the draw methods read the result. Tone and flash reach the picture through a sheet's
 * ScreenColor, while shake and pan are added to drawing positions. The chunks hold neither the
 * animation record nor the fog opacities, so RestoreAnimation and ApplyWeatherPalette rebuild
 * these from the loaded numbers. Map animations need SetWorld first, because records, targets and
 * sounds come from there.
 */
#include "field/LGD_Screen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "common/Random.h"
#include "data/LD_Animation.h"
#include "field/FieldInterfaces.h"

namespace vsk {

int RoundEven(double v) {
  // NaN would slip past both range tests below and reach the cast. Infinities give 0 too, not the
  // nearest limit.
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);  // the default rounding mode: halves to even
  // Casting a double outside the int range is undefined, so both ends are pinned first.
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

// Paints the two weather sheets in code. The rain sheet has a slanted streak in rows 0 to 23,
// which moves one column left every four rows (row 0 in column 5, row 23 in column 0), and a 2 by
// 2 snowflake below it.
TLcfgScreen::TLcfgScreen(TSheetLoader loader) : AnimationGraphic(std::move(loader)) {
  RainSheet.SetSize(6, 26);
  RainSheet.Transparent = true;
  RainSheet.SetPaletteEntry(1, 255, 255, 255);
  for (int row = 0; row < 24; ++row) RainSheet.ScanLine(row)[5 - row / 4] = 1;
  for (int row = 24; row < 26; ++row) {
    RainSheet.ScanLine(row)[0] = 1;
    RainSheet.ScanLine(row)[1] = 1;
  }
  RainSheet.UpdatePalette();

  // Rows 0 to 15 are a noise tile of colours 1 to 3. The two rows below hold four upright grains,
  // one pixel wide, in colours 4 to 7. ApplyWeatherPalette gives these entries their colours.
  NoiseSheet.SetSize(16, 18);
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) NoiseSheet.ScanLine(row)[col] = static_cast<uint8_t>(GameRandom().Range(1, 3));
  for (int row = 16; row < 18; ++row)
    for (int col = 0; col < 4; ++col) NoiseSheet.ScanLine(row)[col] = static_cast<uint8_t>(4 + col);
  NoiseSheet.UpdatePalette();
  Clear();
}

// Ties each chunk id to a field and its default. The ids are the save format, so a field must keep
// its number. Particles, fog opacities and the repeat values of the flash have no id and do not
// travel with a save.
void TLcfgScreen::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, ToneRed, 100); break;
    case 2: DescribeInteger(d, ToneGreen, 100); break;
    case 3: DescribeInteger(d, ToneBlue, 100); break;
    case 4: DescribeInteger(d, ToneGray, 100); break;
    case 11: DescribeFloat(d, CurrentRed, 100); break;
    case 12: DescribeFloat(d, CurrentGreen, 100); break;
    case 13: DescribeFloat(d, CurrentBlue, 100); break;
    case 14: DescribeFloat(d, CurrentGray, 100); break;
    case 15: DescribeInteger(d, ToneFrames, 0); break;
    case 20: DescribeInteger(d, FlashMode, 0); break;
    case 21: DescribeInteger(d, FlashRed, 0); break;
    case 22: DescribeInteger(d, FlashGreen, 0); break;
    case 23: DescribeInteger(d, FlashBlue, 0); break;
    case 24: DescribeFloat(d, FlashLevel, 0); break;
    case 25: DescribeInteger(d, FlashFrames, 0); break;
    case 30: DescribeInteger(d, ShakeMode, 0); break;
    case 31: DescribeInteger(d, ShakePower, 0); break;
    case 32: DescribeInteger(d, ShakeSpeed, 0); break;
    case 33: DescribeInteger(d, ShakeX, 0); break;
    case 34: DescribeInteger(d, ShakeY, 0); break;
    case 35: DescribeInteger(d, ShakeFrames, 0); break;
    case 41: DescribeInteger(d, PanX, 0); break;
    case 42: DescribeInteger(d, PanY, 0); break;
    case 43: DescribeInteger(d, AnimationId, 0); break;
    case 44: DescribeInteger(d, AnimationTargetCode, 0); break;
    case 45: DescribeInteger(d, AnimationCount, 0); break;
    case 46: DescribeFlag(d, AnimationActive, 0); break;
    case 47: DescribeFlag(d, AnimationWholeScreen, 0); break;
    case 48: DescribeInteger(d, WeatherKind, 0); break;
    case 49: DescribeInteger(d, WeatherStrength, 0); break;
    default: break;
  }
}

void TLcfgScreen::Clear() {
  ToneRed = ToneGreen = ToneBlue = ToneGray = 100;
  CurrentRed = CurrentGreen = CurrentBlue = CurrentGray = 100;
  ToneFrames = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = 0;
  FlashFrames = 0;
  ShakePower = ShakeSpeed = ShakeX = ShakeY = ShakeFrames = 0;
  PanX = PanY = 0;
  AnimationId = AnimationTargetCode = AnimationCount = 0;
  AnimationActive = AnimationWholeScreen = 0;
  WeatherKind = WeatherStrength = 0;
  FogOpacity1 = FogOpacity2 = 0;
  FlashMode = 0;
  ShakeMode = 0;
  // Entry 0 stays unused. Spread lifetimes keep the particles from all running out in the same
  // frame.
  for (size_t i = 1; i < Particles.size(); ++i) {
    Particles[i] = TWeatherParticle{};
    Particles[i].Life = GameRandom().Range(0, 39);
    Particles[i].X = GameRandom().Range(0, 319);
    Particles[i].Y = GameRandom().Range(0, 159);
  }
}

void TLcfgScreen::LoadFromStream(TMemoryStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // Skipped when the read throws, but Update begins with the same call, so the glides still get
  // usable values.
  Sanitize();
}

void TLcfgScreen::Sanitize() {
  // A negative count of frames would divide by zero in the glides.
  ToneFrames = std::max(ToneFrames, 0);
  FlashFrames = std::max(FlashFrames, 0);
  ShakeFrames = std::max(ShakeFrames, 0);
  // The strength picks an entry from tables of three.
  if (WeatherStrength < 0 || WeatherStrength > 2) WeatherStrength = 0;
  // An infinite or NaN level would never fade, since each step is computed from the level itself.
  // The tone values below have the same problem.
  if (!std::isfinite(FlashLevel)) FlashLevel = 0;
  for (double* c : {&CurrentRed, &CurrentGreen, &CurrentBlue, &CurrentGray})
    if (!std::isfinite(*c)) *c = 100;
}

void TLcfgScreen::SetTone(int red, int green, int blue, int gray, int frames) {
  ToneRed = red;
  ToneGreen = green;
  ToneBlue = blue;
  ToneGray = gray;
  ToneFrames = std::max(frames, 0);
  // With no frames to glide, the tone is put in place now, so a draw before the next Update
  // already shows it.
  if (ToneFrames == 0) {
    CurrentRed = red;
    CurrentGreen = green;
    CurrentBlue = blue;
    CurrentGray = gray;
  }
}

void TLcfgScreen::SetFlash(int red, int green, int blue, double level, int frames, int mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = std::max(frames, 0);
  FlashMode = mode;
  // Update uses up the level and the count as the flash fades, so a repeating flash needs copies
  // to start again from.
  FlashRepeatLevel = level;
  FlashRepeatFrames = FlashFrames;
}

// Leaves the level alone: with no frames left, the next Update divides it by 1 and takes it to 0,
// and the mode prevents a restart.
void TLcfgScreen::StopFlash() {
  FlashMode = kFlashStopped;
  FlashFrames = 0;
}

void TLcfgScreen::SetShake(int power, int speed, int frames, int mode) {
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = std::max(frames, 0);
  ShakeMode = mode;
}

void TLcfgScreen::SetWeather(int kind, int strength) {
  WeatherKind = kind;
  WeatherStrength = strength >= 0 && strength <= 2 ? strength : 0;
  ApplyWeatherPalette();
}

// Colours the noise sheet for fog or sand and sets the opacity of its two layers, so strength 1
// gives 64 and 80. Fog needs just the three noise colours; sand fills the four grain colours as
// well. Other weather returns early and leaves the sheet as it was.
void TLcfgScreen::ApplyWeatherPalette() {
  static constexpr int kOpacity1[3] = {32, 64, 96};
  static constexpr int kOpacity2[3] = {64, 80, 160};
  if (WeatherKind == kWeatherFog) {
    NoiseSheet.SetPaletteEntry(1, 255, 255, 255);
    NoiseSheet.SetPaletteEntry(2, 240, 240, 240);
    NoiseSheet.SetPaletteEntry(3, 230, 230, 230);
  } else if (WeatherKind == kWeatherSand) {
    static constexpr uint8_t kSand[7][3] = {{240, 240, 180}, {230, 230, 170}, {220, 220, 160}, {255, 255, 240},
                                            {255, 255, 32},  {255, 180, 32},  {255, 32, 32}};
    for (int i = 0; i < 7; ++i) NoiseSheet.SetPaletteEntry(i + 1, kSand[i][0], kSand[i][1], kSand[i][2]);
  } else {
    return;
  }
  FogOpacity1 = kOpacity1[Strength()];
  FogOpacity2 = kOpacity2[Strength()];
  NoiseSheet.UpdatePalette();
}

IMapCharacter* TLcfgScreen::AnimationTarget() const {
  return world_ ? world_->FindCharacter(AnimationTargetCode) : nullptr;
}

void TLcfgScreen::SetWorld(IFieldWorld* world) {
  world_ = world;
  // The callback keeps the bare world pointer, so the old one is dropped first. A world that goes
  // away must be replaced here before the next Update.
  AnimationGraphic.PlaySound = nullptr;
  if (world) AnimationGraphic.PlaySound = [world](const TLcfSound& sound) { world->PlaySound(sound); };
}

void TLcfgScreen::PlayMapAnimation(int animationId, int targetCode, bool wholeScreen) {
  if (!world_) return;
  const TLcfAnimationItem& record = world_->AnimationRecord(animationId);
  // Checked before the first field changes, so an exception here leaves the running animation as
  // it was.
  if (!world_->FindCharacter(targetCode)) RaiseMessage(kMsgMapEvent, "event " + std::to_string(targetCode));
  AnimationId = animationId;
  AnimationTargetCode = targetCode;
  AnimationCount = 0;
  AnimationGraphic.SetAnimation(&record, false);
  AnimationActive = 1;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
}

// Unlike PlayMapAnimation, this keeps AnimationCount, so a loaded animation goes on from the frame
// it had reached.
void TLcfgScreen::RestoreAnimation() {
  if (!AnimationActive || AnimationId <= 0 || !world_) return;
  AnimationGraphic.SetAnimation(&world_->AnimationRecord(AnimationId), false);
  if (!world_->FindCharacter(AnimationTargetCode))
    RaiseMessage(kMsgMapEvent, "event " + std::to_string(AnimationTargetCode));
}

void TLcfgScreen::Update() {
  Sanitize();
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // The counts were lowered above, so the divisor is the number of steps left, this one included.
  // From 100 to 0 in 4 frames the divisors are 4, 3, 2 and 1, giving 75, 50, 25 and 0. With no
  // frames left, the value lands on its goal.
  const double b = ToneFrames + 1.0;
  CurrentRed += (ToneRed - CurrentRed) / b;
  CurrentGreen += (ToneGreen - CurrentGreen) / b;
  CurrentBlue += (ToneBlue - CurrentBlue) / b;
  CurrentGray += (ToneGray - CurrentGray) / b;

  FlashLevel -= FlashLevel / (FlashFrames + 1.0);
  // The restart happens in the same call that fades the level to 0, so a repeating flash jumps
  // back to full without a dark frame.
  if (FlashFrames <= 0 && FlashMode == kFlashRepeat) {
    FlashLevel = FlashRepeatLevel;
    FlashFrames = std::max(FlashRepeatFrames, 0);
  }

  if (ShakeFrames > 0) {
    // The 64-bit product cannot overflow on large script values, and the mask keeps the angle in 0
    // to 255.
    const int64_t index = (int64_t(ShakeFrames) * (int64_t(ShakeSpeed) + 2) * 4) & 0xFF;
    const int target = static_cast<int>(std::trunc(Sin256(static_cast<int>(index)) * (2.0 * ShakePower + 1)));
    const int step = static_cast<int>((int64_t(ShakePower) * ShakeSpeed) / 4 + 1);
    // The offset chases the target by at most one step per frame. Power 3 and speed 4 give a swing
    // of 7 and a step of 3 * 4 / 4 + 1 = 4, so from 0 toward 7 it first reaches 4.
    ShakeX = std::max(ShakeX - step, std::min(ShakeX + step, target));
    ShakeY = 0;
  } else {
    ShakeX = ShakeY = 0;
  }

  if (AnimationActive) {
    ++AnimationCount;
    const int n = AnimationGraphic.FrameCount();
    // An animation of 10 frames runs through counts 1 to 19 and stops at 20. Halving the count
    // shows frame 0 for one Update and later frames for two.
    if (AnimationGraphic.Animation() && AnimationCount < 2 * n) {
      const int f = AnimationCount / 2;
      const TAnimationFlash s = AnimationGraphic.ScreenFlash(f);
      // Must follow the fade above, or the level would be gone before it is drawn. It overwrites a
      // script's flash, repeat values included.
      SetFlash(s.Red, s.Green, s.Blue, s.Level, 0, 0);
      if (IMapCharacter* target = AnimationTarget()) {
        const TAnimationFlash t = AnimationGraphic.TargetFlash(f);
        target->SetFlash(t.Red, t.Green, t.Blue, t.Level, 0);
      }
      // Odd counts meet each frame once: 1 is frame 0, 3 is frame 1. Sounds therefore do not play
      // twice.
      if (AnimationCount % 2 == 1) AnimationGraphic.PlayFrameSounds(f);
    } else {
      AnimationActive = 0;
    }
  }

  UpdateParticles();
}

void TLcfgScreen::UpdateParticles() {
  TRandom& rnd = GameRandom();
  switch (WeatherKind) {
    case kWeatherRain:
      // All 100 drops move even when a lower strength draws fewer, so a stronger rain finds its
      // drops already falling. Idle drops restart with a chance of one in ten.
      for (int i = 1; i <= 100; ++i) {
        TWeatherParticle& p = Particles[size_t(i)];
        if (p.Life > 0) {
          --p.Life;
          p.X -= 1;
          p.Y += 4;
        } else if (rnd.Range(0, 9) == 0) {
          p.Life = 12;
          p.X = rnd.Range(0, 319);
          p.Y = rnd.Range(0, 159);
        }
      }
      break;
    case kWeatherSnow:
      for (int i = 1; i <= 100; ++i) {
        TWeatherParticle& p = Particles[size_t(i)];
        if (p.Life > 0) {
          --p.Life;
          p.X -= rnd.Range(0, 1);
          p.Y += 2 + rnd.Range(0, 1);
        } else if (rnd.Range(0, 19) == 0) {
          p.Life = 30;
          p.X = rnd.Range(0, 319);
          p.Y = rnd.Range(0, 159);
        }
      }
      break;
    case kWeatherSand:
      for (int i = 3; i <= 255; ++i) {
        TWeatherParticle& p = Particles[size_t(i)];
        if (p.Life > 0) {
          --p.Life;
          // The velocity is added to FX, and FX to the position, so grains speed up. With VX 1.5,
          // X moves by 1, 3 and then 4.
          p.FX += p.VX;
          p.FY += p.VY;
          p.X += static_cast<int32_t>(std::trunc(p.FX));
          p.Y += static_cast<int32_t>(std::trunc(p.FY));
          p.Alpha += 2;
        } else if (rnd.Range(0, 9) == 0) {
          // Angles 1 to 127 cover half a turn, so the sine is positive and grains fly downward, to
          // either side of the middle column 160.
          const double a = Cos256(rnd.Range(1, 127));
          const double b = Sin256(rnd.Range(1, 127));
          const int d = rnd.Range(0, 79);
          p.Life = 80;
          p.X = static_cast<int32_t>(std::trunc((d + 16) * a * 2)) + 160;
          p.Y = static_cast<int32_t>(std::trunc((d + 16) * b));
          p.Alpha = 180;
          p.FX = p.FY = 0;
          p.VX = 2 * a;
          p.VY = 2 * b;
        }
      }
      break;
    default:
      break;
  }
}

void TLcfgScreen::ApplyScreenColor(TKivrelSheet& sheet) const {
  sheet.ScreenColor.SetColor(RoundEven(CurrentRed), RoundEven(CurrentGreen), RoundEven(CurrentBlue),
                             RoundEven(CurrentGray), FlashRed, FlashGreen, FlashBlue, RoundEven(FlashLevel), true);
}

void TLcfgScreen::ApplyFlashWithTone(TKivrelSheet& sheet, int red, int green, int blue, int gray) const {
  sheet.ScreenColor.SetColor(red, green, blue, gray, FlashRed, FlashGreen, FlashBlue, RoundEven(FlashLevel), true);
}

void TLcfgScreen::DrawWeather(TKivrelBoard& board) {
  const int sx = ShakeX, sy = ShakeY;
  // Pan counts sixteenths of a pixel and wraps at 5120 by 2560, which is 320 by 160 pixels. The
  // copies drawn below use that spacing, so the wrap shows no jump.
  const int px = PanX / 16, py = PanY / 16;
  const int strength = Strength();
  switch (WeatherKind) {
    case kWeatherRain:
    case kWeatherSnow: {
      const bool rain = WeatherKind == kWeatherRain;
      ApplyScreenColor(RainSheet);
      // Gives 20, 60 or 100 particles, never more than UpdateParticles moves.
      const int m = 40 * strength + 20;
      const int maxLife = rain ? 12 : 30;
      const TRect src = rain ? TRect{0, 0, 6, 24} : TRect{0, 24, 2, 26};
      for (int i = 1; i <= m; ++i) {
        const TWeatherParticle& p = Particles[size_t(i)];
        // A lifetime left by Clear or by other weather can exceed this one's; such a particle
        // stays hidden until it has counted down.
        if (p.Life <= 0 || p.Life > maxLife) continue;
        RainSheet.Opacity = p.Life * (strength + (rain ? 5 : 7));
        for (int j = -1; j <= 2; ++j)
          for (int k = -1; k <= 1; ++k) board.Draw(px + k * 320 + p.X + sx, py + j * 160 + p.Y + sy, RainSheet, src);
      }
      break;
    }
    case kWeatherFog:
    case kWeatherSand: {
      ApplyScreenColor(NoiseSheet);
      // These count draws, not Updates, so the drift follows how often the weather is drawn.
      ++fogCount1_;
      ++fogCount2_;
      const TRect src{0, 0, 16, 16};
      NoiseSheet.Opacity = FogOpacity1;
      // The tile repeats every 16 pixels, so going from 15 back to 0 is seamless. This layer
      // drifts right a pixel every 4 draws, the other left every 8.
      const int shift1 = static_cast<int>((fogCount1_ / 4) % 16);
      for (int row = 0; row <= 14; ++row)
        for (int col = -16; col <= 19; ++col) board.Draw(col * 16 + sx + shift1, row * 16 + sy, NoiseSheet, src);
      NoiseSheet.Opacity = FogOpacity2;
      const int shift2 = static_cast<int>((fogCount2_ / 8) % 16);
      const int w = static_cast<int>(std::trunc(Sin256(static_cast<int>((fogCount1_ / 32) & 0xFF)) * 8));
      for (int row = -16; row <= 15; ++row)
        for (int col = 0; col <= 20; ++col)
          board.Draw(col * 16 + sx - shift2, row * 16 + sy + w - 4, NoiseSheet, src);
      if (WeatherKind == kWeatherSand) {
        // Draws up to index 127, 191 or 255, the last being the end of the array.
        for (int i = 3; i <= 64 * strength + 127; ++i) {
          const TWeatherParticle& p = Particles[size_t(i)];
          // Alpha starts at 180 and gains 2 in each of 80 steps, ending at 340, hence the cap.
          NoiseSheet.Opacity = std::min(255, p.Alpha);
          board.Draw(p.X + sx, p.Y + sy, NoiseSheet, Bounds(i % 4, 16, 1, 2));
        }
      }
      break;
    }
    default:
      break;
  }
}

void TLcfgScreen::DrawMapAnimation(TKivrelBoard& board) {
  const TLcfAnimationItem* anim = AnimationGraphic.Animation();
  if (!AnimationActive || !anim) return;
  // The same halving as in Update keeps picture, flash and sound on one frame.
  const int f = AnimationCount / 2;
  const bool large = anim->large != 0;
  const int sx = ShakeX, sy = ShakeY;
  if (AnimationWholeScreen) {
    const int px = PanX / 16, py = PanY / 16;
    for (int i = -1; i <= 2; ++i)
      for (int j = -1; j <= 1; ++j) AnimationGraphic.DrawFrame(board, px + j * 320 + sx, py + i * 160 + sy, f, large);
  } else if (anim->scope == 1) {
    AnimationGraphic.DrawFrame(board, 160 + sx, 120 + sy, f, large);
  } else if (IMapCharacter* target = AnimationTarget()) {
    // Lifts the animation 24 pixels for position 0, 12 for position 1, and not at all otherwise.
    // If the target is no longer found, nothing is drawn.
    const int e = anim->position == 0 ? 24 : anim->position == 1 ? 12 : 0;
    AnimationGraphic.DrawFrame(board, target->ScreenX() + sx, target->ScreenY() + sy - e, f, large);
  }
}

}  // namespace vsk
