#pragma once
// Everything that lies over the whole picture of the game: the screen tone
// and flash (applied to every sheet's palette as it is drawn), the shake,
// the weather and one battle animation shown on the map. Stored as one
// section of the save file.
#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "graphics/GR_Animation.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class IFieldWorld;
class IMapCharacter;

struct TWeatherParticle {
  int32_t Life = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Alpha = 0;
  double FX = 0;
  double FY = 0;
  double VX = 0;
  double VY = 0;
};

enum : int32_t { kWeatherNone = 0, kWeatherRain = 1, kWeatherSnow = 2, kWeatherFog = 3, kWeatherSand = 4 };
enum : int32_t { kFlashOnce = 0, kFlashRepeat = 1, kFlashStopped = 2 };

// Round to the nearest integer, halves to even.
int RoundEven(double v);

class TLcfgScreen : public TCatalogBaseItem {
 public:
  // The loader serves the map animation's pictures.
  explicit TLcfgScreen(TSheetLoader loader);
  TLcfgScreen(const TLcfgScreen&) = delete;
  TLcfgScreen& operator=(const TLcfgScreen&) = delete;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 49; }

  // The game around the screen: animation records, characters, sounds
  // (the map animation's frame sounds go there too).
  void SetWorld(IFieldWorld* world);

  void SetTone(int red, int green, int blue, int gray, int frames);
  void SetFlash(int red, int green, int blue, double level, int frames, int mode);
  void StopFlash();
  void SetShake(int power, int speed, int frames, int mode);
  void StopShake() { ShakeFrames = 0; }
  void SetWeather(int kind, int strength);
  void ApplyWeatherPalette();
  void PlayMapAnimation(int animationId, int targetCode, bool wholeScreen);
  void StopMapAnimation() { AnimationActive = 0; }
  void RestoreAnimation();

  void Update();
  void DrawWeather(TKivrelBoard& board);
  void DrawMapAnimation(TKivrelBoard& board);

  void ScrollWithMapDown(int d) { PanY = (PanY - d + 2560) % 2560; }
  void ScrollWithMapLeft(int d) { PanX = (PanX + d + 5120) % 5120; }
  void ScrollWithMapRight(int d) { PanX = (PanX - d + 5120) % 5120; }
  void ScrollWithMapUp(int d) { PanY = (PanY + d + 2560) % 2560; }

  // The screen colour rule: the current tone and flash into a sheet's
  // ScreenColor, rebuilding its palette when they changed.
  void ApplyScreenColor(TKivrelSheet& sheet) const;
  // Only the flash, with a tone of the sheet's own (pictures).
  void ApplyFlashWithTone(TKivrelSheet& sheet, int red, int green, int blue, int gray) const;

  // The character the map animation plays on, looked up afresh each time
  // so that it never outlives the event it names.
  IMapCharacter* AnimationTarget() const;

  int32_t ToneRed = 100, ToneGreen = 100, ToneBlue = 100, ToneGray = 100;
  double CurrentRed = 100, CurrentGreen = 100, CurrentBlue = 100, CurrentGray = 100;
  int32_t ToneFrames = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0, ShakeX = 0, ShakeY = 0, ShakeFrames = 0;
  TLcfAnimationGraphic AnimationGraphic;
  int32_t PanX = 0, PanY = 0;
  int32_t AnimationId = 0;
  int32_t AnimationTargetCode = 0;
  int32_t AnimationCount = 0;
  uint8_t AnimationActive = 0;
  uint8_t AnimationWholeScreen = 0;
  TKivrelSheet RainSheet;
  int32_t WeatherKind = 0;
  int32_t WeatherStrength = 0;
  std::array<TWeatherParticle, 256> Particles{};  // 1..255 used
  int32_t FogOpacity1 = 0, FogOpacity2 = 0;
  TKivrelSheet NoiseSheet;
  double FlashRepeatLevel = 0;
  int32_t FlashRepeatFrames = 0;
  int32_t FlashMode = 0;
  int32_t ShakeMode = 0;

 private:
  // Saves and scripts may hold values the tables cannot take.
  void Sanitize();
  int Strength() const { return WeatherStrength >= 0 && WeatherStrength <= 2 ? WeatherStrength : 0; }
  void UpdateParticles();

  IFieldWorld* world_ = nullptr;
  int64_t fogCount1_ = 0;
  int64_t fogCount2_ = 0;
};

}  // namespace vsk
