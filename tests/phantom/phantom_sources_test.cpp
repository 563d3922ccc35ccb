// The phantom echo sources: selection by name, determinism, and the scenes' main features.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/emulator/patient_phantom.h"
#include "platform/emulator/phantom_select.h"
#include "platform/emulator/tank_phantom.h"

namespace {

std::vector<uint8_t> Plane(EchoSource& source, int depth, int plane, int planes) {
  std::vector<uint8_t> out(EchoVectorsPerPlane * EchoSamplesPerVector);
  for (int v = 0; v < EchoVectorsPerPlane; ++v) source.FillVector({depth, plane, planes, v}, &out[v * EchoSamplesPerVector]);
  return out;
}

// Mean of samples [from, to) of vector v.
double Mean(const std::vector<uint8_t>& plane, int v, int from, int to) {
  double sum = 0;
  for (int n = from; n < to; ++n) sum += plane[v * EchoSamplesPerVector + n];
  return sum / (to - from);
}

TEST(PhantomSelect, NamesAndErrors) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"pattern", true},
      {"tank", true},
      {"tank:bubbles", true},
      {"tank:noisy", true},
      {"tank:stuck", true},
      {"patient:300ml", true},
      {"patient:2.5ml", true},
      {"patient:none", true},
      {"patient:150ml,offset=2cm@45deg", true},
      {"patient:150ml,offset=2.5cm@-30deg", true},
      {"patient", false},                          // no volume
      {"patient:300", false},                      // no unit
      {"patient:-5ml", false},                     // negative
      {"patient:150ml,offset=2cm", false},         // no direction
      {"patient:150ml,offset=2cm@45deg,x", false},  // trailing text
      {"patient:150ml,offset=20cm@0deg", false},   // too far off the axis
      {"patient:nanml", false},                    // numbers that are no place in the scene
      {"patient:infml", false},
      {"patient:150ml,offset=nancm@0deg", false},
      {"patient:150ml,offset=2cm@nandeg", false},
      {"patient:150ml,offset=2cm@infdeg", false},
      {"patient:150ml,offset=2cm@1e300deg", false},
      {"patient:150ml,offset=2cm@-360deg", true},  // a direction is any angle of a turn either way
      {"patient:150ml,offset=2cm@361deg", false},
      {"tank:", false},
      {"Tank", false},                             // names are exact
      {"", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto source = MakePhantomFromText(c.text, &error);
    EXPECT_EQ(source != nullptr, c.valid) << c.text;
    EXPECT_EQ(error.empty(), c.valid) << c.text;
  }
}

TEST(PhantomSelect, EnvironmentFallsBackToThePattern) {
  struct Case {
    const char* value;  // null: unset
    bool pattern;
  } cases[] = {{nullptr, true}, {"", true}, {"nonsense", true}, {"tank", false}};
  for (const Case& c : cases) {
    if (c.value) setenv("BELMARIN_PHANTOM", c.value, 1);
    else unsetenv("BELMARIN_PHANTOM");
    const auto source = PhantomFromEnvironment();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(dynamic_cast<PatternEchoSource*>(source.get()) != nullptr, c.pattern) << (c.value ? c.value : "unset");
  }
}

TEST(PhantomEchoSource, SameRequestSameSamples) {
  auto a = MakePatientPhantom({});
  auto b = MakePatientPhantom({});
  const auto first = Plane(*a, 1, 5, 24);
  Plane(*a, 1, 6, 24);  // another plane in between
  EXPECT_EQ(Plane(*a, 1, 5, 24), first);
  EXPECT_EQ(Plane(*b, 1, 5, 24), first);
  EXPECT_NE(Plane(*a, 1, 6, 24), first);
}

// Brightest sample of vector v in [from, to).
int Peak(const std::vector<uint8_t>& plane, int v, int from, int to) {
  int peak = 0;
  for (int n = from; n < to; ++n) peak = std::max(peak, static_cast<int>(plane[v * EchoSamplesPerVector + n]));
  return peak;
}

TEST(PhantomEchoSource, ProbeThatDoesNotRotateShowsOnePlane) {
  // Vector 30 at 10 cm crosses the tube's depth 4 to 5 cm beside the axis: plane 0 runs along
  // the tube and shows its wall there, plane 12 runs across it and does not.
  auto healthy = MakeTankPhantom(TankPreset::Healthy);
  auto stuck = MakeTankPhantom(TankPreset::NoRotation);
  EXPECT_GT(Peak(Plane(*healthy, 0, 0, 24), 30, 330, 480), 150);
  EXPECT_LT(Peak(Plane(*healthy, 0, 12, 24), 30, 330, 480), 100);
  EXPECT_GT(Peak(Plane(*stuck, 0, 12, 24), 30, 330, 480), 150);
}

TEST(TankPhantom, WaterIsDarkAndTheTubeWallBright) {
  auto tank = MakeTankPhantom(TankPreset::Healthy);
  const auto plane = Plane(*tank, 0, 12, 24);  // across the tube
  // On the axis: water down to the tube's top at 6.8 cm (sample 353), then its wall.
  EXPECT_LT(Mean(plane, 63, 50, 300), 40.0);
  uint8_t wall = 0;
  for (int n = 340; n < 370; ++n) wall = std::max(wall, plane[63 * EchoSamplesPerVector + n]);
  EXPECT_GT(wall, 200);
  // A noisy probe fills the water with noise.
  auto noisy = MakeTankPhantom(TankPreset::Noisy);
  EXPECT_GT(Mean(Plane(*noisy, 0, 12, 24), 63, 50, 300), 90.0);
}

TEST(PatientPhantom, BladderIsDarkInBrightTissue) {
  PatientPhantomOptions options;
  options.VolumeMl = 300;
  const BladderShape shape = BladderForVolume(300);
  EXPECT_NEAR(4.0 / 3.0 * 3.14159265 * shape.SemiAxisX * shape.SemiAxisY * shape.SemiAxisZ, 300.0, 0.01);
  auto patient = MakePatientPhantom(options);
  const auto plane = Plane(*patient, 1, 0, 24);
  const double sampleCm = 5 * 1540.0 / 2.4e7 * 100;
  const int centre = static_cast<int>(shape.CentreDepthCm / sampleCm);
  const int bottom = static_cast<int>((shape.CentreDepthCm + shape.SemiAxisZ) / sampleCm);
  EXPECT_LT(Mean(plane, 63, centre - 20, centre + 20), 40.0);          // urine
  EXPECT_GT(Mean(plane, 63, bottom + 40, bottom + 100), 100.0);        // tissue behind it
  EXPECT_GT(Mean(plane, 5, centre - 20, centre + 20), 100.0);          // tissue beside it
  // Without a bladder the axis is tissue all the way.
  options.VolumeMl = 0;
  EXPECT_GT(Mean(Plane(*MakePatientPhantom(options), 1, 0, 24), 63, centre - 20, centre + 20), 100.0);
  // Offset 3 cm towards 90 degrees: the axis of plane 0 misses the bladder of 20 ml.
  options.VolumeMl = 20;
  options.OffsetCm = 3.0;
  options.OffsetAzimuthDeg = 90;
  const BladderShape small = BladderForVolume(20);
  const int smallCentre = static_cast<int>(small.CentreDepthCm / sampleCm);
  EXPECT_GT(Mean(Plane(*MakePatientPhantom(options), 1, 0, 24), 63, smallCentre - 5, smallCentre + 5), 100.0);
}

}  // namespace
