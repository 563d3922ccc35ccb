/*
 * Exercises the timer, priority and documents-folder calls through the values they return. The
 * timer test brackets its readings with a steady clock, and the priority test compares two
 * threads. The folder test builds up its sources one at a time, so its steps depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/os/folders.h"
#include "platform/os/mm_time.h"
#include "platform/os/priority.h"
#include "tests/support/test_support.h"

namespace {

TEST(TimeGetTime, AdvancesAcrossSleep) {
  using Clock = std::chrono::steady_clock;
  // Read before the first tick and again after the last, so this interval encloses both readings
  // and can serve as the upper bound.
  const Clock::time_point start = Clock::now();
  const DWORD before = timeGetTime();
  Sleep(20);
  // For example, 4294967290 before and 14 after gives 20.
  const DWORD elapsed = timeGetTime() - before;  // unsigned difference survives the 2^32 wrap
  const auto measured = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(elapsed, 20u);
  // Milliseconds: no more than the steady clock measured around it, plus one for the whole
  // milliseconds of both readings.
  EXPECT_LE(elapsed, static_cast<DWORD>(measured.count()) + 1);
}

TEST(TimeBeginPeriod, AcceptsOnlyValidPeriods) {
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(CurrentTimerPeriod(), 1u);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  // Zero means no period is in force once the begin is matched by its end.
  EXPECT_EQ(CurrentTimerPeriod(), 0u);
}

TEST(SetThreadPriority, IsBestEffortForCurrentThreadOnly) {
  std::thread worker([] {
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));  // even when refused
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));                      // no such level
    EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_NORMAL));            // not a thread handle
  });
  // Joining first ensures the worker's change has happened before this thread's level is checked.
  worker.join();
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);  // per thread
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
  EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
}

TEST(GetDocumentsFolder, FollowsXdgUserDirs) {
  testsupport::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  // An inherited value would override the file cases below.
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);

  EXPECT_EQ(GetDocumentsFolder(), home.File("Documents"));  // no user-dirs file

  home.Write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(GetDocumentsFolder(), home.File("Dokumente"));

  home.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(GetDocumentsFolder(), "/srv/docs");

  // The file still names /srv/docs, so this result shows that the variable wins.
  setenv("XDG_DOCUMENTS_DIR", "/data/papers", 1);
  EXPECT_EQ(GetDocumentsFolder(), "/data/papers");
}

}  // namespace
