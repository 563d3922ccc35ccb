// The patient phantom: skin, a fat layer and soft tissue, with an ellipsoidal bladder of urine.
#include "platform/emulator/patient_phantom.h"

#include <cmath>

namespace {

// Describes a patient as a function of position: a point below the skin surface maps to a medium,
// and a pair of media to the echo of the wall between them. The bladder's ellipsoid is worked out
// once from the volume when the scene is built and stays fixed afterwards. The factories at the
// end wrap the scene in an echo source.
constexpr double Pi = 3.14159265358979323846;

enum PatientKind { Tissue = 0, Urine = 1, Skin = 2, Fat = 3 };

constexpr double SkinCm = 0.15;
constexpr double FatCm = 1.2;
constexpr double FrontWallDepthCm = 2.5;
// Proportions of the bladder: wider than long, longer than deep. A bladder that holds little is
// flattened by the organs above it; it rounds out as it fills.
struct Proportions {
  double X, Y, Z;
};
constexpr double FlatVolumeMl = 20.0, RoundVolumeMl = 400.0;
constexpr Proportions FlatShape{1.35, 1.1, 0.55};
constexpr Proportions RoundShape{1.15, 1.0, 0.85};

// Blends the two shapes by the logarithm of the volume, so each doubling between the limits
// changes the shape equally. For 100 ml, t = ln 5 / ln 20, about 0.54, which gives Z of about
// 0.71. Volumes up to 20 ml keep t at 0, so the logarithm never sees zero.
Proportions ShapeForVolume(double volumeMl) {
  double t = 0.0;
  if (volumeMl >= RoundVolumeMl) t = 1.0;
  else if (volumeMl > FlatVolumeMl) t = std::log(volumeMl / FlatVolumeMl) / std::log(RoundVolumeMl / FlatVolumeMl);
  return {FlatShape.X + t * (RoundShape.X - FlatShape.X), FlatShape.Y + t * (RoundShape.Y - FlatShape.Y),
          FlatShape.Z + t * (RoundShape.Z - FlatShape.Z)};
}

class PatientScene : public PhantomScene {
 public:
  explicit PatientScene(const PatientPhantomOptions& options)
      : present_(options.VolumeMl > 0.0), shape_(BladderForVolume(options.VolumeMl)) {
    const double a = options.OffsetAzimuthDeg * Pi / 180.0;
    centreX_ = options.OffsetCm * std::cos(a);
    centreY_ = options.OffsetCm * std::sin(a);
  }

  PhantomMedium MediumAt(const PhantomPoint& p) const override {
    if (p.Z < SkinCm) return {1.8f, Skin};
    // With no volume the semi-axes are zero, and this test keeps the divisions below from running.
    if (present_) {
      const double x = (p.X - centreX_) / shape_.SemiAxisX;
      const double y = (p.Y - centreY_) / shape_.SemiAxisY;
      const double z = (p.Z - shape_.CentreDepthCm) / shape_.SemiAxisZ;
      // The front wall lies at 2.5 cm for every volume, deeper than the fat, so the ellipsoid
      // never cuts into the layers above.
      if (x * x + y * y + z * z < 1.0) return {0.02f, Urine};
    }
    if (p.Z < FatCm) return {0.6f, Fat};
    return {1.0f, Tissue};
  }

  float WallEcho(int from, int to) const override {
    if (from == Urine || to == Urine) return 3.0f;  // the bladder wall
    return 0.8f;                                    // skin and fascia
  }

  bool IsFluid(int kind) const override { return kind == Urine; }

 private:
  bool present_;
  BladderShape shape_;
  double centreX_ = 0.0, centreY_ = 0.0;
};

}  // namespace

BladderShape BladderForVolume(double volumeMl) {
  if (volumeMl < 0.0) volumeMl = 0.0;
  const Proportions p = ShapeForVolume(volumeMl);
  // An ellipsoid holds 4/3 pi times its semi-axes, so scaling all three by k multiplies the volume
  // by k cubed. For 400 ml, k is about 4.61 and the semi-axes about 5.3, 4.6 and 3.9 cm.
  const double k = std::cbrt(volumeMl / (4.0 / 3.0 * Pi * p.X * p.Y * p.Z));
  // Adding the vertical semi-axis keeps the top of the bladder in place, so a fuller one grows
  // downwards.
  return {k * p.X, k * p.Y, k * p.Z, FrontWallDepthCm + k * p.Z};
}

std::shared_ptr<PhantomScene> MakePatientScene(const PatientPhantomOptions& options) {
  return std::make_shared<PatientScene>(options);
}

std::shared_ptr<PhantomEchoSource> MakePatientPhantom(const PatientPhantomOptions& options) {
  return std::make_shared<PhantomEchoSource>(MakePatientScene(options), options.Faults, options.Seed);
}
