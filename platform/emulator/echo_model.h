// The echo model of the phantoms: turns a physical scene into the 512 samples of each vector.
//
// Each point of a scene has a medium: a backscatter strength (tissue about 1, fluid near 0) and a
// kind. The model sums, for every sample, random scatterers (fixed in space, so that every plane
// and every scan sees the same speckle) weighted by the medium, adds a specular echo where the ray
// passes from one kind of medium into another, blurs both across the beam (its width as the
// engine models it, in the plane and at right angles to it) and along the ray by the transmit
// pulse, compensates the depth (tissue keeps its brightness; fluid, which damps less, brightens
// what lies behind it), adds the receiver's noise and compresses logarithmically to 8 bits.
// All random values come from hashes of positions and a seed, so the output is a pure function of
// the request. The scene is sampled on the rays (and at elevation offsets) before the blur, so a
// feature much smaller than the spacing of neighbouring rays can fall between them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/emulator/echo_source.h"
#include "platform/emulator/phantom_geometry.h"
#include "platform/os/platform_api.h"

struct PhantomMedium {
  float Scatter;  // backscatter amplitude; tissue is 1
  int Kind;       // a change of kind along a ray gives a specular echo
};

class BELMARIN_API PhantomScene {
 public:
  virtual ~PhantomScene();
  virtual PhantomMedium MediumAt(const PhantomPoint& point) const = 0;
  // Amplitude of the echo where the ray passes from kind `from` into kind `to` (tissue speckle
  // averages 1).
  virtual float WallEcho(int from, int to) const = 0;
  // Whether a medium damps less than tissue, so that the depth compensation brightens what lies
  // behind it.
  virtual bool IsFluid(int kind) const = 0;
};

// Faults of the probe itself, independent of the scene.
struct PhantomProbeFaults {
  float NoiseGain = 1.0f;   // receiver noise, times the normal level
  bool NoRotation = false;  // the motor does not turn: every plane looks along plane 0
};

class BELMARIN_API PhantomEchoSource : public EchoSource {
 public:
  PhantomEchoSource(std::shared_ptr<const PhantomScene> scene, PhantomProbeFaults faults, uint64_t seed);

  // Called on the emulated probe's stream thread. A plane is rendered whole on its first vector
  // and kept until another plane is asked for.
  void FillVector(const EchoRequest& request, uint8_t samples[EchoSamplesPerVector]) override;

  // Renders all vectors of one plane: out[v * 512 + n] is sample n of vector v.
  void RenderPlane(int depth, int plane, int planes, uint8_t* out) const;

  const PhantomScene& Scene() const { return *scene_; }

 private:
  std::shared_ptr<const PhantomScene> scene_;
  PhantomProbeFaults faults_;
  uint64_t seed_;

  // The plane last rendered.
  int cachedDepth_ = -1;
  int cachedPlane_ = -1;
  int cachedPlanes_ = -1;
  std::vector<uint8_t> cache_;
};
