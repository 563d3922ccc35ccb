// Fonts, pens, brushes, palettes, device-independent bitmaps and the canvas that draws on them.
//
// A TBitmap keeps its pixels bottom-up like the platform's device-independent bitmaps: ScanLine(0)
// is the last row in memory. Rows are padded to 4 bytes. On 1- and 8-bit bitmaps the canvas maps
// every colour to the nearest entry of the bitmap's colour table (the first on a tie) and draws
// without anti-aliasing. Everything here runs on the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/classes.h"
#include "platform/vcl/vcl_types.h"

class QFont;
class QImage;

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
constexpr BYTE PC_NOCOLLAPSE = 4;

// A logical palette: allocate room for palNumEntries entries after the header.
struct LOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

BELMARIN_API HPALETTE CreatePalette(const LOGPALETTE* palette);
BELMARIN_API HPALETTE CreatePaletteFromEntries(const PALETTEENTRY* entries, int count);
// Copies up to `count` entries from `start`; returns the number copied (0 for a bad handle).
BELMARIN_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
// Releases a palette made by CreatePalette. Bitmaps' own objects are not released this way
// (returns FALSE).
BELMARIN_API BOOL DeleteObject(HGDIOBJ object);

struct BITMAP {
  LONG bmType;        // 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  // bytes per row, a multiple of 4
  WORD bmPlanes;      // 1
  WORD bmBitsPixel;   // 1, 8, 24 or 32
  void* bmBits;       // first byte of the bottom row
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;  // 0
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
};

// The object query: for a bitmap handle fills a BITMAP (size >= sizeof(BITMAP)) or a DIBSECTION
// (size >= sizeof(DIBSECTION)); for a palette handle a WORD with the entry count. Returns the
// number of bytes written, 0 for an unknown handle or a buffer too small.
BELMARIN_API int GetObject(HGDIOBJ object, int size, void* out);

class BELMARIN_API TGraphicsObject : public TObject {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

class BELMARIN_API TFont : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TFont"; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at 96 pixels per inch.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  void Assign(const TFont& other);
  bool operator==(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && style_ == o.style_ && color_ == o.color_;
  }
  // The font to draw with (family mapped to an installed font with the same metrics).
  QFont ToQFont() const;

 private:
  std::string name_ = "Tahoma";
  int height_ = -11;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
};

class BELMARIN_API TPen : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TPen"; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; Changed(); }
  int Width() const { return width_; }
  void SetWidth(int w) { width_ = w < 1 ? 1 : w; Changed(); }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s) { style_ = s; Changed(); }

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class BELMARIN_API TBrush : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TBrush"; }
  TColor Color() const { return color_; }
  // Setting a colour makes a clear brush solid, as on the platform.
  void SetColor(TColor c) {
    color_ = c;
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
  }
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s) { style_ = s; Changed(); }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TCanvas;

class BELMARIN_API TBitmap : public TGraphicsObject {
 public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  const char* ClassName() const override { return "TBitmap"; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w) { SetSize(w, height_); }
  void SetHeight(int h) { SetSize(width_, h); }
  // Keeps the overlapping top-left part of the picture; new pixels are 0.
  void SetSize(int w, int h);
  bool Empty() const { return width_ == 0 || height_ == 0; }

  TPixelFormat PixelFormat() const { return format_; }
  // Converts the pixels to the new format (through their colours).
  void SetPixelFormat(TPixelFormat format);
  int BitsPerPixel() const;
  int BytesPerRow() const { return stride_; }
  TBitmapHandleType HandleType() const { return handle_type_; }
  void SetHandleType(TBitmapHandleType t) { handle_type_ = t; }

  // Row y (0 = top) of the picture; throws Exception when y is out of range.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  uint8_t* Bits() { return bits_.empty() ? nullptr : bits_.data(); }

  // The bitmap's own palette object, made from its colour table (0 for 24 and 32 bits).
  HPALETTE Palette();
  // Copies the palette's entries into the colour table; pixel values stay as they are.
  void SetPalette(HPALETTE palette);
  const std::vector<PALETTEENTRY>& ColorTable() const { return table_; }

