// Initial values of the shared scan settings: 12 positions at 16 cm.
#include "engine/scan_settings.h"

std::atomic<int32_t> RotationPositions{12};
int32_t DepthSetting = 1;
float PixelSize = 0.04278646f;
float LabelPixelSize = 0.08557292f;
int32_t VolumeThreshold = 5;
float SectorAngle = 111.0f;
uint8_t SimulatorActive = 0;
