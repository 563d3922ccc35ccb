// UTF-8 / UTF-16 conversion and the upper-case comparison of wide texts.
#include "engine/text/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideFromText, ConvertsAndReplacesBadSequences) {
  struct Case {
    std::string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {"", u""},
      {"Male", u"Male"},
      {"Löschen", u"Löschen"},                         // two-byte sequence
      {"クリア /\xE3\x80\x80", u"クリア /\u3000"},      // three-byte sequences
      {"\xF0\x9F\x98\x80", u"\U0001F600"},             // four bytes: a surrogate pair
      {"a\x80z", u"a\uFFFDz"},                         // continuation byte without a lead
      {"a\xC3", u"a\uFFFD"},                           // truncated at the end
      {"a\xE3\x80z", u"a\uFFFDz"},                     // truncated before an ASCII byte
      {"\xC0\xAF", u"\uFFFD"},                         // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD"},                     // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},                 // above U+10FFFF
      {"\xFF", u"\uFFFD"},                             // never a lead byte
  };
  for (const Case& c : cases) EXPECT_EQ(WideFromText(c.text), c.expected) << c.text;
}

TEST(TextFromWide, ConvertsAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Re-scannez S.V.P.\u00A0", "Re-scannez S.V.P.\xC2\xA0"},
      {u"新規患者", "新規患者"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"a", "\xEF\xBF\xBD" "a"},  // high without low
      {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},               // low alone
  };
  for (const Case& c : cases) EXPECT_EQ(TextFromWide(c.text), c.expected) << c.expected;
}

TEST(SameUpperText, ComparesCharacterByCharacterInUpperCase) {
  struct Case {
    std::u16string a;
    std::u16string b;
    bool same;
  };
  const Case cases[] = {
      {u"Male", u"MALE", true},
      {u"chinese (simplified)", u"Chinese (Simplified)", true},
      {u"löschen", u"LÖSCHEN", true},   // Latin-1 letters
      {u"ødelagt", u"ØDELAGT", true},
      {u"αβγ", u"ΑΒΓ", true},           // Greek
      {u"жизнь", u"ЖИЗНЬ", true},       // Cyrillic
      {u"ａｂ", u"ＡＢ", true},          // full-width Latin
      {u"straße", u"STRASSE", false},   // one character maps to one character only
      {u"Male", u"Male ", false},       // different length
      {u"", u"", true},
      {u"", u"a", false},
      {u"新規", u"新規", true},          // no case at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameUpperText(c.a, c.b), c.same) << TextFromWide(c.a) << " / " << TextFromWide(c.b);
  }
}

}  // namespace
