// The program's command line: the window alone, or the driven run with its runs and picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verification/program_options.h"

namespace {

TEST(ParseProgramOptions, AcceptsTheDrivenRunAndRefusesTheRest) {
  // In refused rows drive, runs and png are only fillers, because the loop stops at the verdict
  // and the error text.
  const struct {
    std::vector<const char*> args;
    bool ok;
    bool drive;
    int runs;
    const char* png;
  } rows[] = {
      {{}, true, false, 1, ""},                                     // the window for a person
      {{"--drive"}, true, true, 1, ""},
      {{"--drive", "--runs", "3", "--png", "v.png"}, true, true, 3, "v.png"},
      {{"--png", "a b.png", "--drive"}, true, true, 1, "a b.png"},  // any order
      {{"--runs", "0"}, false, false, 1, ""},
      {{"--runs", "2x"}, false, false, 1, ""},
      {{"--runs", ""}, false, false, 1, ""},
      {{"--runs", "101"}, false, false, 1, ""},
      {{"--png"}, false, false, 1, ""},                             // value missing
      {{"--verbose"}, false, false, 1, ""},
  };
  for (const auto& r : rows) {
    // The program name takes index 0, so a row without arguments gives a count of 1. No null
    // pointer closes the array, so the parser has to go by the count.
    std::vector<char*> argv{const_cast<char*>("BelmarinVerification")};
    for (const char* a : r.args) argv.push_back(const_cast<char*>(a));
    // Fresh options for each row let the defaults show: no drive, one run, empty picture path.
    DriveOptions options;
    std::string error;
    const bool ok = ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), &options, &error);
    const std::string line = r.args.empty() ? "(none)" : r.args[0];
    EXPECT_EQ(ok, r.ok) << line;
    // An error text must be present exactly when parsing is refused.
    EXPECT_EQ(error.empty(), r.ok) << line << ": " << error;
    if (!r.ok) continue;
    EXPECT_EQ(options.Drive, r.drive) << line;
    EXPECT_EQ(options.Runs, r.runs) << line;
    EXPECT_EQ(options.PngPath, r.png) << line;
  }
}

}  // namespace
