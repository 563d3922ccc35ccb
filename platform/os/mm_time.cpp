// Millisecond clock, timer resolution and sleep on POSIX clocks.
#include "platform/os/mm_time.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace {
// Provides a monotonic clock and a sleep, plus one process-wide record of the requested timer
// period, which neither of them reads.
std::atomic<UINT> g_timer_period{0};
}

DWORD timeGetTime() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

UINT timeBeginPeriod(UINT period) {
  if (period < 1 || period > 1000) return TIMERR_NOCANDO;
  g_timer_period.store(period, std::memory_order_relaxed);
  return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT period) {
  if (period < 1 || period > 1000) return TIMERR_NOCANDO;
  UINT expected = period;
  // Clears the record only if it still holds this period: after begin(5) and begin(1), end(5)
  // leaves 1 in effect.
  g_timer_period.compare_exchange_strong(expected, 0, std::memory_order_relaxed);
  return TIMERR_NOERROR;
}

UINT CurrentTimerPeriod() { return g_timer_period.load(std::memory_order_relaxed); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupting signal makes nanosleep store the remaining time in `left`, so the loop resumes
  // the wait instead of restarting it.
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}
