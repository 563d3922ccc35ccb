// The soak: a host streams live frames and runs scans through BelmarinCore32 with the emulated
// probe for a long time, and checks every image as it arrives: each live image is the image of
// one whole frame of the phantom (the probe alternates between two patients from live frame to
// live frame, so a frame mixed of two shows as a third image), each scan delivers all its images
// and a valid volume, and the memory in use stays flat once every buffer has been written (after
// the third scan: see soak.cpp).
#pragma once

#include <cstdint>

namespace soak {

struct SoakFigures {
  int64_t LiveFrames = 0;        // live images the host received
  int DistinctLiveImages = 0;    // different live images among them
  int Scans = 0;                 // scans run
  int ValidScans = 0;            // scans with every image and a valid volume of the phantom
  int MinVolume = 0, MaxVolume = 0;
  int64_t ResidentBefore = 0;    // resident memory after the third scan, bytes
  int64_t ResidentAfter = 0;     // and after the last
  int64_t HeapBefore = 0;        // heap in use after the third scan, bytes
  int64_t HeapAfter = 0;
  double Seconds = 0;
};

// True in a sanitizer build. The heap figures are then the sanitizer's count of bytes in use (its
// quarantine of freed blocks swells the resident size by far more than 1 MB), else malloc's.
bool Sanitized();

// Runs `scans` examinations, each a pre-scan until `live_frames / scans` live images have arrived
// and a scan, with the probe at `frames_per_second`. Reports failures through GoogleTest.
SoakFigures RunSoak(int64_t live_frames, int scans, double frames_per_second);

// Prints the figures on one block of standard output.
void PrintFigures(const char* name, const SoakFigures& f);

}  // namespace soak
