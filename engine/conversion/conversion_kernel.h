// The inner loop of the scan conversion: one vector pair's pixels interpolated from four samples
// each (later and earlier vector, samples s and s + 1) with the four 16-bit weights of the pixel's
// cell: (sum + 8192) >> 15, low byte stored at the pixel. The run-list entries of a pair are
// decoded once per table build into steps, so that the loop needs no bit fields and no running
// sample index. The vector body and its scalar twin give identical bytes.
#pragma once

#include <cstdint>

// One run-list entry, decoded.
struct ConversionStep {
  uint32_t Pixel;         // output pixel index
  uint16_t SampleOffset;  // 4 x sample index s
  uint16_t CellOffset;    // 8 x weight cell
};

// Decodes `count` run-list entries (bits 0..7 cell, 8..30 pixel, 31 advance) of a pair whose
// first entry interpolates at `first_sample`.
void DecodeRunList(const uint32_t* entries, int count, int first_sample, ConversionStep* steps);

// Converts `count` steps of one pair whose sample indices lie in first_sample .. last_sample.
// `previous` and `current` hold the earlier and the later vector's samples, at least
// last_sample + 2 of each. User-interface thread (uses static scratch).
void ConvertPairSteps(const ConversionStep* steps, int count, int first_sample, int last_sample,
                      const int16_t (*weights)[4], const uint8_t* previous,
                      const uint8_t* current, uint8_t* output);

// The plain scalar twin of ConvertPairSteps.
void ConvertPairStepsScalar(const ConversionStep* steps, int count, int first_sample,
                            int last_sample, const int16_t (*weights)[4],
                            const uint8_t* previous, const uint8_t* current, uint8_t* output);
