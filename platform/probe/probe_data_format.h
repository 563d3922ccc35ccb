// Our format of the probe's FPGA bitstream and FPGA memory blocks. The engine passes these bytes
// on without looking inside; the emulated probe checks them and reads the scan depth from them,
// and the build generates the engine's built-in copies from the same functions, so both always
// agree. Header only, so that the generator program needs nothing else.
//
// Bitstream (235,820 bytes): "BLFB", the size as 32-bit big-endian, a xorshift32 byte stream,
// and the FNV-1a hash of everything before it as 32-bit big-endian.
// Memory block k (1..7) of depth d: 'M', k, d, the sampling decimation of d, a xorshift32 byte
// stream seeded by d and k, and the FNV-1a hash of everything before it (32-bit big-endian).
// A memory set is the seven blocks of one depth laid end to end at the offsets of MemoryBlocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/probe/probe_facts.h"

namespace probedata {

constexpr uint32_t BitstreamSize = 235820;
constexpr uint32_t MemorySetSize = 5396;
constexpr int MemoryBlockCount = 7;
constexpr int DepthCount = ProbeDepthCount;

struct MemoryBlockLayout {
  uint32_t Size;
  uint32_t ProbeAddress;
  uint32_t Offset;  // in the memory set
};

constexpr MemoryBlockLayout MemoryBlocks[MemoryBlockCount] = {
    {64, 0x0000, 0},     {512, 0x0A00, 64},   {128, 0x1000, 576}, {512, 0x1100, 704},
    {4096, 0x2000, 1216}, {64, 0x6000, 5312}, {20, 0x9000, 5376},
};
static_assert(MemoryBlocks[MemoryBlockCount - 1].Offset + MemoryBlocks[MemoryBlockCount - 1].Size == MemorySetSize);

inline uint32_t Fnv1a(const uint8_t* data, size_t size) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

inline void PutBigEndian32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

inline void FillXorshift(uint8_t* at, size_t size, uint32_t seed) {
  uint32_t state = seed != 0 ? seed : 1;
  for (size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    at[i] = static_cast<uint8_t>(state >> 24);
  }
}

// Writes the bitstream (BitstreamSize bytes).
inline void GenerateBitstream(uint8_t* out) {
  std::memcpy(out, "BLFB", 4);
  PutBigEndian32(out + 4, BitstreamSize);
  FillXorshift(out + 8, BitstreamSize - 12, 0x1F2E3D4Cu);
  PutBigEndian32(out + BitstreamSize - 4, Fnv1a(out, BitstreamSize - 4));
}

// Writes memory block `index` (0..6) of `depth` (0..2), MemoryBlocks[index].Size bytes.
inline void GenerateMemoryBlock(int depth, int index, uint8_t* out) {
  const uint32_t size = MemoryBlocks[index].Size;
  out[0] = 'M';
  out[1] = static_cast<uint8_t>(index + 1);
  out[2] = static_cast<uint8_t>(depth);
  out[3] = static_cast<uint8_t>(ProbeDepths[depth].Decimation);
  FillXorshift(out + 4, size - 8, 0x9E3779B9u * static_cast<uint32_t>(depth * 8 + index + 1));
  PutBigEndian32(out + size - 4, Fnv1a(out, size - 4));
}

// Writes the memory set of `depth` (MemorySetSize bytes).
inline void GenerateMemorySet(int depth, uint8_t* out) {
  for (int i = 0; i < MemoryBlockCount; ++i) GenerateMemoryBlock(depth, i, out + MemoryBlocks[i].Offset);
}

// True when `data` is exactly the bitstream.
inline bool IsValidBitstream(const uint8_t* data, size_t size) {
  if (data == nullptr || size != BitstreamSize) return false;
  if (std::memcmp(data, "BLFB", 4) != 0) return false;
  uint8_t expected[4];
  PutBigEndian32(expected, Fnv1a(data, BitstreamSize - 4));
  return std::memcmp(expected, data + BitstreamSize - 4, 4) == 0;
}

// Index (0..6) of the memory block that belongs at `probe_address`, or -1.
inline int MemoryBlockAt(uint32_t probe_address) {
  for (int i = 0; i < MemoryBlockCount; ++i) {
    if (MemoryBlocks[i].ProbeAddress == probe_address) return i;
  }
  return -1;
}

// Depth (0..2) of `data` when it is exactly the block that belongs at `probe_address` for that
// depth, else -1.
inline int MemoryBlockDepth(uint32_t probe_address, const uint8_t* data, size_t size) {
  const int index = MemoryBlockAt(probe_address);
  if (index < 0 || data == nullptr || size != MemoryBlocks[index].Size || size < 8) return -1;
  const int depth = data[2];
  if (data[0] != 'M' || data[1] != index + 1 || depth >= DepthCount) return -1;
  uint8_t expected[4096];
  GenerateMemoryBlock(depth, index, expected);
  return std::memcmp(expected, data, size) == 0 ? depth : -1;
}

}  // namespace probedata
