// The program's image callback for BelmarinCore32.
#pragma once

#include <cstdint>

#include "platform/os/platform_api.h"

// Stores each slice image of a scan in the frame store and moves the run's progress to its index;
// analyses the scan at its result image; ignores live and plane images. Called by the library from
// its timers on the user-interface thread; the bitmap is read during the call only.
void WINAPI HandleCoreImage(int32_t index, int32_t rotation_positions, int32_t kind, int32_t bitmap,
                            int32_t volume_status, int32_t volume, int32_t highest_volume);