  // 32-bit id of this bitmap; 0 while it is empty. The same id for the bitmap's whole life.
  HBITMAP Handle();

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t) { transparent_ = t; Changed(); }
  // tmAuto: the colour of the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor c);
  TTransparentMode TransparentMode() const { return transparent_mode_; }
  void SetTransparentMode(TTransparentMode m) { transparent_mode_ = m; }

  // Copies size, pixel format, colour table, pixels and transparency; null empties the bitmap.
  void Assign(const TBitmap* source);
  bool Modified() const { return modified_; }
  // Setting it notifies the bitmap's users that the picture changed.
  void SetModified(bool m);
  TCanvas* Canvas();

  // Colour of a pixel, and the stored value for a colour (index or 0x00RRGGBB).
  TColor PixelColor(int x, int y) const;
  uint32_t PixelValue(int x, int y) const;
  void SetPixelValue(int x, int y, uint32_t value);
  uint32_t ColorToPixelValue(TColor c) const;
  // Index of the entry nearest to `c` (first on a tie); 0 without a table.
  int NearestIndex(TColor c) const;

  // Top row first, 32-bit RGB (or indexed for 1 and 8 bits).
  QImage ToQImage() const;
  // 1-bit and indexed pictures keep their format and colours; others become 24 or 32 bits.
  void FromQImage(const QImage& image);
  // A PNG (or other picture file Qt reads); a path starting with ":/" names a compiled resource.
  // Throws Exception when the file cannot be read.
  void LoadFromFile(const std::string& path);
  bool SaveToPng(const std::string& path) const;

 private:
  void Reallocate(int w, int h, TPixelFormat f);
  void DefaultTable();
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pfDevice;
  TBitmapHandleType handle_type_ = bmDIB;
  int stride_ = 0;
  std::vector<uint8_t> bits_;
  std::vector<PALETTEENTRY> table_;
  HPALETTE palette_ = 0;  // made from table_ on demand
  HBITMAP handle_ = 0;
  bool transparent_ = false;
  TTransparentMode transparent_mode_ = tmAuto;
  TColor transparent_color_ = clDefault;
  bool modified_ = false;
  std::unique_ptr<TCanvas> canvas_;
};

// A picture holder (of TImage): a bitmap.
class BELMARIN_API TPicture : public TGraphicsObject {
 public:
  TPicture();
  ~TPicture() override;
  const char* ClassName() const override { return "TPicture"; }
  TBitmap* Bitmap() { return bitmap_.get(); }
  int Width() const { return bitmap_->Width(); }
  int Height() const { return bitmap_->Height(); }
  void Assign(const TPicture* other);
  void LoadFromFile(const std::string& path) { bitmap_->LoadFromFile(path); }

 private:
  std::unique_ptr<TBitmap> bitmap_;
};

// Drawing surface of a bitmap, or (with a window's device context) a measuring surface for text:
// the measuring canvas draws nothing.
class BELMARIN_API TCanvas : public TObject {
 public:
  TCanvas();
  explicit TCanvas(TBitmap* bitmap);
  ~TCanvas() override;
  const char* ClassName() const override { return "TCanvas"; }

  HDC Handle() const { return dc_; }
  void SetHandle(HDC dc) { dc_ = dc; }
  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  void SetFont(const TFont* f) { font_.Assign(*f); }
  TPoint PenPos() const { return pen_pos_; }

  void FillRect(const TRect& r);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y) { pen_pos_ = {x, y}; }
  // Draws from the pen position to (x, y), the end point excluded, and moves the pen there.
  void LineTo(int x, int y);
  void Polyline(const TPoint* points, int count);
  void Polygon(const TPoint* points, int count);
  void FloodFill(int x, int y, TColor color, TFillStyle style);
  void Draw(int x, int y, const TBitmap* graphic);
  void StretchDraw(const TRect& r, const TBitmap* graphic);
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor c);

 private:
  void Plot(int x, int y, uint32_t v);
  void PenDot(int x, int y, uint32_t v);
  void Segment(int x0, int y0, int x1, int y1, uint32_t v, bool last);
  void Span(int y, int x0, int x1, uint32_t v);
  void Changed();
  TBitmap* bitmap_ = nullptr;
  HDC dc_ = 0;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint pen_pos_;
};

// A device context of a window, for a measuring canvas; ReleaseDC gives it back.
BELMARIN_API HDC GetDC(HWND window);
BELMARIN_API int ReleaseDC(HWND window, HDC dc);
