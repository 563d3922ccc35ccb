// Reading of a RIFF/WAVE image held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/platform_api.h"

struct WavImage {
  uint16_t channels = 0;
  uint32_t samples_per_second = 0;
  uint16_t bits_per_sample = 0;
  const uint8_t* data = nullptr;  // first byte of the PCM samples, inside the image
  uint32_t data_bytes = 0;
};

// Parses a PCM WAV image of `size` bytes. Returns false for anything but uncompressed PCM with
// 1 or 2 channels of 8 or 16 bits, or when a chunk runs past the end of the image.
BELMARIN_API bool ParseWavImage(const void* image, size_t size, WavImage* out);
