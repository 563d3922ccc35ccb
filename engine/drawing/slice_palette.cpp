// Slice palette, clearing and copying of slice images.
#include "engine/drawing/slice_palette.h"

#include <algorithm>
#include <cstring>

// Supplies what the 8-bit slice images need for display: a colour table, a palette handle, a black
// fill and a clipped row copy. GetSlicePalette builds its handle from GetSlicePaletteEntries and
// keeps it in a static, the only state held here. CopyImageToBitmap moves palette indices and not
// colours, so the colours seen depend on the palette of the target bitmap.
void GetSlicePaletteEntries(PALETTEENTRY (&entries)[SlicePaletteSize]) {
  for (int i = 0; i < SlicePaletteSize; ++i) entries[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
  for (int i = 0; i < 128; ++i) {
    BYTE g = static_cast<BYTE>(i * 255 / 127);
    entries[i] = PALETTEENTRY{g, g, g, PC_NOCOLLAPSE};
  }
  entries[129] = PALETTEENTRY{255, 255, 255, PC_NOCOLLAPSE};
  entries[130] = PALETTEENTRY{0, 255, 0, PC_NOCOLLAPSE};
  entries[131] = PALETTEENTRY{0, 255, 0, PC_NOCOLLAPSE};
  entries[132] = PALETTEENTRY{0, 255, 255, PC_NOCOLLAPSE};
  entries[133] = PALETTEENTRY{255, 255, 0, PC_NOCOLLAPSE};
  entries[134] = PALETTEENTRY{255, 255, 128, PC_NOCOLLAPSE};
  entries[135] = PALETTEENTRY{255, 0, 0, PC_NOCOLLAPSE};
}

HPALETTE GetSlicePalette() {
  static HPALETTE palette = 0;
  // A handle of 0 means not yet made, so a failed creation is tried again on the next call.
  if (palette == 0) {
    PALETTEENTRY entries[SlicePaletteSize];
    GetSlicePaletteEntries(entries);
    palette = CreatePaletteFromEntries(entries, SlicePaletteSize);
  }
  return palette;
}

void ClearImage(TImage* image) {
  if (!image) return;
  TBitmap* bitmap = image->Picture()->Bitmap();
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(TRect{0, 0, bitmap->Width() + 1, bitmap->Height() + 1});
  bitmap->SetModified(true);
}

void CopyImageToBitmap(const SliceImage* source, TBitmap* target, int x, int y) {
  if (!source || !source->Rows || !target || target->BitsPerPixel() != 8) return;
  // A negative offset would write before the bitmap's rows.
  if (x < 0 || y < 0) return;
  // Clipping to the space right of x and below y: a 512-wide source at x = 500 in a 512-wide
  // bitmap copies 12 columns. The source still advances by its full Width per row.
  int rows = std::min(source->Height, target->Height() - y);
  int columns = std::min(source->Width, target->Width() - x);
  if (rows <= 0 || columns <= 0) return;
  for (int r = 0; r < rows; ++r)
    std::memcpy(target->ScanLine(y + r) + x,
                source->Rows + static_cast<size_t>(r) * static_cast<size_t>(source->Width),
                static_cast<size_t>(columns));
}
