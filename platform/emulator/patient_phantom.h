// A patient as an echo phantom: soft tissue with an ellipsoidal, urine-filled bladder.
#pragma once

#include <memory>

#include "platform/emulator/echo_model.h"
#include "platform/os/platform_api.h"

struct PatientPhantomOptions {
  double VolumeMl = 300.0;     // 0: no bladder at all
  double OffsetCm = 0.0;       // horizontal offset of the bladder's centre from the probe axis
  double OffsetAzimuthDeg = 0.0;  // direction of the offset; plane 0 looks along 0 degrees
  PhantomProbeFaults Faults;
  uint64_t Seed = 0xB1ADull;
};

// Semi-axes of the bladder in centimetres: along 0 degrees, along 90 degrees, and vertical; and
// the depth of its centre below the skin.
struct BladderShape {
  double SemiAxisX, SemiAxisY, SemiAxisZ;
  double CentreDepthCm;
};

// The bladder of `volumeMl`: proportions of a filled bladder, wider than deep, its front wall
// about 2.5 cm below the skin.
BELMARIN_API BladderShape BladderForVolume(double volumeMl);

// Volumes of the bladder presets on the probe axis, in ml.
constexpr double PatientPresetVolumes[] = {20, 50, 100, 150, 300, 500, 700};

BELMARIN_API std::shared_ptr<PhantomScene> MakePatientScene(const PatientPhantomOptions& options);
BELMARIN_API std::shared_ptr<PhantomEchoSource> MakePatientPhantom(const PatientPhantomOptions& options);
