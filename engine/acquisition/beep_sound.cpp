// BeepSound: the key sound, generated once: a soft two-partial chime of 20,191 stereo frames at
// 22,050 Hz with a short fade in and a longer fade out, then a 48-byte information chunk.
#include "engine/acquisition/beep_sound.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kSoundBytes = 80856;
constexpr uint32_t kDataBytes = 80764;
constexpr uint32_t kRate = 22050;
constexpr uint32_t kFrames = kDataBytes / 4;  // 2 channels x 16 bits

struct BeepImage {
  uint8_t bytes[kSoundBytes];
  uint32_t at = 0;

  void Put(const void* data, uint32_t size) {
    std::memcpy(bytes + at, data, size);
    at += size;
  }
  void Tag(const char* id) { Put(id, 4); }
  void Le32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(b, 4);
  }
  void Le16(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(b, 2);
  }
};

BeepImage* MakeBeepImage() {
  static BeepImage image;
  image.Tag("RIFF");
  image.Le32(kSoundBytes - 8);
  image.Tag("WAVE");
  image.Tag("fmt ");
  image.Le32(16);
  image.Le16(1);  // PCM
  image.Le16(2);
  image.Le32(kRate);
  image.Le32(kRate * 4);
  image.Le16(4);
  image.Le16(16);
  image.Tag("data");
  image.Le32(kDataBytes);
  for (uint32_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double fade_in = t < 0.015 ? t / 0.015 : 1.0;
    const double fade_out = std::exp(-4.5 * t);
    const double tail = i + 441 > kFrames ? static_cast<double>(kFrames - i) / 441.0 : 1.0;  // last 20 ms to 0
    const double wave = 0.8 * std::sin(2.0 * M_PI * 880.0 * t) + 0.2 * std::sin(2.0 * M_PI * 1320.0 * t);
    const auto sample = static_cast<int16_t>(std::lround(9000.0 * fade_in * fade_out * tail * wave));
    image.Le16(static_cast<uint16_t>(sample));
    image.Le16(static_cast<uint16_t>(sample));
  }
  // Information chunk: LIST/INFO with one 28-byte name entry, 48 bytes in all.
  char name[28] = {};
  std::strncpy(name, "Belmarin probe key chime", sizeof(name) - 1);
  image.Tag("LIST");
  image.Le32(40);
  image.Tag("INFO");
  image.Tag("INAM");
  image.Le32(sizeof(name));
  image.Put(name, sizeof(name));
  return &image;
}
}  // namespace

bool GetBeepSound(const void** sound, uint32_t* size) {
  static const BeepImage* const image = MakeBeepImage();
  *sound = image->bytes;
  *size = kSoundBytes;
  return true;
}
