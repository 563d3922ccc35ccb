// Palettes, bitmaps and the canvas rasteriser. The canvas draws directly into the bitmap's rows so
// that 1- and 8-bit pictures get exact palette indices; text is rendered by Qt into a scratch
// image and copied over (thresholded on palette pictures, blended on true-colour ones).
#include "platform/vcl/graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/handles.h"

namespace {

// The object behind a palette handle. When owned_by_bitmap is set, the object belongs to the
// bitmap whose Palette() made it: DeleteObject refuses it and the bitmap's destructor frees it.
struct PaletteObject {
  std::vector<PALETTEENTRY> entries;
  bool owned_by_bitmap = false;
};

// Rounds to the nearest integer, halves away from zero, with the product held in 64 bits; c must
// be positive. MulDiv(-11, 72, 96) takes -792 - 48 = -840 and divides by 96, giving -8.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  long long half = c / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

// The result is the value SetPixelValue stores in 24- and 32-bit rows, with blue in the lowest
// byte.
uint32_t Rgb32(TColor c) {  // 0x00RRGGBB from 0x00BBGGRR
  c = ColorToRGB(c);
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
}

TColor FromRgb32(uint32_t v) { return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255); }

}  // namespace

// A negative value names a system colour by its low byte, and a byte not listed gives black. Other
// values are plain colours and lose whatever lies above bit 23.
TColor ColorToRGB(TColor c) {
  if (c >= 0) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 0x00: return RGB(200, 200, 200);  // scroll bar
    case 0x01: return RGB(0, 0, 0);        // desktop
    case 0x05: return RGB(255, 255, 255);  // window
    case 0x08: return RGB(0, 0, 0);        // window text
    case 0x0D: return RGB(0, 120, 215);    // highlight
    case 0x0E: return RGB(255, 255, 255);  // highlight text
    case 0x0F: return RGB(240, 240, 240);  // button face
    case 0x10: return RGB(160, 160, 160);  // button shadow
    case 0x11: return RGB(109, 109, 109);  // grey text
    case 0x12: return RGB(0, 0, 0);        // button text
    case 0x14: return RGB(255, 255, 255);  // button highlight
    default: return RGB(0, 0, 0);
  }
}

// The entries are copied, so the caller's array may go away afterwards. The upper limit keeps the
// count within the WORD that GetObject reports.
HPALETTE CreatePaletteFromEntries(const PALETTEENTRY* entries, int count) {
  if (!entries || count <= 0 || count > 65535) return 0;
  auto* p = new PaletteObject;
  p->entries.assign(entries, entries + count);
  return AllocHandle(HandleKind::kPalette, p);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300) return 0;
  return CreatePaletteFromEntries(palette->palPalEntry, palette->palNumEntries);
}

// Returns how many entries were copied, which can be fewer than asked: from a palette of 16, start
// 10 and count 20 give 6. A start past the end gives 0.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
  auto* p = static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, palette));
  if (!p || !out) return 0;
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i) out[n++] = p->entries[i];
  return n;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto* p = static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, object));
  // A bitmap's own palette must survive here, because the bitmap keeps the handle and deletes the
  // object itself.
  if (!p || p->owned_by_bitmap) return FALSE;
  FreeHandle(object);
  delete p;
  return TRUE;
}

// The caller's buffer size picks the answer for a bitmap: room for a DIBSECTION gets the whole
// structure, room for only a BITMAP gets that part. Returns the bytes written, or 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out) {
  if (!out || size <= 0) return 0;
  if (auto* b = static_cast<TBitmap*>(LookupHandle(HandleKind::kBitmap, object))) {
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    DIBSECTION ds{};
    ds.dsBm.bmWidth = b->Width();
    ds.dsBm.bmHeight = b->Height();
    ds.dsBm.bmWidthBytes = b->BytesPerRow();
    ds.dsBm.bmPlanes = 1;
    ds.dsBm.bmBitsPixel = static_cast<WORD>(b->BitsPerPixel());
    ds.dsBm.bmBits = b->Bits();
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = b->Width();
    // A positive height denotes bottom-up rows, which is how the bitmap stores them.
    ds.dsBmih.biHeight = b->Height();
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = ds.dsBm.bmBitsPixel;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(b->BytesPerRow() * b->Height());
    ds.dsBmih.biClrUsed = static_cast<DWORD>(b->ColorTable().size());
    int n = size >= static_cast<int>(sizeof(DIBSECTION)) ? static_cast<int>(sizeof(DIBSECTION))
                                                          : static_cast<int>(sizeof(BITMAP));
    // BITMAP is the first member of DIBSECTION, so copying just the leading bytes yields a
    // complete BITMAP.
    std::memcpy(out, &ds, static_cast<size_t>(n));
    return n;
  }
  if (auto* p = static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, object))) {
    if (size < 2) return 0;
    WORD count = static_cast<WORD>(p->entries.size());
    std::memcpy(out, &count, 2);
    return 2;
  }
  return 0;
}

