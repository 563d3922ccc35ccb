// Vector targets of the engine's kernels: Highway with run-time dispatch. The scalable Arm targets
// are left out because the block transposes assume fixed-size vectors; Arm uses NEON.
#pragma once

#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128)
#endif
