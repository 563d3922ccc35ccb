// The verification test tank as an echo phantom: water, with a target whose width in the band 6 to
// 9 cm below the probe changes with the rotation plane. The target is a thin-walled tube filled
// with water, lying across the probe axis: a plane across the tube shows it as a small circle, a
// plane along it as a band across the whole image, so the sweep shows a small and a large target.
#pragma once

#include <memory>

#include "platform/emulator/echo_model.h"
#include "platform/os/platform_api.h"

struct TankPhantomOptions {
  double TubeRadiusCm = 1.1;
  double TubeDepthCm = 7.9;       // depth of the tube's axis below the probe face
  double TubeAzimuthDeg = 0.0;    // direction of the tube's axis; plane 0 looks along 0 degrees
  bool Bubbles = false;           // air bubbles in the water between probe and tube
  PhantomProbeFaults Faults;
  uint64_t Seed = 0x7A4Bull;
};

enum class TankPreset {
  Healthy,     // clean water, healthy probe
  Bubbles,     // air bubbles under the probe
  Noisy,       // a probe whose receiver is noisy
  NoRotation,  // a probe whose motor does not turn
};

BELMARIN_API TankPhantomOptions TankPresetOptions(TankPreset preset);
BELMARIN_API std::shared_ptr<PhantomScene> MakeTankScene(const TankPhantomOptions& options);
BELMARIN_API std::shared_ptr<PhantomEchoSource> MakeTankPhantom(const TankPhantomOptions& options);
BELMARIN_API std::shared_ptr<PhantomEchoSource> MakeTankPhantom(TankPreset preset);