// ---- TFont

void TFont::SetName(const std::string& name) { name_ = name; Changed(); }
void TFont::SetHeight(int height) {
  height_ = std::clamp(height, -kMaxFontHeight, kMaxFontHeight);
  Changed();
}
// Heights are pixels at 96 per inch and sizes are points at 72 per inch, with the sign reversed:
// height -11 is size 8.
int TFont::Size() const { return -MulDiv(height_, 72, 96); }
void TFont::SetSize(int points) {
  // The points are clamped before the conversion so that the result fits an int; SetHeight then
  // clamps the height itself. Size 8 becomes (768 + 36) / 72 = 11, stored as -11.
  SetHeight(-MulDiv(std::clamp(points, -kMaxFontHeight, kMaxFontHeight), 96, 72));
}
void TFont::SetStyle(TFontStyles style) { style_ = style; Changed(); }
void TFont::SetColor(TColor color) { color_ = color; Changed(); }

void TFont::Assign(const TFont& other) {
  name_ = other.name_;
  height_ = other.height_;
  style_ = other.style_;
  color_ = other.color_;
  Changed();
}

QFont TFont::ToQFont() const {
  // The designed fonts map to installed fonts of the same metrics.
  QString family = QString::fromStdString(name_);
  // The lower-case copy serves the comparison only; a name that matches no case goes to Qt as it
  // was written.
  QString lower = family.toLower();
  if (lower == "arial" || lower == "tahoma" || lower == "ms sans serif" || lower == "verdana" ||
      lower == "segoe ui" || lower.isEmpty())
    family = "Liberation Sans";
  else if (lower == "courier new" || lower == "courier")
    family = "Liberation Mono";
  else if (lower == "times new roman")
    family = "Liberation Serif";
  QFont f(family);
  f.setStyleHint(QFont::SansSerif);
  // The sign is dropped, so heights 11 and -11 give the same font, and height 0 stands for 11
  // pixels.
  long long px = height_ == 0 ? 11 : std::llabs(static_cast<long long>(height_));
  f.setPixelSize(static_cast<int>(std::clamp<long long>(px, 1, kMaxFontHeight)));
  f.setBold((style_ & fsBold) != 0);
  f.setItalic((style_ & fsItalic) != 0);
  f.setUnderline((style_ & fsUnderline) != 0);
  f.setStrikeOut((style_ & fsStrikeOut) != 0);
  return f;
}

// ---- TBitmap

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  if (handle_) FreeHandle(handle_);
  if (palette_) {
    // The object has to be deleted before its handle is freed, since the handle is the way to find
    // it. The bitmap handle above needs no delete because its object is this bitmap.
    delete static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, palette_));
    FreeHandle(palette_);
  }
}

