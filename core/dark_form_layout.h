// The main window's layout rules as plain functions: the scale of the command column, the font
// fit of its captions, the image row, and the adjustment of a proposed window rectangle.
// FormResize and WMSizing (dark_form_layout.cpp) apply them to the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/vcl_types.h"

// Scale of the command column: height / (design height x 0.9), formed in extended precision and
// kept as a 32-bit float.
float CtrlsScale(int ctrls_height, int design_ctrls_height);
// trunc(h x factor), the product formed in extended precision.
int ScaledHeight(int h, float factor);

// One control that the font fit measures: a skinned panel showing its caption, or a skinned bit
// button with a caption (with or without a glyph).
struct FontFitItem {
  enum Kind { kPanelCaption, kButton, kButtonWithGlyph };
  Kind kind;
  int width;
  int height;
  std::string caption;
};
// Width and height of `text` at font size `size` (points).
using MeasureText = std::function<void(int size, const std::string& text, int* w, int* h)>;

// The largest size, starting at 30 points, at which every item's caption fits; after each
// reduction (x 0.9f, or x 0.8f for a button with a glyph) the scan starts over from the first
// item. Never goes below `floor`: a caption that fits at no size stops the fit there.
int FitCommandFont(const std::vector<FontFitItem>& items, const MeasureText& measure, int floor);

// Widths in the row of plane images: `hori` is half the row rounded down to a multiple of 8,
// `vert` the rest after a gap of 4, and the gap widens to hori - vert when that is positive.
struct ImageRow {
  int hori;
  int gap;
  int vert;  // before the gap is widened, as set; the client alignment then takes the rest
};
ImageRow LayImageRow(int row_width);

// The proposed window rectangle during a resize: at least 1024 x 768 (right - left + 1 and
// bottom - top + 1), right and bottom rounded down to multiples of 16.
void AdjustSizingRect(TRect* r);
