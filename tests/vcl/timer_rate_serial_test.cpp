// The 1 ms timer's rate under ProcessMessages. It runs alone (a *_serial_test), since other tests
// loading every core would starve the loop and say nothing about the timer.
#include <gtest/gtest.h>

#include "platform/os/mm_time.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/timers.h"

namespace {

TEST(TTimer, OneMillisecondTimerTicksAtLeast900TimesASecond) {
  TApplication app;
  TTimer timer(&app);
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  DWORD start = timeGetTime();
  while (timeGetTime() - start < 1000) app.ProcessMessages();
  EXPECT_GE(ticks, 900);
  EXPECT_LE(ticks, 1100);
}

}  // namespace