int TBitmap::BitsPerPixel() const {
  switch (format_) {
    case pf1bit: return 1;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Gives palette formats a starting table: black then white for 1 bit, a grey ramp for 8 bits.
// True-colour formats end with an empty table, which makes Palette() return 0.
void TBitmap::DefaultTable() {
  table_.clear();
  if (format_ == pf1bit) {
    table_.push_back({0, 0, 0, 0});
    table_.push_back({255, 255, 255, 0});
  } else if (format_ == pf8bit) {
    for (int i = 0; i < 256; ++i) table_.push_back({BYTE(i), BYTE(i), BYTE(i), 0});
  }
}

// Replaces the pixel storage, with new pixels zero. It does not set format_, so a caller that
// changes the format must do that itself. The size check and the allocation come before any member
// changes, so an exception leaves the bitmap as it was.
void TBitmap::Reallocate(int w, int h, TPixelFormat f) {
  if (w < 0 || h < 0 || w > 32768 || h > 32768) throw Exception("Invalid bitmap size");
  int bpp = (f == pf1bit) ? 1 : (f == pf8bit) ? 8 : (f == pf24bit) ? 24 : 32;
  // Rows are padded to a multiple of four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
  // 32 = 8 words, so 32 bytes.
  int stride = ((w * bpp + 31) / 32) * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
  // Keep the top-left overlap; rows are bottom-up, so row y lives at (h - 1 - y).
  if (f == format_ && !bits_.empty()) {
    int rows = std::min(h, height_);
    int bytes = std::min(stride, stride_);
    // Growing from 2 rows to 3 moves picture row 0 from stored row 1 to stored row 2 and leaves
    // stored row 0, the new bottom row, zero.
    for (int y = 0; y < rows; ++y)
      std::memcpy(&bits[static_cast<size_t>(h - 1 - y) * stride],
                  &bits_[static_cast<size_t>(height_ - 1 - y) * stride_], static_cast<size_t>(bytes));
  }
  // The members change only now because the copy above still reads the old height_ and stride_.
  width_ = w;
  height_ = h;
  stride_ = stride;
  bits_ = std::move(bits);
}

void TBitmap::SetSize(int w, int h) {
  if (w == width_ && h == height_) return;
  Reallocate(w, h, format_);
  // An existing table is kept, so resizing does not alter the colours of a palette picture.
  if (table_.empty()) DefaultTable();
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // Storage exists for 1, 8, 24 and 32 bits only: pf4bit widens to pf8bit, the other formats
  // listed become pf32bit.
  if (format == pfDevice || format == pf4bit || format == pf15bit || format == pf16bit ||
      format == pfCustom)
    format = format == pf4bit ? pf8bit : pf32bit;
  if (format == format_) return;
  // Convert through colours.
  std::vector<TColor> colors(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  // The colours must be read out first, since PixelColor depends on the rows, the format and the
  // table, all of which are replaced below. Alpha bytes are not carried over.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) colors[static_cast<size_t>(y) * width_ + x] = PixelColor(x, y);
  int w = width_, h = height_;
  // With the rows cleared, Reallocate has nothing to copy; otherwise it would take the old bytes
  // for pixels of the new format.
  bits_.clear();
  format_ = format;
  width_ = height_ = 0;
  Reallocate(w, h, format);
  // The table must be in place before colours are matched. A palette format therefore gets the
  // default table, not one made from the picture: pure red turns into grey 85 at 8 bits, the
  // nearest entry of the ramp.
  DefaultTable();
  // Pictures hold few distinct colours: remember the last mapping.
  TColor last = clNone;
  uint32_t last_value = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TColor c = colors[static_cast<size_t>(y) * w + x];
      if (c != last) {
        last = c;
        last_value = ColorToPixelValue(c);
      }
      SetPixelValue(x, y, last_value);
    }
  Changed();
}

// Row 0 is the top of the picture but lies last in memory: with height 10 it is stored row 9. The
// pointer is valid only until the rows are reallocated, as by SetSize, SetPixelFormat or Assign.
uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) throw Exception("Scan line index out of range");
  return &bits_[static_cast<size_t>(height_ - 1 - y) * stride_];
}

const uint8_t* TBitmap::ScanLine(int y) const {
  return const_cast<TBitmap*>(this)->ScanLine(y);
}

// Repeated calls return the same handle, and each call refreshes its entries from the table. A
// later change of the table shows through the handle only after the next call. The bitmap keeps
// ownership.
HPALETTE TBitmap::Palette() {
  if (table_.empty()) return 0;
  auto* p = static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, palette_));
  if (!p) {
    p = new PaletteObject;
    p->owned_by_bitmap = true;
    palette_ = AllocHandle(HandleKind::kPalette, p);
  }
  p->entries = table_;
  return palette_;
}

// Copies the colours and leaves the pixel indices alone, so the picture is recoloured, not
// converted. An unknown handle or a true-colour format is ignored without an error.
void TBitmap::SetPalette(HPALETTE palette) {
  auto* p = static_cast<PaletteObject*>(LookupHandle(HandleKind::kPalette, palette));
  if (!p) return;
  if (format_ == pf24bit || format_ == pf32bit || format_ == pfDevice) return;
  // A shorter palette gives a shorter table; pixels whose index lies past its end then read as
  // black.
  size_t limit = format_ == pf1bit ? 2 : 256;
  table_.assign(p->entries.begin(), p->entries.begin() + std::min(limit, p->entries.size()));
  Changed();
}

