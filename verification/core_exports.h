// The exports of BelmarinCore32 that the verification program imports: StartCore, StopCore,
// UseDarkSkin, IsProbeConnected, GetFirmwareVersion, the four setters of the tank's set-up
// (rotation positions, phantom correction, scan depth, overlay), Restart, PreScan and Scan, and
// the image callback's type.
#pragma once

#include "core/belmarin_core32.h"
