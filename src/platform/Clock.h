#pragma once
// Time for the frame schedule and the input sampler.
//
// Both clocks count milliseconds in 64 bits from their own start, so they
// never wrap during a run. The steady clock follows the machine; the
// simulated clock only moves when the game thread sleeps on it, which makes a
// headless run repeat exactly: its periodic timers fire inside Sleep, on the
// calling thread, at their due times.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vsk {

// A running periodic timer; destroying it stops the timer and, for a timer on
// its own thread, waits until a running tick has finished.
class ITimer {
 public:
  virtual ~ITimer() = default;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since the clock was made. Game thread.
  virtual uint64_t NowMs() = 0;
  // Let `ms` milliseconds pass. Game thread.
  virtual void Sleep(uint32_t ms) = 0;
  // Calls `tick` every `periodMs` milliseconds until the returned timer is
  // destroyed. On the steady clock the ticks run on a thread of their own.
  virtual std::unique_ptr<ITimer> StartTimer(uint32_t periodMs, std::function<void()> tick) = 0;
  // True when timers fire on the game thread (the simulated clock).
  virtual bool Simulated() const = 0;
};

class TSteadyClock final : public IClock {
 public:
  TSteadyClock();
  uint64_t NowMs() override;
  void Sleep(uint32_t ms) override;
  std::unique_ptr<ITimer> StartTimer(uint32_t periodMs, std::function<void()> tick) override;
  bool Simulated() const override { return false; }

 private:
  int64_t startNs_;
};

class TSimulatedClock final : public IClock {
 public:
  TSimulatedClock() = default;
  ~TSimulatedClock() override;
  uint64_t NowMs() override { return now_; }
  // Moves time on, firing every timer that falls due on the way, in order of
  // due time (ties in order of creation).
  void Sleep(uint32_t ms) override;
  std::unique_ptr<ITimer> StartTimer(uint32_t periodMs, std::function<void()> tick) override;
  bool Simulated() const override { return true; }

 private:
  struct Entry {
    int id;
    uint32_t period;
    uint64_t due;
    std::function<void()> tick;
  };
  class Timer;
  void Remove(int id);

  uint64_t now_ = 0;
  int nextId_ = 1;
  std::vector<Entry> timers_;
  // Keeps a timer that outlives its clock from touching it.
  std::shared_ptr<TSimulatedClock*> self_ = std::make_shared<TSimulatedClock*>(this);
};

}  // namespace vsk
