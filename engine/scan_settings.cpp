// Initial values of the shared scan settings: 12 positions at 16 cm.
#include "engine/scan_settings.h"

#include "platform/probe/probe_facts.h"

std::atomic<int32_t> RotationPositions{12};
int32_t DepthSetting = 1;
float PixelSize = ProbeDepths[1].PixelSize;
float LabelPixelSize = ProbeDepths[1].LabelPixelSize;
int32_t VolumeThreshold = 5;
float SectorAngle = static_cast<float>(ProbeSectorAngle);
uint8_t SimulatorActive = 0;