// The handle refers to this bitmap itself, not to a copy. It is made on first use and kept until
// the destructor, though an empty bitmap answers 0 meanwhile.
HBITMAP TBitmap::Handle() {
  if (Empty()) return 0;
  if (!handle_) handle_ = AllocHandle(HandleKind::kBitmap, this);
  return handle_;
}

// Without a fixed colour, the bottom-left pixel decides, so drawing on that corner can change what
// counts as transparent.
TColor TBitmap::TransparentColor() const {
  if (transparent_mode_ == tmFixed && transparent_color_ != clDefault) return transparent_color_;
  if (Empty()) return clDefault;
  return PixelColor(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor c) {
  transparent_color_ = c;
  transparent_mode_ = (c == clDefault) ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::Assign(const TBitmap* source) {
  if (source == this) return;
  // A null source empties the picture but keeps its format and colour table for the next SetSize.
  if (!source) {
    bits_.clear();
    width_ = height_ = stride_ = 0;
    Changed();
    return;
  }
  // BitsPerPixel gives 32 for pfDevice as well, so the rows can be copied unchanged under the new
  // format. The handles are not copied; they stay with their own bitmap.
  format_ = source->format_ == pfDevice ? pf32bit : source->format_;
  width_ = source->width_;
  height_ = source->height_;
  stride_ = source->stride_;
  bits_ = source->bits_;
  table_ = source->table_;
  handle_type_ = source->handle_type_;
  transparent_ = source->transparent_;
  transparent_mode_ = source->transparent_mode_;
  transparent_color_ = source->transparent_color_;
  Changed();
}

// Only setting the flag notifies; clearing it is silent.
void TBitmap::SetModified(bool m) {
  modified_ = m;
  if (m) Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(this);
  return canvas_.get();
}

// Returns the palette index, or 0x00RRGGBB without alpha for true colour. In 1-bit rows the
// leftmost pixel is the high bit: x = 10 is bit 5 of byte 1. ScanLine checks y, but x is not
// checked and must be below the width.
uint32_t TBitmap::PixelValue(int x, int y) const {
  const uint8_t* row = ScanLine(y);
  switch (BitsPerPixel()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 8: return row[x];
    case 24: return (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    default: return (uint32_t(row[4 * x + 2]) << 16) | (uint32_t(row[4 * x + 1]) << 8) | row[4 * x];
  }
}

// Takes the same kind of value as PixelValue, with the same unchecked x. On 32-bit rows it also
// zeroes the fourth byte, so alpha has to be written afterwards.
void TBitmap::SetPixelValue(int x, int y, uint32_t v) {
  uint8_t* row = ScanLine(y);
  switch (BitsPerPixel()) {
    case 1: {
      uint8_t mask = uint8_t(0x80 >> (x & 7));
      if (v & 1) row[x >> 3] |= mask; else row[x >> 3] &= uint8_t(~mask);
      break;
    }
    case 8: row[x] = uint8_t(v); break;
    case 24:
      row[3 * x] = uint8_t(v); row[3 * x + 1] = uint8_t(v >> 8); row[3 * x + 2] = uint8_t(v >> 16);
      break;
    default:
      row[4 * x] = uint8_t(v); row[4 * x + 1] = uint8_t(v >> 8); row[4 * x + 2] = uint8_t(v >> 16);
      row[4 * x + 3] = 0;
      break;
  }
}

TColor TBitmap::PixelColor(int x, int y) const {
  uint32_t v = PixelValue(x, y);
  if (BitsPerPixel() > 8) return FromRgb32(v);
  if (v >= table_.size()) return clBlack;
  const PALETTEENTRY& e = table_[v];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Picks the entry with the least squared distance in red, green and blue. Only a strictly smaller
// distance replaces the best, so the first of equal entries wins; an empty table gives 0.
int TBitmap::NearestIndex(TColor c) const {
  c = ColorToRGB(c);
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int best = 0;
  long best_d = -1;
  for (size_t i = 0; i < table_.size(); ++i) {
    long dr = table_[i].peRed - r, dg = table_[i].peGreen - g, db = table_[i].peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

uint32_t TBitmap::ColorToPixelValue(TColor c) const {
  if (BitsPerPixel() > 8) return Rgb32(c);
  return static_cast<uint32_t>(NearestIndex(c));
}

// Pictures of 1 and 8 bits both become 8-bit indexed images, with the table padded so that each
// byte value has a colour. ScanLine turns the bottom-up rows into Qt's top-down order.
QImage TBitmap::ToQImage() const {
  if (Empty()) return QImage();
  if (BitsPerPixel() <= 8) {
    QImage img(width_, height_, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (const PALETTEENTRY& e : table_) colors.push_back(qRgb(e.peRed, e.peGreen, e.peBlue));
    while (colors.size() < 256) colors.push_back(qRgb(0, 0, 0));
    img.setColorTable(colors);
    for (int y = 0; y < height_; ++y) {
      uchar* out = img.scanLine(y);
      if (BitsPerPixel() == 8) {
        std::memcpy(out, ScanLine(y), static_cast<size_t>(width_));
      } else {
        for (int x = 0; x < width_; ++x) out[x] = uchar(PixelValue(x, y));
      }
    }
    return img;
  }
  QImage img(width_, height_, QImage::Format_RGB32);
  for (int y = 0; y < height_; ++y) {
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Format_RGB32 expects the top byte to be 0xFF. Alpha held in a 32-bit bitmap is not passed
    // on, so SaveToPng writes such a picture opaque.
    for (int x = 0; x < width_; ++x) out[x] = 0xFF000000u | PixelValue(x, y);
  }
  return img;
}

void TBitmap::FromQImage(const QImage& source) {
  QImage image = source;
  TPixelFormat f;
  // The indexed formats are tested before alpha because Qt also reports an alpha channel for an
  // indexed image whose table has translucent colours. Such a picture stays indexed and loses that
  // alpha.
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
    f = pf1bit;
  } else if (image.format() == QImage::Format_Indexed8) {
    f = pf8bit;
  } else if (image.hasAlphaChannel()) {
    f = pf32bit;
    image = image.convertToFormat(QImage::Format_ARGB32);
  } else {
    f = pf24bit;
    image = image.convertToFormat(QImage::Format_RGB32);
  }
  bits_.clear();
  width_ = height_ = 0;
  format_ = f;
  Reallocate(image.width(), image.height(), f);
  table_.clear();
  if (f == pf1bit || f == pf8bit) {
    for (QRgb c : image.colorTable())
      table_.push_back({BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)), 0});
    if (table_.empty()) DefaultTable();
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (f == pf1bit || f == pf8bit) {
        SetPixelValue(x, y, static_cast<uint32_t>(image.pixelIndex(x, y)));
      } else {
        QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        SetPixelValue(x, y, c & 0xFFFFFF);
        // This must follow SetPixelValue, which has just set the alpha byte to zero.
        if (f == pf32bit) ScanLine(y)[4 * x + 3] = uint8_t(qAlpha(c));
      }
    }
  }
  Changed();
}

void TBitmap::LoadFromFile(const std::string& path) {
  QImage image(QString::fromStdString(path));
  // The check comes before FromQImage, so a failed load leaves the current picture untouched.
  if (image.isNull()) throw Exception("Cannot load picture " + path);
  FromQImage(image);
}

bool TBitmap::SaveToPng(const std::string& path) const {
  return ToQImage().save(QString::fromStdString(path), "PNG");
}

// ---- TPicture

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {
  // The bitmap's change notice is passed on as the picture's own. The handler holds this picture's
  // address, so the picture must not be moved in memory.
  bitmap_->OnChange = [this](TObject*) { Changed(); };
}
TPicture::~TPicture() = default;
void TPicture::Assign(const TPicture* other) { bitmap_->Assign(other ? other->bitmap_.get() : nullptr); }

// ---- TCanvas

TCanvas::TCanvas() = default;
TCanvas::TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
TCanvas::~TCanvas() = default;

// Each drawing method ends here, so that a drawing both marks the bitmap modified and sends its
// change notice.
void TCanvas::Changed() {
  if (bitmap_) bitmap_->SetModified(true);
}

// Clips a single pixel to the bitmap. Like Span, it uses bitmap_ without a test, so the public
// methods check for a bitmap first.
void TCanvas::Plot(int x, int y, uint32_t v) {
  if (x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) return;
  bitmap_->SetPixelValue(x, y, v);
}

void TCanvas::Span(int y, int x0, int x1, uint32_t v) {  // x0..x1 inclusive
  if (y < 0 || y >= bitmap_->Height()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, bitmap_->Width() - 1);
  for (int x = x0; x <= x1; ++x) bitmap_->SetPixelValue(x, y, v);
}

void TCanvas::PenDot(int x, int y, uint32_t v) {
  int w = pen_.Width();
  if (w <= 1) {
    Plot(x, y, v);
    return;
  }
  // An even width reaches one pixel further up and left: width 2 covers offsets -1 to 0, width 3
  // covers -1 to 1.
  int lo = -(w / 2), hi = lo + w - 1;
  for (int dy = lo; dy <= hi; ++dy)
    for (int dx = lo; dx <= hi; ++dx) Plot(x + dx, y + dy, v);
}

// Bresenham's line with integer error terms; dy is kept negative. From (0,0) to (3,1) it visits
// (0,0), (1,0), (2,1) and (3,1). With `last` false the end point gets no dot, and a segment of
// zero length draws nothing.
void TCanvas::Segment(int x0, int y0, int x1, int y1, uint32_t v, bool last) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    bool at_end = (x0 == x1 && y0 == y1);
    if (at_end && !last) break;
    PenDot(x0, y0, v);
    if (at_end) break;
    // Both tests use the error from before this step, which lets a single step move in x and y
    // together.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void TCanvas::FillRect(const TRect& r) {
  if (!bitmap_ || brush_.Style() == bsClear) return;
  uint32_t v = bitmap_->ColorToPixelValue(brush_.Color());
  // Right and Bottom are exclusive while Span includes its end, hence the - 1.
  for (int y = r.Top; y < r.Bottom; ++y) Span(y, r.Left, r.Right - 1, v);
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!bitmap_) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (brush_.Style() == bsSolid) {
    uint32_t b = bitmap_->ColorToPixelValue(brush_.Color());
    // The fill stays one pixel inside the box whatever the pen: a box from 0 to 5 fills 1 to 3.
    // With a psClear pen that one-pixel rim keeps its old content.
    for (int y = y1 + 1; y < y2 - 1; ++y) Span(y, x1 + 1, x2 - 2, b);
  }
  if (pen_.Style() != psClear && x2 > x1 && y2 > y1) {
    uint32_t p = bitmap_->ColorToPixelValue(pen_.Color());
    int w = std::max(1, pen_.Width());
    for (int i = 0; i < w; ++i) {
      Span(y1 + i, x1, x2 - 1, p);
      Span(y2 - 1 - i, x1, x2 - 1, p);
      for (int y = y1; y < y2; ++y) {
        Plot(x1 + i, y, p);
        Plot(x2 - 1 - i, y, p);
      }
    }
  }
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (!bitmap_) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  // A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the box.
  double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
  auto inside = [&](int x, int y) {
    if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
    double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  bool fill = brush_.Style() == bsSolid;
  bool outline = pen_.Style() != psClear;
  uint32_t b = fill ? bitmap_->ColorToPixelValue(brush_.Color()) : 0;
  uint32_t p = outline ? bitmap_->ColorToPixelValue(pen_.Color()) : 0;
  int w = std::max(1, pen_.Width());
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if (!inside(x, y)) continue;
      bool edge = false;
      // A pixel is on the outline when a step of up to w pixels left, right, up or down leaves the
      // ellipse, so a wide pen grows inwards.
      for (int d = 1; d <= w && !edge; ++d)
        edge = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
      // Without an outline the edge pixels take the brush colour, so here the fill reaches the
      // rim, unlike in Rectangle.
      if (edge && outline) Plot(x, y, p);
      else if (fill) Plot(x, y, b);
    }
  }
  Changed();
}

