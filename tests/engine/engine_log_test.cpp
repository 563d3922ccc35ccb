#include "engine/engine_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/engine/engine_load_state.h"
#include "tests/support/test_support.h"

namespace {

TEST(LogRing, LineAfter256OverwritesFirst) {
  enginetest::ClearLogRing();
  for (int i = 0; i < 257; ++i) LogError(("line " + std::to_string(i)).c_str());
  EXPECT_EQ(LogRing.NextLine, 1);
  EXPECT_STREQ(LogRing.Lines[0], "line 256");
  EXPECT_STREQ(LogRing.Lines[1], "line 1");
  EXPECT_STREQ(LogRing.Lines[255], "line 255");
}

TEST(LogRing, LongLineIsCut) {
  enginetest::ClearLogRing();
  const std::string long_line(1000, 'x');
  LogError(long_line.c_str());
  EXPECT_EQ(std::string(LogRing.Lines[0]), std::string(LogLineCapacity - 1, 'x'));
}

TEST(LogText, SwitchesOffMeanNoEffect) {
  enginetest::ClearLogRing();
  testsupport::TempDir folder;
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  LogText("Scanner Found!");
  EXPECT_EQ(LogRing.NextLine, 0);
  EXPECT_EQ(LogRing.Lines[0][0], '\0');
  EXPECT_EQ(access("DebugLog.txt", F_OK), -1);
}

TEST(LogText, EachOutputWhenSwitchedOn) {
  enginetest::ClearLogRing();
  testsupport::TempDir folder;
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  LogTextTo("first", true, false);
  LogTextTo("second", true, true);
  EXPECT_EQ(testsupport::ReadFile("DebugLog.txt"), "first\r\nsecond\r\n");  // appended, CR LF
  EXPECT_EQ(LogRing.NextLine, 1);
  EXPECT_STREQ(LogRing.Lines[0], "second");
}

}  // namespace
