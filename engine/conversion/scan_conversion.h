// Scan conversion: maps a frame of vectors (polar, one row per vector) onto the Cartesian 512 x 384
// slice image and the 256 x 192 label image through lookup tables built once per scan geometry.
// A frame is converted one pair of adjacent vectors at a time; every output pixel is interpolated
// from two samples of each vector of its pair with fixed-point weights.
// User-interface thread only: the tables and the current-table selection are static, so nothing
// here is reentrant.
#pragma once

#include <cstdint>

#include "engine/acquisition/slice_frame.h"

// Storage limits of a table.
constexpr int MaxTablePixels = 409600;    // width x height
constexpr int MaxTableEntries = 411648;   // run-list entries of all vector pairs
constexpr int MaxTableVectors = 256;
constexpr int MaxTableSamples = 512;
constexpr int NumWeightCells = 256;       // 32 angular x 8 radial fractions

// Run-list entry: bits 0..7 the weight cell, bits 8..30 the output pixel index (row x stride +
// column), bit 31 set when the sample index advances after this pixel. Entry 0 is a filler that
// writes pixel 0, which the pad byte overwrites after every pair.
constexpr uint32_t EntryCellMask = 0xFFu;
constexpr int EntryPixelShift = 8;
constexpr uint32_t EntryPixelMask = 0x7FFFFFu;
constexpr uint32_t EntryAdvance = 0x80000000u;

// Pixels between vectors v - 1 and v, used when vector v arrives.
struct VectorRecord {
  int32_t FirstSample;  // 16,777,215 (with LastSample 0) when the pair has no pixels
  int32_t LastSample;
  int32_t FirstEntry;   // index into Entries
  int32_t EntryCount;   // a multiple of 8; pixels counted while the table is built
};

// Weight-cell lanes: the shares of the four samples around an output pixel.
enum WeightLane {
  wlLater = 0,         // later vector, sample s
  wlEarlier = 1,       // earlier vector, sample s
  wlLaterNext = 2,     // later vector, sample s + 1
  wlEarlierNext = 3,   // earlier vector, sample s + 1
};

struct ConversionTable {
  int32_t Width;
  int32_t Height;
  int32_t Stride;         // bytes per output row
  double SectorAngle;     // degrees
  int32_t ApexDistance;   // samples from the virtual apex to sample 0
  int32_t Vectors;
  int32_t Samples;
  double Exponent;        // the exponent the weight cells were built with
  int16_t Weights[NumWeightCells][4];  // cell 8 x angular fraction + radial fraction
  // Written only by BuildRunLists, which also decodes them for the conversion loop.
  uint32_t Entries[MaxTableEntries];
  VectorRecord Records[MaxTableVectors];
  uint8_t PadByte;        // value of output pixel 0 after each pair
  uint8_t Output[MaxTablePixels];
};

extern ConversionTable ImageTable;  // 512 x 384, exponent 1.2, pad 0
extern ConversionTable LabelTable;  // 256 x 192, exponent 100 (nearest vector), pad 127
// The table the conversion steps act on; ImageTable at load.
extern ConversionTable* CurrentTable;

// Builds both tables for a sector of `angle` degrees whose apex lies `apex` samples before
// sample 0. Nothing is rebuilt while trunc(1000 x angle) and the three ints stay the same.
void SetScanGeometry(float angle, int apex, int samples, int vectors);

// Converts `frame` (rows = vectors, low byte of each sample) into the 512 x 384 `destination`:
// grey levels 0..127 inside the sector, `background` outside it, 0 at pixel (0, 0).
void ConvertFrameImage(uint8_t background, const SliceFrame* frame, uint8_t* destination);

// Converts the two-valued `frame` into the 256 x 192 `destination`: `inside` where a pixel takes
// any share of a non-zero sample or lies outside the sector (`fill` is non-zero), else `outside`.
void ConvertLabelImage(uint8_t inside, uint8_t outside, uint8_t fill, const SliceFrame* frame,
                       uint8_t* destination);

// Builds one table: `which` 1 ImageTable, 0 LabelTable. Geometry beyond the storage limits (or of
// fewer than 2 vectors or samples) leaves the table as it was.
void BuildConversionTable(int which, int width, int height, int stride, double angle, double apex,
                          int vectors, int samples);

// Rebuilds the current table's weight cells for `exponent`; returns 0 without change when the
// cells were already built with it, else 1.
int BuildInterpolationWeights(double exponent);

// Maps the current table's pixels onto its vector pairs and builds its run lists.
void BuildTableGeometry();
void MapSectorPixels(ConversionTable* table, double sector, double apex, int samples, int vectors,
                     int width, int height, double apex_x, double apex_y);
void BuildRunLists(int vectors, int stride, int width);

// 0 selects ImageTable, 1 LabelTable.
void SelectConversionTable(int which);
// Writes `value` into the first Width bytes of each output row of the current table.
void FillConversionImage(uint8_t value);

// Converts the pair ending at vector `i` (`previous` = vector i - 1, `current` = vector i, each
// Samples bytes) and stores the output image's address in `output`. Returns 2 without converting
// when i >= Vectors, 3 for the last pair, else 1.
int FeedVectorPair(int i, const uint8_t* previous, const uint8_t* current, uint8_t** output);
void ConvertVectorPair(int i, const uint8_t* previous, const uint8_t* current);
