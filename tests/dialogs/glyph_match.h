// The check that a label of a rendered window shows its glyphs, not the boxes of missing ones.
// Needs only the class library and Qt, so that tests of the loaded library use it too.
#pragma once

#include <string>

class TCustomLabel;
class TForm;

namespace dialogtest {

// How closely the label's pixels in the PNG render of `form` match its caption drawn with real
// glyphs, and how closely they match the same caption drawn with the box of a missing glyph for
// every character: overlap of the inked pixels, 0..1.
struct GlyphMatch {
  double real = 0;
  double boxes = 0;
};
GlyphMatch MatchLabelGlyphs(TForm* form, TCustomLabel* label, const std::string& png);

}  // namespace dialogtest
