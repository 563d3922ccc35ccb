// Reading layout values as the properties need them.
#include "platform/vcl/layout_value.h"

namespace {

// LayoutEnum compares these names exactly, so letter case counts. The array is passed by reference
// and its length deduced, so a new row needs no other change.
const std::pair<const char*, TColor> kColors[] = {
    {"clBlack", clBlack},       {"clMaroon", clMaroon},   {"clGreen", clGreen},
    {"clOlive", clOlive},       {"clNavy", clNavy},       {"clPurple", clPurple},
    {"clTeal", clTeal},         {"clGray", clGray},       {"clSilver", clSilver},
    {"clRed", clRed},           {"clLime", clLime},       {"clYellow", clYellow},
    {"clBlue", clBlue},         {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
    {"clWhite", clWhite},       {"clNone", clNone},       {"clDefault", clDefault},
    {"clBtnFace", clBtnFace},   {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clBtnText", clBtnText},   {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
    {"clBtnHighlight", clBtnHighlight}, {"clScrollBar", clScrollBar},
    {"clBackground", clBackground}};

}  // namespace

void LayoutValue::Fail(const std::string& what) const {
  throw ELayoutError("line " + std::to_string(line) + ": " + what);
}

int LayoutValue::Int() const { return IntIn(INT32_MIN, INT32_MAX); }

// The range is compared as long long before the cast, so 5000000000 is refused instead of wrapping
// into an int.
int LayoutValue::IntIn(int lo, int hi) const {
  if (kind != kInt) Fail("a number was expected");
  if (number < lo || number > hi)
    Fail("number " + std::to_string(number) + " out of range " + std::to_string(lo) + ".." +
         std::to_string(hi));
  return static_cast<int>(number);
}

// Only the bare lower-case names count; 1, 0 and the quoted "true" are refused.
bool LayoutValue::Bool() const {
  if (kind == kIdent && text == "true") return true;
  if (kind == kIdent && text == "false") return false;
  Fail("true or false was expected");
}

const std::string& LayoutValue::Text() const {
  if (kind != kText) Fail("a text in double quotes was expected");
  return text;
}

const std::string& LayoutValue::Ident() const {
  if (kind != kIdent) Fail("a name was expected");
  return text;
}

// Both the signed and unsigned forms of a 32-bit value are accepted: $80000005 and -2147483643
// give the same bits. A text or list falls through to LayoutEnum, where Ident refuses it.
TColor LayoutValue::Color() const {
  if (kind == kInt) {
    if (number < INT32_MIN || number > UINT32_MAX) Fail("colour out of range");
    return static_cast<TColor>(static_cast<uint32_t>(number));
  }
  return LayoutEnum(*this, kColors);
}

// The reference points into this value and lasts no longer than it does.
const std::vector<std::string>& LayoutValue::List() const {
  if (kind != kList) Fail("a list in brackets was expected");
  return list;
}
