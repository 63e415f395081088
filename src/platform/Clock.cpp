#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vsk {

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class TThreadTimer final : public ITimer {
 public:
  TThreadTimer(uint32_t periodMs, std::function<void()> tick) : tick_(std::move(tick)) {
    const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
    thread_ = std::thread([this, period] {
      auto next = std::chrono::steady_clock::now() + period;
      std::unique_lock lock(mutex_);
      while (!stop_) {
        if (wake_.wait_until(lock, next, [this] { return stop_; })) break;
        // The tick runs unlocked, so the destructor can set stop_ meanwhile; its join then waits
        // for the tick to return.
        lock.unlock();
        tick_();
        lock.lock();
        // Stepping from the last deadline rather than from now keeps a slow tick from delaying
        // later ones.
        next += period;
        // After a long stall (suspend, debugger) skip the missed ticks rather
        // than firing a burst of them.
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now + period;
      }
    });
  }
  ~TThreadTimer() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

TSteadyClock::TSteadyClock() : startNs_(SteadyNs()) {}

uint64_t TSteadyClock::NowMs() { return static_cast<uint64_t>((SteadyNs() - startNs_) / 1000000); }

#ifdef __EMSCRIPTEN__
// A page has one thread, and sleeping hands it back to the browser (which
// draws, plays and takes input meanwhile). Timers tick on the game thread
// when it wakes: a simulated clock follows the real one.
extern "C" {
// The page's own sleep (library_vsk.js): it suspends the program where it
// waits, however deep in nested frame loops that is.
void vsk_page_sleep(uint32_t ms);
}

namespace {

TSimulatedClock& PageTimers() {
  static TSimulatedClock timers;
  return timers;
}

uint64_t PageMs() {
  static const int64_t start = SteadyNs();
  return static_cast<uint64_t>((SteadyNs() - start) / 1000000);
}

// Fires, in order, the ticks that fell due while the page slept.
void CatchUp() {
  TSimulatedClock& timers = PageTimers();
  const uint64_t now = PageMs();
  if (now > timers.NowMs()) timers.Sleep(static_cast<uint32_t>(now - timers.NowMs()));
}

}  // namespace

void TSteadyClock::Sleep(uint32_t ms) {
  vsk_page_sleep(ms);
  CatchUp();
}

std::unique_ptr<ITimer> TSteadyClock::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  CatchUp();
  return PageTimers().StartTimer(periodMs, std::move(tick));
}
#else
void TSteadyClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::unique_ptr<ITimer> TSteadyClock::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  return std::make_unique<TThreadTimer>(periodMs, std::move(tick));
}
#endif

class TSimulatedClock::Timer final : public ITimer {
 public:
  Timer(std::weak_ptr<TSimulatedClock*> clock, int id) : clock_(std::move(clock)), id_(id) {}
  ~Timer() override {
    if (auto c = clock_.lock()) (*c)->Remove(id_);
  }

 private:
  std::weak_ptr<TSimulatedClock*> clock_;
  int id_;
};

TSimulatedClock::~TSimulatedClock() = default;

void TSimulatedClock::Sleep(uint32_t ms) {
  const uint64_t target = now_ + ms;
  for (;;) {
    auto it = std::min_element(timers_.begin(), timers_.end(),
                               [](const Entry& a, const Entry& b) { return a.due < b.due || (a.due == b.due && a.id < b.id); });
    // A timer due exactly at the target still fires. From time 0, Sleep(25) with a 10 ms timer
    // ticks at 10 and 20, then ends at 25 with the next tick due at 30.
    if (it == timers_.end() || it->due > target) break;
    now_ = it->due;
    // Advance the entry before the tick runs, because the tick may change timers_ and leave the
    // iterator invalid.
    it->due += it->period;
    // The tick may start or stop timers, so call a copy.
    auto tick = it->tick;
    tick();
  }
  now_ = target;
}

std::unique_ptr<ITimer> TSimulatedClock::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  const int id = nextId_++;
  // A period of 0 would never move the due time forward, and Sleep would loop forever.
  const uint32_t period = std::max<uint32_t>(periodMs, 1);
  timers_.push_back(Entry{id, period, now_ + period, std::move(tick)});
  return std::make_unique<Timer>(self_, id);
}

void TSimulatedClock::Remove(int id) {
  std::erase_if(timers_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace vsk
