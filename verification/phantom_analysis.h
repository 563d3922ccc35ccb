// Analysis of the slice images of a verification scan in the water test tank.
//
// The 24 slice images of a scan are kept in a frame store, combined four at a time into six
// images, and in each the half-width of the tank's target is measured in the band 6 cm to 9 cm
// below the top edge, turned into a sphere volume and a size class; three reference areas above
// the target must be free of echoes. Everything here runs on the user-interface thread, inside the
// core library's image callback; all storage is static.
#pragma once

#include <cstdint>

#include "platform/vcl/vcl_types.h"

constexpr int FrameSlots = 25;            // slot 0 unused, slots 1..24 hold the slice images
constexpr int FrameMaxStride = 600;       // bytes per row a slot can take
constexpr int FrameMaxRows = 480;         // rows a slot can take
constexpr int FrameSlotBytes = FrameMaxStride * FrameMaxRows;
constexpr int AnalysisStride = 600;
constexpr int PhantomGridRows = 512;
constexpr int PhantomGridCols = 768;

// Slot i holds the rows of slice image i as delivered (bottom row first), FrameRows rows of
// FrameStride bytes back to back.
extern uint8_t FrameStore[FrameSlots][FrameSlotBytes];
// Row count and bytes per row of the last frame stored; they describe every slot.
extern int32_t FrameRows;
extern int32_t FrameStride;
// The combined slice image being analysed, top row first, AnalysisStride bytes per row.
extern uint8_t AnalysisBuffer[FrameMaxRows * AnalysisStride];

// Set by AnalyzeScan: the verdict, and that the verdict is made.
extern uint8_t VerificationPassed;
extern uint8_t AnalysisDone;

struct PhantomMatrix {
  int32_t Rows;
  int32_t Cols;
  float Data[PhantomGridRows][PhantomGridCols];  // only Rows x Cols carry the image, the rest is 0
};

struct PhantomSliceInput {
  const uint8_t* Pixels;  // first row, top of the image
  int32_t Stride;         // bytes per row
  int32_t Width;
  int32_t Height;
};

enum TVolumeClass : int32_t { vcNone = 0, vcSmall = 1111, vcLarge = 2222 };

struct PhantomSliceResult {
  uint8_t Ok;                // the reference areas are clean
  TVolumeClass VolumeClass;
};

enum class EdgeDirection { Left, Right };

extern const float SmoothKernel[7][7];
extern const float EdgeKernel[7][7];

// The working image and the binary image of the last AnalyzePhantomSlice.
extern PhantomMatrix PhantomImageA;
extern PhantomMatrix PhantomImageB;

// Stores slice image `index` (1..24) from the library's bitmap: the bitmap is queried for its pixel
// bits, bytes per row and row count, and its rows are copied in memory order (bottom row first).
// Returns 1 when stored; 0, changing nothing, for an index outside 1..24, a handle the query does
// not know, a bitmap without pixels, or one larger than a slot. User-interface thread, inside the
// library's callback, while the bitmap is valid.
int StoreScanFrame(int index, HBITMAP bitmap);

// Stores the pixel rows of slice image `index` (1..24): `rows` rows of `stride` bytes from `bits`,
// in memory order. Returns 1 when stored; 0, changing nothing, for an index outside 1..24, null
// bits, or a frame larger than a slot (non-positive sizes included).
int StoreScanFrameBits(int index, const uint8_t* bits, int stride, int rows);

// Sets slots 1..24 to zero; FrameRows and FrameStride are kept.
void ClearFrameStore();

// Combines slots 4s+1..4s+4 with weights 1, 3, 3, 1 (rounded half up) into AnalysisBuffer, top
// row first. `slice` is 0..5.
void CombineScanSlice(int slice);

// Decides the scan from the 24 stored images: VerificationPassed := 1 when slices 1..5 show both
// a small and a large target and all six slices have clean reference areas; then AnalysisDone := 1.
void AnalyzeScan();

// The result of each of the six slices of the last AnalyzeScan.
extern PhantomSliceResult LastSliceResults[6];

// Measures one combined slice image. A frame larger than the matrices, or too narrow for the
// edge walk's window (centre column less than the lateral search plus 6 columns), is not
// measured: the result is then not Ok and vcNone.
PhantomSliceResult AnalyzePhantomSlice(const PhantomSliceInput& input);

void ClearMatrix(int rows, int cols, PhantomMatrix& matrix);
void CopyMatrix(const PhantomMatrix& source, PhantomMatrix& destination);
void BytesToMatrix(const PhantomSliceInput& input, PhantomMatrix& matrix);
void SmoothMatrix(PhantomMatrix& matrix);
void BinarizeMatrix(const PhantomMatrix& source, int o, int u, PhantomMatrix& binary);
// Walks from the centre column outwards along the target's top edge; returns the column distance
// of the edge (1 when nothing was found) and marks the edge in `binary` with 2.0.
int TraceSphereEdge(EdgeDirection direction, PhantomMatrix& binary, int o, int u, int h);
float SumRoiPixels(const PhantomMatrix& binary);
int SphereVolume(float radiusCm);
TVolumeClass ClassifyVolume(int volumeMl);
