// scripts/demo where there is no display: the verification runs offscreen through the window's own
// controls, prints its steps and the verdict, saves the window, and its exit status is the verdict.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The status stays -1 when the pipe can't be opened or the command doesn't exit normally, so it
// can't be mistaken for success.
struct DemoRun {
  int status = -1;
  std::string output;
};

DemoRun RunDemo(const std::string& phantom, const std::string& png) {
  // A picture left by an earlier run would satisfy the later existence check, so it goes first.
  std::filesystem::remove(png);
  // No display, the test's own build tree, leak checks off for the child program.
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u BELMARIN_PHANTOM -u QT_QPA_PLATFORM"
      " BELMARIN_BUILD_DIR='" BELMARIN_BINARY_DIR "' BELMARIN_DEMO_PNG='" + png +
      "' ASAN_OPTIONS=detect_leaks=0 bash '" BELMARIN_SOURCE_DIR "/scripts/demo' " + phantom +
      " 2>&1";
  DemoRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // The output has been read to its end before this waits for the command. pclose gives a wait
  // status, not an exit code: an exit with 3 has to be unpacked to become 3.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(DemoScript, TankPassesOffscreen) {
  // The path is absolute so that it names the same file whatever directory the script works in.
  const std::string png = std::filesystem::absolute("renders/demo_tank.png").string();
  std::filesystem::create_directories("renders");
  DemoRun run = RunDemo("tank", png);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "no display here")) << run.output;
  EXPECT_TRUE(Has(run.output, "probe indicator: Probe Attached (green)")) << run.output;
  EXPECT_TRUE(Has(run.output, "press \"Yes\"")) << run.output;
  EXPECT_TRUE(Has(run.output, "press \"Verify\"")) << run.output;
  EXPECT_TRUE(Has(run.output, "scan: frame 24 of 24")) << run.output;
  EXPECT_TRUE(Has(run.output, "verdict: PASSED!")) << run.output;
  EXPECT_TRUE(std::filesystem::exists(png)) << run.output;
}

TEST(DemoScript, StuckProbeFailsWithNonZeroStatus) {
  const std::string png = std::filesystem::absolute("renders/demo_stuck.png").string();
  std::filesystem::create_directories("renders");
  DemoRun run = RunDemo("tank:stuck", png);
  // A run that never started would also give a non-zero status, so the output checks below show
  // that the script got as far as its failed verdict.
  EXPECT_NE(run.status, 0) << run.output;
  EXPECT_TRUE(Has(run.output, "BELMARIN_PHANTOM=tank:stuck")) << run.output;
  EXPECT_TRUE(Has(run.output, "message \"Information\": Please remove the Probe.")) << run.output;
  EXPECT_TRUE(Has(run.output, "verdict: failed")) << run.output;
  EXPECT_FALSE(Has(run.output, "PASSED!")) << run.output;
}

}  // namespace
