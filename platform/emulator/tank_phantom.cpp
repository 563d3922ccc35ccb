// The test-tank phantom: water, a water-filled tube across the probe axis, the tank's floor and
// side wall, and optionally air bubbles.
#include "platform/emulator/tank_phantom.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

enum TankKind { Water = 0, TubeInside = 1, Plastic = 2, Air = 3 };

constexpr double TankRadiusCm = 8.0;
constexpr double TankFloorCm = 11.0;
constexpr double BubbleRadiusCm = 0.12;

// Bubbles caught in the water above the tube: one on the axis, the others around it, so that the
// reference areas of every plane see some.
struct Bubble {
  double RadiusFromAxisCm, AzimuthDeg, DepthCm;
};
constexpr Bubble Bubbles[] = {
    {0.0, 0.0, 4.6}, {1.5, 180.0, 4.9}, {1.5, 60.0, 3.8}, {1.6, 250.0, 5.0}, {1.4, 120.0, 4.4},
};

class TankScene : public PhantomScene {
 public:
  explicit TankScene(const TankPhantomOptions& options) : options_(options) {
    const double a = options.TubeAzimuthDeg * Pi / 180.0;
    axisX_ = std::cos(a);
    axisY_ = std::sin(a);
    for (int i = 0; i < BubbleCount; ++i) {
      const double b = Bubbles[i].AzimuthDeg * Pi / 180.0;
      bubbles_[i] = {Bubbles[i].RadiusFromAxisCm * std::cos(b), Bubbles[i].RadiusFromAxisCm * std::sin(b),
                     Bubbles[i].DepthCm};
    }
  }

  PhantomMedium MediumAt(const PhantomPoint& p) const override {
    if (p.Z >= TankFloorCm || p.X * p.X + p.Y * p.Y >= TankRadiusCm * TankRadiusCm) return {2.0f, Plastic};
    if (options_.Bubbles) {
      for (const PhantomPoint& b : bubbles_) {
        const double dx = p.X - b.X, dy = p.Y - b.Y, dz = p.Z - b.Z;
        if (dx * dx + dy * dy + dz * dz < BubbleRadiusCm * BubbleRadiusCm) return {20.0f, Air};
      }
    }
    // Distance from the tube's axis, which lies horizontally at the tube's depth.
    const double across = -p.X * axisY_ + p.Y * axisX_;
    const double dz = p.Z - options_.TubeDepthCm;
    if (across * across + dz * dz < options_.TubeRadiusCm * options_.TubeRadiusCm) return {0.0f, TubeInside};
    return {0.0f, Water};
  }

  float WallEcho(int from, int to) const override {
    if (from == Air || to == Air) return 20.0f;
    if (from == Plastic || to == Plastic) return 6.0f;
    return 8.0f;  // the tube's wall
  }

  bool IsFluid(int kind) const override { return kind == Water || kind == TubeInside; }

 private:
  static constexpr int BubbleCount = sizeof(Bubbles) / sizeof(Bubbles[0]);
  TankPhantomOptions options_;
  double axisX_, axisY_;
  PhantomPoint bubbles_[BubbleCount];
};

}  // namespace

TankPhantomOptions TankPresetOptions(TankPreset preset) {
  TankPhantomOptions options;
  switch (preset) {
    case TankPreset::Healthy: break;
    case TankPreset::Bubbles: options.Bubbles = true; break;
    case TankPreset::Noisy: options.Faults.NoiseGain = 12.0f; break;
    case TankPreset::NoRotation: options.Faults.NoRotation = true; break;
  }
  return options;
}

std::shared_ptr<PhantomScene> MakeTankScene(const TankPhantomOptions& options) {
  return std::make_shared<TankScene>(options);
}

std::shared_ptr<PhantomEchoSource> MakeTankPhantom(const TankPhantomOptions& options) {
  return std::make_shared<PhantomEchoSource>(MakeTankScene(options), options.Faults, options.Seed);
}

std::shared_ptr<PhantomEchoSource> MakeTankPhantom(TankPreset preset) {
  return MakeTankPhantom(TankPresetOptions(preset));
}
