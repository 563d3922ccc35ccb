// One property value of a form layout file: a number, a quoted text, a name (an enumeration
// value, true/false, a handler or component name) or a bracketed list of texts or names.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/vcl_types.h"

// The largest position, size or font height (either sign) a layout may give; a layout with more is
// refused when it loads.
constexpr int kLayoutMaxExtent = 100000;

struct BELMARIN_API LayoutValue {
  enum Kind { kInt, kText, kIdent, kList };
  Kind kind = kInt;
  long long number = 0;
  std::string text;               // kText, kIdent
  std::vector<std::string> list;  // kList: texts or names
  int line = 0;                   // line in the layout file, for messages

  // The value as each kind of property reads it; each throws ELayoutError on a mismatch.
  int Int() const;  // any int
  int IntIn(int lo, int hi) const;
  // A position, size or font height: at most kLayoutMaxExtent either way.
  int Extent() const { return IntIn(-kLayoutMaxExtent, kLayoutMaxExtent); }
  bool Bool() const;
  const std::string& Text() const;
  const std::string& Ident() const;
  // A number (32 bits, 0x00BBGGRR or a system colour) or a colour name (clBlack, clBtnFace, ...).
  TColor Color() const;
  // Set of names, e.g. [biSystemMenu, biMinimize] or [fsBold].
  const std::vector<std::string>& List() const;
  [[noreturn]] void Fail(const std::string& what) const;
};

// Maps `name` through a table of {name, value}; throws ELayoutError naming the value otherwise.
template <typename E, size_t N>
E LayoutEnum(const LayoutValue& v, const std::pair<const char*, E> (&table)[N]) {
  const std::string& id = v.Ident();
  for (const auto& row : table)
    if (id == row.first) return row.second;
  v.Fail("unknown value " + id);
}