void TCanvas::LineTo(int x, int y) {
  if (bitmap_ && pen_.Style() != psClear)
    Segment(pen_pos_.x, pen_pos_.y, x, y, bitmap_->ColorToPixelValue(pen_.Color()), false);
  // The pen position moves even when nothing was drawn. The end pixel is left out, and the next
  // LineTo begins with it.
  pen_pos_ = {x, y};
  Changed();
}

void TCanvas::Polyline(const TPoint* points, int count) {
  if (!bitmap_ || !points || count < 2 || pen_.Style() == psClear) return;
  uint32_t p = bitmap_->ColorToPixelValue(pen_.Color());
  // Each joint is drawn as the start of the following segment, so only the last point of the whole
  // line stays undrawn.
  for (int i = 0; i + 1 < count; ++i)
    Segment(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, p, false);
  Changed();
}

void TCanvas::Polygon(const TPoint* points, int count) {
  if (!bitmap_ || !points || count < 2) return;
  if (brush_.Style() == bsSolid && count >= 3) {
    // Even-odd scan-line fill, sampled at pixel centres.
    uint32_t b = bitmap_->ColorToPixelValue(brush_.Color());
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
      top = std::min(top, points[i].y);
      bottom = std::max(bottom, points[i].y);
    }
    std::vector<double> xs;
    for (int y = top; y <= bottom; ++y) {
      xs.clear();
      double sy = y + 0.5;
      for (int i = 0; i < count; ++i) {
        const TPoint& a = points[i];
        const TPoint& c = points[(i + 1) % count];
        // Vertices have integer coordinates and sy ends in .5, so no vertex lies on the sampled
        // line and the crossings come in pairs. Horizontal edges fail the test, which also keeps
        // the division below from dividing by zero.
        if ((a.y <= sy && c.y > sy) || (c.y <= sy && a.y > sy))
          xs.push_back(a.x + (sy - a.y) * (c.x - a.x) / double(c.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        // A pixel is filled when its centre is at or right of the first crossing and left of the
        // second: crossings 1.0 and 4.0 give pixels 1 to 3. Shapes that share an edge thus do not
        // both fill a pixel there.
        int from = static_cast<int>(std::ceil(xs[k] - 0.5));
        int to = static_cast<int>(std::ceil(xs[k + 1] - 0.5)) - 1;
        if (to >= from) Span(y, from, to, b);
      }
    }
  }
  if (pen_.Style() != psClear) {
    uint32_t p = bitmap_->ColorToPixelValue(pen_.Color());
    // The index wraps to close the outline, so the end point each segment omits is the start of
    // the next.
    for (int i = 0; i < count; ++i) {
      const TPoint& a = points[i];
      const TPoint& c = points[(i + 1) % count];
      Segment(a.x, a.y, c.x, c.y, p, false);
    }
  }
  Changed();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  if (!bitmap_ || brush_.Style() == bsClear) return;
  int w = bitmap_->Width(), h = bitmap_->Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // The comparison uses stored values, not colours. On a palette picture the key is the nearest
  // entry, so a pixel using a later duplicate of that colour does not match it.
  uint32_t key = bitmap_->ColorToPixelValue(color);
  uint32_t fill = bitmap_->ColorToPixelValue(brush_.Color());
  auto fillable = [&](int px, int py) {
    uint32_t v = bitmap_->PixelValue(px, py);
    return style == fsBorder ? v != key : v == key;
  };
  if (!fillable(x, y)) return;
  // Pixels are only marked during the search and painted at the end. The test therefore reads the
  // original picture throughout, and the marks stop pixels from being visited again.
  std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<TPoint> stack{{x, y}};
  while (!stack.empty()) {
    TPoint q = stack.back();
    stack.pop_back();
    int lx = q.x;
    size_t row = static_cast<size_t>(q.y) * w;
    // A pixel can be pushed several times before its run is handled; the later copies end here.
    if (seen[row + lx]) continue;
    while (lx > 0 && !seen[row + lx - 1] && fillable(lx - 1, q.y)) --lx;
    int rx = q.x;
    while (rx + 1 < w && !seen[row + rx + 1] && fillable(rx + 1, q.y)) ++rx;
    for (int px = lx; px <= rx; ++px) seen[row + px] = 1;
    // The area spreads only to pixels directly above and below a run, so it does not pass through
    // a diagonal gap.
    for (int ny : {q.y - 1, q.y + 1}) {
      if (ny < 0 || ny >= h) continue;
      size_t nrow = static_cast<size_t>(ny) * w;
      for (int px = lx; px <= rx; ++px)
        if (!seen[nrow + px] && fillable(px, ny)) stack.push_back({px, ny});
    }
  }
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      if (seen[static_cast<size_t>(py) * w + px]) bitmap_->SetPixelValue(px, py, fill);
  Changed();
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap* g) {
  if (!bitmap_ || !g || g->Empty() || r.Width() <= 0 || r.Height() <= 0) return;
  bool transparent = g->Transparent();
  TColor key = transparent ? ColorToRGB(g->TransparentColor()) : 0;
  // Same colour table: copy indices, so that duplicate entries keep their identity.
  bool same_table = bitmap_->BitsPerPixel() <= 8 && g->BitsPerPixel() == bitmap_->BitsPerPixel() &&
                    g->ColorTable().size() == bitmap_->ColorTable().size() &&
                    std::memcmp(g->ColorTable().data(), bitmap_->ColorTable().data(),
                                g->ColorTable().size() * sizeof(PALETTEENTRY)) == 0;
  TColor last = clNone;
  uint32_t last_value = 0;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, bitmap_->Height()); ++y) {
    // Picks the nearest source pixel by rounding down, with no smoothing: 3 source pixels drawn
    // over 5 use 0, 0, 1, 1, 2. The product is formed in 64 bits.
    int sy = static_cast<int>((static_cast<long long>(y - r.Top) * g->Height()) / r.Height());
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, bitmap_->Width()); ++x) {
      int sx = static_cast<int>((static_cast<long long>(x - r.Left) * g->Width()) / r.Width());
      TColor c = g->PixelColor(sx, sy);
      // Transparency goes by colour, so every palette index with the key's colour is skipped, even
      // when indices are copied directly.
      if (transparent && c == key) continue;
      if (same_table) {
        bitmap_->SetPixelValue(x, y, g->PixelValue(sx, sy));
        continue;
      }
      if (c != last) {
        last = c;
        last_value = bitmap_->ColorToPixelValue(c);
      }
      bitmap_->SetPixelValue(x, y, last_value);
    }
  }
  Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap* g) {
  if (!g) return;
  StretchDraw(TRect{x, y, x + g->Width(), y + g->Height()}, g);
}

