// Text table operations: build, look-up, language selection.
#include "engine/text/lang_table.h"

#include "engine/text/wide_text.h"

// Initialised before every initialiser and load-time constructor of default priority, so that
// InitLangTable may run from the library's load-time constructor without the table being reset
// afterwards. (constinit would say the same, but no compiler here can constant-initialise a string
// of this standard library in every configuration.)
std::u16string LangTable[LangRows][LangColumns] __attribute__((init_priority(101)));
std::string ActiveLanguage __attribute__((init_priority(101)));

namespace {

constexpr char16_t EmptyCellText[] = u"??????";
constexpr char16_t EmptyResultText[] = u"Lang-Err";

// The column whose row-0 name equals `name` when both are upper-cased, or -1.
int FindLanguageColumn(const std::u16string& name) {
  for (int column = 0; column < LangColumns; ++column) {
    if (SameUpperText(LangTable[0][column], name)) return column;
  }
  return -1;
}

}  // namespace

std::u16string TranslateText(const std::string& key) {
  std::u16string result = WideFromText(key);
  int column = FindLanguageColumn(WideFromText(ActiveLanguage));
  if (column < 0) column = 0;
  // Row 0 holds the language names and is never searched.
  for (int row = 1; row < LangRows; ++row) {
    if (SameUpperText(LangTable[row][0], result)) {
      result = LangTable[row][column];
      break;
    }
  }
  if (result.empty()) result = EmptyResultText;
  return result;
}

std::string TranslateCaption(const std::string& key) { return TextFromWide(TranslateText(key)); }

void SelectLanguage(const std::string& name) {
  if (FindLanguageColumn(WideFromText(name)) >= 0) {
    ActiveLanguage = name;
  } else {
    ActiveLanguage = TextFromWide(LangTable[0][0]);
  }
}

std::string GetLanguage() { return ActiveLanguage; }

Tag_LangList_a GetLanguageList() {
  Tag_LangList_a list{};
  list.Count = LangColumns;
  for (int column = 0; column < LangColumns; ++column) {
    list.Names[column] = TextFromWide(LangTable[0][column]);
  }
  return list;
}

void TrimLangTable() {
  for (auto& row : LangTable) {
    for (std::u16string& cell : row) {
      // The empty test comes first: a cell of blanks only ends up empty, not "??????".
      if (cell.empty()) {
        cell = EmptyCellText;
        continue;
      }
      while (!cell.empty() && cell.back() == u' ') cell.pop_back();
    }
  }
}

void InitLangTable() {
  for (int row = 0; row < LangTextRows; ++row) {
    for (int column = 0; column < LangColumns; ++column) {
      const char16_t* text = LangTexts[row][column];
      LangTable[row][column] = text != nullptr ? text : u"";
    }
  }
  ActiveLanguage = "English";
  TrimLangTable();
}

void FreeLangTable() {
  // Swapping with an empty text gives the memory back; clear() would keep the capacity.
  std::string().swap(ActiveLanguage);
  for (auto& row : LangTable) {
    for (std::u16string& cell : row) std::u16string().swap(cell);
  }
}
