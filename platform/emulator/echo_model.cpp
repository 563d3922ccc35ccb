// Echo model of the phantoms: speckle, specular walls, beam and pulse blur, depth compensation,
// receiver noise and log compression.
#include "platform/emulator/echo_model.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace {

using Complex = std::complex<float>;

constexpr double Pi = 3.14159265358979323846;
constexpr double SpeckleCellCm = 0.04;       // scatterer grid, finer than any resolution cell
constexpr double PulseSigmaCm = 0.03;        // transmit pulse, about 0.7 mm long (FWHM)
constexpr double FwhmPerSigma = 2.3548200450309493;
constexpr int MaxLateralTaps = 64;
constexpr float NoiseRms = 0.03f;            // receiver noise; tissue speckle has RMS 1
constexpr float FluidGainDbPerCm = 1.5f;     // the depth compensation assumes tissue damping
constexpr float FluidGainCapDb = 8.0f;
// Reverberation behind a wall into fluid: the wall rings on into the fluid just behind it.
constexpr float ReverbAmplitude = 0.5f;      // relative to tissue, right behind the wall
constexpr double ReverbDecayCm = 0.25;
constexpr float FloorDb = -34.0f;              // amplitude that compresses to 0
constexpr float DynamicRangeDb = 60.0f;      // amplitude range that spans 0..255

// Elevation taps at right angles to the plane: the beam's Gaussian profile (the same width as in
// the plane) sampled every 0.75 sigma; offsets in sigmas, weights summing to 1.
constexpr int ElevationTaps = 5;
constexpr double ElevationOffsets[ElevationTaps] = {-1.5, -0.75, 0.0, 0.75, 1.5};
constexpr float ElevationWeights[ElevationTaps] = {0.1028f, 0.2389f, 0.3166f, 0.2389f, 0.1028f};

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

uint64_t HashKey(uint64_t seed, int64_t a, int64_t b, int64_t c) {
  uint64_t h = Mix(seed);
  h = Mix(h ^ static_cast<uint64_t>(a));
  h = Mix(h ^ static_cast<uint64_t>(b));
  return Mix(h ^ static_cast<uint64_t>(c));
}

// A complex Gaussian value of unit mean power from a hash (Box-Muller, in single precision).
Complex GaussianFromHash(uint64_t h) {
  const float u1 = (static_cast<float>(h >> 40) + 0.5f) / 16777216.0f;
  const float u2 = static_cast<float>((h >> 16) & 0xFFFFFF) / 16777216.0f;
  const float r = std::sqrt(-std::log(u1));  // E[r^2] = 1
  const float phase = 2.0f * static_cast<float>(Pi) * u2;
  return Complex(r * std::cos(phase), r * std::sin(phase));
}

// The scatterers of the cell that holds `p`: fixed in space for a given seed.
Complex ScattererAt(uint64_t seed, const PhantomPoint& p) {
  return GaussianFromHash(HashKey(seed, static_cast<int64_t>(std::floor(p.X / SpeckleCellCm)),
                                  static_cast<int64_t>(std::floor(p.Y / SpeckleCellCm)),
                                  static_cast<int64_t>(std::floor(p.Z / SpeckleCellCm))));
}

uint8_t Compress(float amplitude) {
  if (amplitude <= 0.0f) return 0;
  const float db = 20.0f * std::log10(amplitude);
  const float grey = (db - FloorDb) / DynamicRangeDb * 255.0f;
  if (grey <= 0.0f) return 0;
  if (grey >= 255.0f) return 255;
  return static_cast<uint8_t>(grey + 0.5f);
}

}  // namespace

PhantomScene::~PhantomScene() = default;

PhantomEchoSource::PhantomEchoSource(std::shared_ptr<const PhantomScene> scene, PhantomProbeFaults faults,
                                     uint64_t seed)
    : scene_(std::move(scene)), faults_(faults), seed_(seed), cache_(PhantomVectors * PhantomRawSamples) {}

void PhantomEchoSource::FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) {
  if (request.Depth != cachedDepth_ || request.Plane != cachedPlane_ || request.Planes != cachedPlanes_) {
    RenderPlane(request.Depth, request.Plane, request.Planes, cache_.data());
    cachedDepth_ = request.Depth;
    cachedPlane_ = request.Plane;
    cachedPlanes_ = request.Planes;
  }
  const int v = std::clamp(static_cast<int>(request.Vector), 0, PhantomVectors - 1);
  std::memcpy(samples, cache_.data() + v * PhantomRawSamples, EchoSamplesPerVector);
}

