// The options of BelmarinVerification: none for the window a person uses; --drive [--runs N]
// [--png FILE] for the window driven through its own controls (see program.h).
#pragma once

#include <string>

struct DriveOptions {
  bool Drive = false;
  int Runs = 1;
  std::string PngPath;   // empty: no picture
  int ProbeWaitMs = 60000;  // for the probe, and for each button the drive presses
};

// Reads the options; false, with a message in `error`, for an unknown or incomplete one.
bool ParseProgramOptions(int argc, char** argv, DriveOptions* options, std::string* error);
