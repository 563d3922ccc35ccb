// Bladder volume from the converted slice radii of the 24 slots: planes 7.5 degrees apart that
// turn about the probe's axis, each with 128 rays 2.8125 degrees apart.
#pragma once

#include <cstdint>

#include "engine/detection/slice_store.h"

// Sum of the cubed scaled radii of the slots added since the last call with index 0; 0 at load.
extern float RunningVolumeSum;

// Adds the slot's rays to RunningVolumeSum (index 0 restarts the sum) and returns the volume in
// millilitres of all slots summed so far. `scale` is centimetres per slice-image pixel;
// `use_slice_radius` is 1 at every call (the converted slice radius of each ray is used).
// User-interface thread.
float SumSliceVolume(float scale, int index, uint8_t use_slice_radius, const SliceResult* result);