void PhantomEchoSource::RenderPlane(int depth, int plane, int planes, uint8_t* out) const {
  constexpr int V = PhantomVectors;
  constexpr int N = PhantomRawSamples;
  const ProbeGeometry g = GeometryForDepth(depth);
  const double planeAngle = faults_.NoRotation ? 0.0 : PlaneAngle(plane, planes);
  const double vectorStep = PhantomSectorAngleDeg * Pi / 180.0 / (V - 1);

  double beam[N];
  for (int n = 0; n < N; ++n) beam[n] = BeamWidthCm(g, n);

  // Scene sampled on the rays: scatterers weighted by the medium, and the specular echoes. The
  // fields are kept depth by depth ([n][v]) so that the blurs below run along contiguous rows.
  std::vector<float> re(N * V), im(N * V), walls(N * V);
  for (int v = 0; v < V; ++v) {
    const PhantomRay ray = MakePhantomRay(g, planeAngle, VectorAngle(v));
    int previousKind[ElevationTaps] = {};
    double reverbStart[ElevationTaps];  // sample where the tap last passed into fluid; -1 none
    for (double& r : reverbStart) r = -1.0;
    double fluidPathCm = 0.0;
    for (int n = 0; n < N; ++n) {
      float scatter = 0.0f;
      float wall = 0.0f;
      PhantomPoint centre{};
      int centreKind = 0;
      const double sigma = beam[n] / FwhmPerSigma;
      for (int t = 0; t < ElevationTaps; ++t) {
        const PhantomPoint p = ray.At(n, ElevationOffsets[t] * sigma);
        const PhantomMedium m = scene_->MediumAt(p);
        scatter += ElevationWeights[t] * m.Scatter;
        const bool fluid = scene_->IsFluid(m.Kind);
        if (n > 0 && m.Kind != previousKind[t]) {
          wall += ElevationWeights[t] * scene_->WallEcho(previousKind[t], m.Kind);
          if (fluid && !scene_->IsFluid(previousKind[t])) reverbStart[t] = n;
        }
        if (!fluid) reverbStart[t] = -1.0;
        if (reverbStart[t] >= 0.0)
          scatter += ElevationWeights[t] * ReverbAmplitude *
                     static_cast<float>(std::exp(-(n - reverbStart[t]) * g.SampleCm / ReverbDecayCm));
        previousKind[t] = m.Kind;
        if (t == ElevationTaps / 2) {
          centre = p;
          centreKind = m.Kind;
        }
      }
      const float gainDb = std::min(FluidGainCapDb, static_cast<float>(FluidGainDbPerCm * fluidPathCm));
      const float gain = gainDb > 0.0f ? std::pow(10.0f, gainDb / 20.0f) : 1.0f;
      if (scene_->IsFluid(centreKind)) fluidPathCm += g.SampleCm;
      const Complex scatterer = scatter > 0.0f ? scatter * gain * ScattererAt(seed_, centre) : Complex(0.0f, 0.0f);
      re[n * V + v] = scatterer.real();
      im[n * V + v] = scatterer.imag();
      walls[n * V + v] = wall * gain;
    }
  }

  // Across the beam: a Gaussian of the beam's width (FWHM) at each depth, over the vectors.
  // Speckle keeps its power, a wall across the beam its amplitude.
  std::vector<float> re2(N * V), im2(N * V), walls2(N * V);
  float weights[2 * MaxLateralTaps + 1];
  for (int n = 0; n < N; ++n) {
    const double range = g.ApexRangeCm + n * g.SampleCm;
    const double sigma = beam[n] / FwhmPerSigma / (range * vectorStep);
    const int half = std::min(MaxLateralTaps, static_cast<int>(std::ceil(2.5 * sigma)));
    for (int k = -half; k <= half; ++k)
      weights[k + half] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
    float accRe[V] = {}, accIm[V] = {}, accWall[V] = {}, sumW[V] = {}, sumW2[V] = {};
    const float* rowRe = &re[n * V];
    const float* rowIm = &im[n * V];
    const float* rowWall = &walls[n * V];
    for (int k = -half; k <= half; ++k) {
      const float wk = weights[k + half];
      const int from = std::max(0, -k), to = std::min(V, V - k);
      for (int v = from; v < to; ++v) {
        accRe[v] += wk * rowRe[v + k];
        accIm[v] += wk * rowIm[v + k];
        accWall[v] += wk * rowWall[v + k];
        sumW[v] += wk;
        sumW2[v] += wk * wk;
      }
    }
    for (int v = 0; v < V; ++v) {
      const float norm = 1.0f / std::sqrt(sumW2[v]);
      re2[n * V + v] = accRe[v] * norm;
      im2[n * V + v] = accIm[v] * norm;
      walls2[n * V + v] = accWall[v] / sumW[v];
    }
  }

  // Along the ray: the transmit pulse; then noise, compression.
  const double pulseSigma = PulseSigmaCm / g.SampleCm;
  const int pulseHalf = std::max(1, static_cast<int>(std::ceil(3.0 * pulseSigma)));
  std::vector<float> pulse(2 * pulseHalf + 1);
  for (int k = -pulseHalf; k <= pulseHalf; ++k)
    pulse[k + pulseHalf] = static_cast<float>(std::exp(-0.5 * k * k / (pulseSigma * pulseSigma)));
  const float noise = NoiseRms * faults_.NoiseGain;
  for (int n = 0; n < N; ++n) {
    float accRe[V] = {}, accIm[V] = {}, accWall[V] = {};
    float sumW2 = 0.0f;
    for (int k = std::max(-pulseHalf, -n); k <= std::min(pulseHalf, N - 1 - n); ++k) {
      const float wk = pulse[k + pulseHalf];
      const float* rowRe = &re2[(n + k) * V];
      const float* rowIm = &im2[(n + k) * V];
      const float* rowWall = &walls2[(n + k) * V];
      for (int v = 0; v < V; ++v) {
        accRe[v] += wk * rowRe[v];
        accIm[v] += wk * rowIm[v];
        accWall[v] += wk * rowWall[v];
      }
      sumW2 += wk * wk;
    }
    const float norm = 1.0f / std::sqrt(sumW2);
    for (int v = 0; v < V; ++v) {
      const Complex echo = Complex(accRe[v] * norm + accWall[v], accIm[v] * norm) +
                           noise * GaussianFromHash(HashKey(seed_ ^ 0x5A5Aull, depth * 1000 + plane, v, n));
      out[v * N + n] = Compress(std::sqrt(echo.real() * echo.real() + echo.imag() * echo.imag()));
    }
  }
}
