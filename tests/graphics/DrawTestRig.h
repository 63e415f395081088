#pragma once
// A display on the simulated clock with a script and a presenter the test
// can steer.
#include <functional>
#include <memory>

#include "graphics/KivrelDraw.h"

namespace vsk {

// Headless presenter whose window can be put in the background.
class TSteerablePresenter final : public IPresenter {
 public:
  void SetMode(const TViewMode& mode) override {
    Mode = mode;
    ++ModeChanges;
  }
  void SetTitle(const std::string&) override {}
  void Present(const uint16_t* pixels, int width, int height) override { inner_.Present(pixels, width, height); }
  const std::vector<uint16_t>& LastFrame() const override { return inner_.LastFrame(); }
  int LastWidth() const override { return inner_.LastWidth(); }
  int LastHeight() const override { return inner_.LastHeight(); }
  int PresentCount() const override { return inner_.PresentCount(); }
  void Pump(std::vector<TWindowEvent>& out) override {
    out.insert(out.end(), Queued.begin(), Queued.end());
    Queued.clear();
  }
  // Each wait in the background lets its whole time-out pass, until the
  // window returns.
  void WaitMessage(uint32_t timeoutMs) override {
    Clock->Sleep(timeoutMs);
    if (OnWait) OnWait();
    if (--InactiveWaits <= 0) IsActive = true;
    ++Waits;
  }
  bool Active() const override { return IsActive; }
  bool Graphical() const override { return false; }

  TViewMode Mode;
  int ModeChanges = 0;
  std::vector<TWindowEvent> Queued;
  bool IsActive = true;
  int InactiveWaits = 0;
  int Waits = 0;
  // Looks at the game while it waits in the background.
  std::function<void()> OnWait;
  IClock* Clock = nullptr;

 private:
  THeadlessPresenter inner_;
};

// The simulated clock passing for the machine's, as a run with a window has.
class TWindowedClock final : public IClock {
 public:
  uint64_t NowMs() override { return inner.NowMs(); }
  void Sleep(uint32_t ms) override { inner.Sleep(ms); }
  std::unique_ptr<ITimer> StartTimer(uint32_t periodMs, std::function<void()> tick) override {
    return inner.StartTimer(periodMs, std::move(tick));
  }
  bool Simulated() const override { return false; }
  TSimulatedClock inner;
};

struct TDrawRig {
  explicit TDrawRig(std::vector<TScriptedKeySource::TPress> presses = {}, bool windowed = false) {
    std::unique_ptr<IClock> clockOwned;
    if (windowed) {
      auto c = std::make_unique<TWindowedClock>();
      clock = &c->inner;
      clockOwned = std::move(c);
    } else {
      auto c = std::make_unique<TSimulatedClock>();
      clock = c.get();
      clockOwned = std::move(c);
    }
    auto keysOwned = std::make_unique<TScriptedKeySource>(std::move(presses));
    auto presenterOwned = std::make_unique<TSteerablePresenter>();
    keys = keysOwned.get();
    presenter = presenterOwned.get();
    presenter->Clock = clock;
    draw = std::make_unique<TKivrelDraw>(std::move(clockOwned), std::move(keysOwned), std::move(presenterOwned));
    draw->SetScript(keys);
    draw->SetFrameRate(60);
    draw->SetMaxLag(20);
    draw->SetScreenZoom(true);
    draw->SetScreenMode(TScreenMode::smWindow);
    draw->Start();
  }
  TSimulatedClock* clock;
  TScriptedKeySource* keys;
  TSteerablePresenter* presenter;
  std::unique_ptr<TKivrelDraw> draw;
};

}  // namespace vsk
