// Reading the program's options.
#include "verification/program_options.h"

#include <cstdlib>

// Walks the arguments once, left to right, filling `options` as it goes, so a repeated option
// keeps its last value and a failure leaves the earlier ones set.
bool ParseProgramOptions(int argc, char** argv, DriveOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        *error = std::string(name) + " needs a value";
        return nullptr;
      }
      // Moving `i` on keeps the value from being read as an option itself: in "--png --drive" the
      // file name is "--drive".
      return argv[++i];
    };
    if (arg == "--drive") {
      options->Drive = true;
    } else if (arg == "--png") {
      const char* v = value("--png");
      if (!v) return false;
      options->PngPath = v;
    } else if (arg == "--runs") {
      const char* v = value("--runs");
      if (!v) return false;
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || n < 1 || n > 100) {
        *error = "--runs takes a number from 1 to 100";
        return false;
      }
      options->Runs = static_cast<int>(n);
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
