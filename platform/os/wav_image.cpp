// RIFF chunk walk: "RIFF" size "WAVE", then chunks of 4-byte id, 32-bit little-endian size, body
// padded to an even length. Only "fmt " and "data" matter; other chunks (LIST, ...) are skipped.
#include "platform/os/wav_image.h"

#include <cstring>

namespace {
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool ParseWavImage(const void* image, size_t size, WavImage* out) {
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (bytes == nullptr || out == nullptr || size < 12) return false;
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;

  WavImage wav;
  bool have_format = false;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = bytes + at;
    const uint32_t chunk_size = Le32(chunk + 4);
    if (chunk_size > size - at - 8) return false;
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunk_size < 16 || Le16(body) != 1) return false;  // 1 = PCM
      wav.channels = Le16(body + 2);
      wav.samples_per_second = Le32(body + 4);
      wav.bits_per_sample = Le16(body + 14);
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      wav.data = body;
      wav.data_bytes = chunk_size;
    }
    at += 8 + static_cast<size_t>(chunk_size) + (chunk_size & 1u);
  }
  if (!have_format || wav.data == nullptr) return false;
  if (wav.channels < 1 || wav.channels > 2) return false;
  if (wav.bits_per_sample != 8 && wav.bits_per_sample != 16) return false;
  if (wav.samples_per_second < 1000 || wav.samples_per_second > 192000) return false;
  *out = wav;
  return true;
}
