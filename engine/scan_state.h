// The main window's scan state as the engine reads it.
#pragma once

enum ScanState {
  ssInit = 1,
  ssReset = 2,
  ssFreeze = 3,
  ssPreScan = 4,
  ssScan = 5,
};
