// The 1 ms timer under ProcessMessages: it keeps ticking, never more often than its interval, and
// ticks that fell due while the thread was busy are not queued up. How many ticks a second a
// machine reaches is its speed, measured by bench/bench_timer_rate.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/vcl/forms.h"
#include "platform/vcl/timers.h"
#include "tests/support/timeout_scale.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(TTimer, OneMillisecondTimerTicksNoMoreOftenThanEveryMillisecond) {
  TApplication app;
  TTimer timer(&app);
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  // Pumped without a pause, so that only the timer's own interval spaces the ticks.
  const Clock::time_point start = Clock::now();
  const Clock::time_point limit = start + testsupport::ScaledLimit(std::chrono::seconds(5));
  while (ticks < 100 && Clock::now() < limit) app.ProcessMessages();
  ASSERT_EQ(ticks, 100);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  // The first tick falls due one interval after the start, each later one an interval after it.
  EXPECT_LE(ticks, elapsed.count() + 1) << "ticks in " << elapsed.count() << " ms";
}

TEST(TTimer, TicksThatFellDueWhileBusyAreNotQueuedUp) {
  TApplication app;
  TTimer timer(&app);
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // fifty intervals without a loop
  const Clock::time_point start = Clock::now();
  app.ProcessMessages();
  const auto pumped = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(ticks, 1);
  // At most the one that fell due, and one more for each interval the pump itself took.
  EXPECT_LE(ticks, 1 + pumped.count() + 1) << "the pump took " << pumped.count() << " ms";
}

}  // namespace
