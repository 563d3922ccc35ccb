// The program entry of BelmarinVerification and its driven mode.
//
//   BelmarinVerification                      the window, for a person
//   BelmarinVerification --drive [--runs N] [--png FILE]
//       the same window driven through its own controls: waits for the probe, presses Yes and
//       Verify (N times, default 1) once each is enabled, answers failure messages, prints each
//       step and the verdict, and saves the window (and an open failure message) as PNG. Exit
//       status 0 when the last run passed, 1 when it failed, 2 when no probe came, a button it
//       presses stayed disabled, or the arguments are wrong.
#pragma once

#include "verification/program_options.h"

// Creates the application and the main window and runs the message loop until the window closes
// (or drives the window, see above). An exception that escapes is shown by the application.
// Returns the exit status.
int WinMain(int argc, char** argv);
