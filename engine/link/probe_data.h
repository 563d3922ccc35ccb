// The probe data the engine holds built in: the FPGA bitstream, the same for every depth, and one
// FPGA memory set per scan depth. The engine passes these bytes to the probe unseen.
#pragma once

#include <cstdint>

constexpr uint32_t FpgaBitstreamSize = 235820;
constexpr uint32_t MemoryFileSetSize = 5396;

extern const uint8_t FpgaBitstream[FpgaBitstreamSize];
// Indexed by DepthSetting: 0 = 10 cm, 1 = 16 cm, 2 = 23 cm.
extern const uint8_t MemoryFileSets[3][MemoryFileSetSize];
