// The palette of the 8-bit slice images, and clearing and filling the bitmaps that show them.
// User-interface thread only.
#pragma once

#include "engine/detection/slice_store.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/std_controls.h"

constexpr int SlicePaletteSize = 236;

// Palette indices with a fixed use besides the grey levels 0..127.
constexpr int SliceBackgroundIndex = 128;  // black
constexpr int SliceWhiteIndex = 129;
constexpr int SliceGreenIndex = 130;
constexpr int SliceCyanIndex = 132;
constexpr int SliceYellowIndex = 133;
constexpr int SlicePaleYellowIndex = 134;
constexpr int SliceRedIndex = 135;

// The 236 entries: greys i * 255 / 127 for 0..127, then the fixed colours, every flag 4.
void GetSlicePaletteEntries(PALETTEENTRY (&entries)[SlicePaletteSize]);

// The slice palette's handle: made on the first call, the same on every later call, never freed.
HPALETTE GetSlicePalette();

// Fills the image's bitmap black, one pixel beyond its size to the right and bottom, and marks
// it modified.
void ClearImage(TImage* image);

// Copies the rows of `source` into the 8-bit `target` from column x of scan line y on, clipped to
// the bitmap. Pixel values (palette indices) are copied unchanged. Nothing is copied for a
// negative x or y, a missing source or a bitmap of another depth.
void CopyImageToBitmap(const SliceImage* source, TBitmap* target, int x, int y);