int TCanvas::TextWidth(const std::string& text) const {
  return QFontMetrics(font_.ToQFont()).horizontalAdvance(QString::fromUtf8(text.c_str()));
}

int TCanvas::TextHeight(const std::string& text) const {
  (void)text;
  // The height is that of one line of the font, whatever the text holds.
  return QFontMetrics(font_.ToQFont()).height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!bitmap_ || text.empty()) return;
  int tw = TextWidth(text), th = TextHeight(text);
  if (tw <= 0 || th <= 0) return;
  // Only a solid brush paints the background box; with another style the letters go over the
  // existing picture.
  if (brush_.Style() == bsSolid) FillRect(TRect{x, y, x + tw, y + th});
  QImage scratch(tw, th, QImage::Format_ARGB32);
  scratch.fill(Qt::transparent);
  {
    // The inner block ends the painter before the scratch pixels are read. The text is drawn black
    // because only its alpha, the coverage, is used below.
    QPainter painter(&scratch);
    painter.setFont(font_.ToQFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, tw, th), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromUtf8(text.c_str()));
  }
  TColor fc = ColorToRGB(font_.Color());
  uint32_t v = bitmap_->ColorToPixelValue(fc);
  bool palette = bitmap_->BitsPerPixel() <= 8;
  for (int sy = 0; sy < th; ++sy) {
    int py = y + sy;
    if (py < 0 || py >= bitmap_->Height()) continue;
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(sy));
    for (int sx = 0; sx < tw; ++sx) {
      int px = x + sx;
      if (px < 0 || px >= bitmap_->Width()) continue;
      int a = qAlpha(row[sx]);
      if (palette) {
        // On a palette, pixels covered at least about half take the text's index and the others
        // stay, so no in-between colours have to be matched.
        if (a >= 128) bitmap_->SetPixelValue(px, py, v);
      } else if (a > 0) {
        TColor under = bitmap_->PixelColor(px, py);
        // The 127 rounds the division to nearest. Full coverage returns exactly the text colour,
        // and 255 over 0 at alpha 128 gives 128.
        auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
        bitmap_->SetPixelValue(px, py, Rgb32(RGB(mix(GetRValue(fc), GetRValue(under)),
                                                  mix(GetGValue(fc), GetGValue(under)),
                                                  mix(GetBValue(fc), GetBValue(under)))));
      }
    }
  }
  Changed();
}

TColor TCanvas::Pixels(int x, int y) const {
  // -1 marks a missing bitmap or a point outside it; colours of real pixels are not negative.
  if (!bitmap_ || x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) return -1;
  return bitmap_->PixelColor(x, y);
}

void TCanvas::SetPixels(int x, int y, TColor c) {
  if (!bitmap_) return;
  Plot(x, y, bitmap_->ColorToPixelValue(c));
  Changed();
}

// ---- device contexts of windows: a measuring surface only

HDC GetDC(HWND window) {
  // All device contexts share this placeholder, which merely gives the handle an object to point
  // to. ReleaseDC therefore frees the handle and deletes nothing; each GetDC needs its own
  // ReleaseDC.
  static int dummy;
  (void)window;
  return AllocHandle(HandleKind::kDeviceContext, &dummy);
}

int ReleaseDC(HWND window, HDC dc) {
  (void)window;
  if (!LookupHandle(HandleKind::kDeviceContext, dc)) return 0;
  FreeHandle(dc);
  return 1;
}
