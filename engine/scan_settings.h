// Scan settings that the engine reads and the core application writes. They are defined here, in
// the engine, so that the engine and its tests link on their own.
#pragma once

#include <atomic>
#include <cstdint>

// Rotation positions of a scan: 6, 12 or 24. Written by the user-interface thread and read by the
// reader thread for the fan-out of every scan slice, hence atomic.
extern std::atomic<int32_t> RotationPositions;

// 0 = 10 cm, 1 = 16 cm, 2 = 23 cm.
extern int32_t DepthSetting;

// Centimetres per pixel of the 512 x 384 slice image and of the 256 x 192 label image (always
// twice PixelSize); set by depth.
extern float PixelSize;
extern float LabelPixelSize;

// Minimum volume in ml that counts as a bladder.
extern int32_t VolumeThreshold;

// Sector angle of the scan in degrees.
extern float SectorAngle;

// Set while the simulator replaces the probe: status poll and probe search succeed at once and the
// scan-state commands go to the simulator. Byte flag; user-interface thread.
extern uint8_t SimulatorActive;
