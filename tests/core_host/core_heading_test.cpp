// Without a probe the window's heading animates "No Scanner found" followed by 1 to 11 full stops,
// one more each second, and then starts again from one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core_host/core_host.h"

namespace {

using corehost::CoreHost;
using namespace std::chrono_literals;

const std::string kNoProbeHeading =
    "Belmarin KX - Ultrasound Bladder Scanner [4.5.3.1] - No Scanner found ";

// The number of full stops after the no-probe heading, or -1 for another heading.
int HeadingDots() {
  const std::string heading = CoreHost::ControlCaption("DarkForm", "sPanelHeading");
  if (heading.rfind(kNoProbeHeading, 0) != 0) return -1;
  const std::string dots = heading.substr(kNoProbeHeading.size());
  if (dots.find_first_not_of('.') != std::string::npos) return -1;
  return static_cast<int>(dots.size());
}

TEST(CoreHeading, NoScannerFoundWithOneToElevenFullStops) {
  corehost::UseEmptyBus();
  CoreHost host;
  ASSERT_TRUE(host.Load()) << host.Error();

  // Every heading seen, in order, without repeats: loading shows the title first.
  std::vector<int> seen;
  host.PumpUntil(
      [&] {
        const int dots = HeadingDots();
        if (dots >= 0 && (seen.empty() || seen.back() != dots)) seen.push_back(dots);
        return seen.size() >= 12;
      },
      20s);
  const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1};
  EXPECT_EQ(seen, expected);
  // The system line shows no firmware without a probe.
  EXPECT_EQ(CoreHost::ControlCaption("DarkForm", "sLabelTheSysInfo"), ": ");
}

}  // namespace
