// The driven mode of the program: the verification run carried out through the window's own
// controls, step by step on standard output. User-interface thread; blocks for the whole run.
#pragma once

#include "verification/program.h"

class TFormMain;

// Shows `form` and drives it as a person would: waits for the attached probe, then Yes and
// Verify for each run, each pressed once it is enabled, answering each failure message with its
// Yes button. Returns 0 when the last run passed, 1 when it failed or was aborted, 2 when no probe
// was attached in time or a button was not enabled in time (options.ProbeWaitMs each). Closes the
// window at the end.
int DriveVerification(TFormMain* form, const DriveOptions& options);
