// The two slice records: a slice as received (8-bit samples) and as a frame of 16-bit samples.
#pragma once

#include <cstdint>

constexpr int MaxNumSlices = 24;    // slice slots of a scan
constexpr int MaxNumVectors = 128;  // vectors (rays) of a slice
constexpr int NumSamples = 512;     // samples along a vector

// One slice as received.
struct RawSlice {
  int32_t PreScan;      // 1 live pre-scan slice, 0 scan slice
  uint32_t FirstTime;   // millisecond clock when vector 0 arrived
  uint32_t LastTime;    // millisecond clock when vector 127 arrived
  uint8_t Samples[MaxNumVectors][NumSamples];  // row r = vector r, sample 0 first
};
static_assert(sizeof(RawSlice) == 65548);

// Header words of a SliceFrame.
enum SliceFrameWord {
  sfLive = 0,         // 1 live pre-scan frame, 0 scan slice
  sfNumRow = 3,       // 128
  sfNumCol = 4,       // 512
  sfEightBit = 5,     // 1 when the samples hold 8-bit values 0..255
  sfCopy = 6,         // 0 first slot a slice fills, 1 every further one
  sfSlot = 7,         // slot number
};

// One slice as 16-bit samples. Aligned to 8 bytes so that it can be copied in whole words.
struct alignas(8) SliceFrame {
  int32_t Header[8];
  uint16_t Samples[MaxNumVectors][NumSamples];  // row r = vector r, column c = sample c
};
static_assert(sizeof(SliceFrame) == 131104);
