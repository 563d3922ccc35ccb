// Writes the 24 slices of a phantom scan as raw slice files SLICE_01.ZIDA .. SLICE_24.ZIDA
// (128 vectors of 512 samples each) for the simulator.
//
//   write_phantom_slices <phantom> <depth 10|16|23> <folder>
//
// <phantom> is a BELMARIN_PHANTOM value, for example tank or patient:300ml.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/emulator/phantom_select.h"
#include "platform/probe/probe_facts.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <phantom> <depth 10|16|23> <folder>\n", argv[0]);
    return 2;
  }
  int depth = -1;
  for (int d = 0; d < ProbeDepthCount; ++d) {
    if (std::to_string(ProbeDepths[d].DepthCm) == argv[2]) depth = d;
  }
  if (depth < 0) {
    std::fprintf(stderr, "depth must be 10, 16 or 23\n");
    return 2;
  }
  std::string error;
  const auto source = MakePhantomFromText(argv[1], &error);
  if (!source) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::vector<uint8_t> slice(EchoVectorsPerPlane * EchoSamplesPerVector);
  for (int plane = 0; plane < 24; ++plane) {
    for (int v = 0; v < EchoVectorsPerPlane; ++v)
      source->FillVector({depth, plane, 24, v}, &slice[v * EchoSamplesPerVector]);
    char name[32];
    std::snprintf(name, sizeof name, "/SLICE_%02d.ZIDA", plane + 1);
    const std::string path = std::string(argv[3]) + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(slice.data(), 1, slice.size(), file) != slice.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      if (file) std::fclose(file);
      return 1;
    }
    if (std::fclose(file) != 0) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
