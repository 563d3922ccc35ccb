// UTF-8 / UTF-16 conversion and upper-case comparison.
#include "engine/text/wide_text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one character of `text` at `pos` and advances `pos` past it.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;  // continuation byte without a lead, or a lead byte no encoder produces
    return Replacement;
  }
  size_t next = pos + 1;
  for (int i = 0; i < extra; ++i, ++next) {
    if (next >= text.size() || !IsContinuation(static_cast<unsigned char>(text[next]))) {
      pos = next;  // truncated sequence: replace what was read, resume at the offending byte
      return Replacement;
    }
    value = (value << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
  }
  pos = next;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return Replacement;
  }
  return value;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Decodes one character of `text` at `pos` and advances `pos` past it.
char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
  const char16_t unit = text[pos++];
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
      const char16_t low = text[pos++];
      return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
    }
    return Replacement;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return Replacement;
  return unit;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The C library's UTF-8 locale carries the Unicode case tables whatever locale the process runs
// in; it is built into the C library, so it is always there. Made once and kept for the process.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::u16string WideFromText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf16(out, DecodeUtf8(text, pos));
  return out;
}

std::string TextFromWide(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf8(out, DecodeUtf16(text, pos));
  return out;
}

char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  if (c < 0x80) return c;
  const locale_t locale = UnicodeCaseLocale();
  if (locale == static_cast<locale_t>(0)) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

bool SameUpperText(std::u16string_view a, std::u16string_view b) {
  size_t pa = 0;
  size_t pb = 0;
  while (pa < a.size() && pb < b.size()) {
    if (UpperChar(DecodeUtf16(a, pa)) != UpperChar(DecodeUtf16(b, pb))) return false;
  }
  return pa == a.size() && pb == b.size();
}
