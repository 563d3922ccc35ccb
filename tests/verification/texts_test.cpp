// The text table's lookup in the languages the program knows and in those it does not.
#include <gtest/gtest.h>

#include <string>

#include "verification/texts.h"

namespace {

TEST(LookupTranslation, FindsRowsAndColumnsIgnoringLetterCase) {
  const struct {
    const char* language;
    const char* text;
    const char* expected;
  } rows[] = {
      {"English", "Yes", "Yes"},
      {"French", "Yes", "Oui"},
      {"French", "yes", "Oui"},                                  // key in another letter case
      {"french", "PASSED!", "R\u00e9ussi"},                      // language in another letter case
      {"FRENCH", "Probe Found", "Sonde d\u00e9tect\u00e9 e"},
      {"French", "Verification in progress, please wait...",
       "V\u00e9rification en cours , merci de patienter\u2026"},
      {"French", "Verification in Progress", "Verification in Progress"},  // no row
      {"English", "verify", "Verify"},                           // the table's own letter case
      {"German", "Yes", "Yes"},                                  // no column
      {"French", "", ""},
      {"French", "English", "English"},                          // row 0 is no text row
  };
  for (const auto& r : rows) {
    CurrentLanguage = r.language;
    EXPECT_EQ(LookupTranslation(r.text), r.expected) << r.language << " / " << r.text;
  }
}

TEST(LookupTranslation, EveryKeyHasItsFrenchText) {
  CurrentLanguage = "French";
  for (int r = 1; r <= 17; ++r) {
    EXPECT_EQ(tr(TextTable[r][0]), TextTable[r][1]) << r;
    EXPECT_FALSE(TextTable[r][1].empty()) << r;
  }
  for (int r = 18; r < TextRows; ++r) EXPECT_TRUE(TextTable[r][0].empty()) << r;
}

}  // namespace
