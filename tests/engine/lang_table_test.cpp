// Text table: building, look-up by English key, language selection and the language list.
#include "engine/text/lang_table.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/wide_text.h"

namespace {

// The table as the library has it between load and unload.
class LangTableTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLangTable(); }
  void TearDown() override { FreeLangTable(); }
};

const char* const LanguageNames[LangColumns] = {
    "English", "German",    "French",   "Spanish", "Italian", "Finnish", "Dutch",
    "Chinese (Simplified)", "Chinese (Traditional)", "Japanese", "Norwegian", "Danish", "Swedish"};

std::u16string U(const char* text) { return WideFromText(text); }

TEST_F(LangTableTest, EveryTextRowHasATextInEveryLanguage) {
  for (int row = 1; row < LangTextRows; ++row) {
    for (int other = 1; other < row; ++other) {
      EXPECT_FALSE(SameUpperText(LangTable[row][0], LangTable[other][0])) << row << "/" << other;
    }
    for (int column = 0; column < LangColumns; ++column) {
      const std::u16string& cell = LangTable[row][column];
      EXPECT_FALSE(cell.empty()) << row << "/" << column;
      EXPECT_NE(cell, u"??????") << row << "/" << column;
      EXPECT_NE(cell.back(), u' ') << row << "/" << column;
    }
  }
  for (int row = LangTextRows; row < LangRows; ++row) {
    for (int column = 0; column < LangColumns; ++column) {
      EXPECT_EQ(LangTable[row][column], u"??????") << row << "/" << column;
    }
  }
  for (int column = 0; column < LangColumns; ++column) {
    EXPECT_EQ(LangTable[0][column], U(LanguageNames[column]));
  }
}

TEST_F(LangTableTest, TranslatesByKeyInTheTablesLetterCase) {
  struct Case {
    const char* language;
    const char* key;
    std::u16string expected;
  };
  const Case cases[] = {
      {"English", "MALE", u"Male"},          // the table's letter case, not the key's
      {"English", "FeMale", u"Female"},
      {"German", "MALE", u"Mann"},
      {"German", "YES", u"Ja"},
      {"German", "no", u"Nein"},
      {"French", "ReScan please", u"Re-scannez S.V.P.\u00A0"},  // no-break space kept
      {"Japanese", "Clear / New Patient", u"クリア /\u3000新規患者"},  // ideographic space kept
      {"Japanese", "Serial no. PC", u"Serial no. PC"},          // cell repeating the English text
      {"Italian", "Restart", u"Restart"},
      {"Danish", "restart", u"Genstart"},
      {"Chinese (Traditional)", "Clear / New Patient", u"清除 / 新病患"},
      {"Swedish", "No Scanner found", u"Ingen probe funnen"},
      {"Spanish", "Serial no. PC", u"Nº Serie PC"},
      {"Finnish", "ReScan please", u"Virheellinen mittaus"},
      {"Dutch", "Clear / New Patient", u"Klaar / Nieuwe Patient"},
      {"Norwegian", "Serial no. PC", u"PC Serienummer"},
      {"Chinese (Simplified)", "Restart", u"重新开始"},
  };
  for (const Case& c : cases) {
    SelectLanguage(c.language);
    EXPECT_EQ(TranslateText(c.key), c.expected) << c.language << ": " << c.key;
  }
}

TEST_F(LangTableTest, KeysNotInTheTableComeBackUnchanged) {
  struct Case {
    const char* key;
    std::u16string expected;
  };
  const Case cases[] = {
      {"Male ", u"Male "},  // the key is not trimmed
      {"Belmarin KX - Ultrasound Bladder Scanner", u"Belmarin KX - Ultrasound Bladder Scanner"},
      {"English", u"English"},  // row 0 is not searched
      {"French", u"French"},
      {"Löschen", u"Löschen"},  // a translation is no key
      {"", u"Lang-Err"},        // empty result
      {"??????", u"??????"},    // found in row 61
  };
  for (const char* language : LanguageNames) {
    SelectLanguage(language);
    for (const Case& c : cases) {
      EXPECT_EQ(TranslateText(c.key), c.expected) << language << ": '" << c.key << "'";
    }
  }
}

TEST_F(LangTableTest, SelectLanguageKeepsTheNameAsPassed) {
  struct Case {
    const char* name;
    const char* kept;
    std::u16string male;
  };
  const Case cases[] = {
      {"german", "german", u"Mann"},               // any letter case selects the column
      {"FRENCH", "FRENCH", u"Homme"},
      {"chinese (simplified)", "chinese (simplified)", u"男性"},
      {"", "English", u"Male"},                    // empty name
      {"Klingon", "English", u"Male"},             // no such column
      {"German ", "English", u"Male"},             // the name is not trimmed
      {" German", "English", u"Male"},
  };
  for (const Case& c : cases) {
    SelectLanguage("Danish");
    SelectLanguage(c.name);
    EXPECT_EQ(GetLanguage(), c.kept) << "'" << c.name << "'";
    EXPECT_EQ(TranslateText("Male"), c.male) << "'" << c.name << "'";
  }
}

TEST_F(LangTableTest, StartsInEnglish) {
  EXPECT_EQ(GetLanguage(), "English");
  EXPECT_EQ(TranslateText("Clear / New Patient"), u"Clear / New Patient");
}

TEST_F(LangTableTest, ListsThirteenNamesAndSevenEmptySlots) {
  SelectLanguage("german");  // the list does not depend on the language in effect
  const Tag_LangList_a list = GetLanguageList();
  EXPECT_EQ(list.Count, 13);
  for (int slot = 0; slot < LangListSlots; ++slot) {
    EXPECT_EQ(list.Names[slot], slot < LangColumns ? LanguageNames[slot] : "") << slot;
  }
}

TEST(LangTable, TrimRemovesOnlyTrailingPlainBlanks) {
  struct Case {
    std::u16string cell;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"", u"??????"},                       // empty becomes the placeholder
      {u"Male  ", u"Male"},                   // every trailing U+0020 goes
      {u"   ", u""},                          // blanks only: empty, not the placeholder
      {u"a\u00A0", u"a\u00A0"},               // no-break space stays
      {u"a\u3000", u"a\u3000"},               // ideographic space stays
      {u"a\t", u"a\t"},                       // tab stays
      {u"a \u00A0 ", u"a \u00A0"},            // stops at the first other character
      {u" lead", u" lead"},                   // leading blanks stay
  };
  for (const Case& c : cases) {
    LangTable[5][3] = c.cell;
    TrimLangTable();
    EXPECT_EQ(LangTable[5][3], c.expected) << TextFromWide(c.cell);
  }
  FreeLangTable();
}

TEST(LangTable, FreeReleasesEveryCell) {
  InitLangTable();
  FreeLangTable();
  EXPECT_TRUE(ActiveLanguage.empty());
  for (const auto& row : LangTable) {
    for (const std::u16string& cell : row) {
      EXPECT_TRUE(cell.empty());
      EXPECT_EQ(cell.capacity(), std::u16string().capacity());
    }
  }
}

}  // namespace
