// The library's table of user texts in 13 languages and the language in effect.
//
// Every user-visible text of the library is written in English where it is used and passed through
// TranslateText. Keys and language names are 8-bit texts (UTF-8); translations are UTF-16.
// All functions run on the user-interface thread; nothing here takes a lock.
#pragma once

#include <cstdint>
#include <string>

constexpr int LangRows = 100;     // row 0 language names, rows 1..60 texts, the rest unassigned
constexpr int LangColumns = 13;   // column 0 English, the key column
constexpr int LangTextRows = 61;  // rows 0..60 are assigned when the table is built
constexpr int LangListSlots = 20;

// Every cell, once the table is built: rows 61..99 read "??????". Read-only between InitLangTable
// and FreeLangTable.
extern std::u16string LangTable[LangRows][LangColumns];

// The language in effect: the name exactly as last passed to SelectLanguage when it matched a
// column, else "English".
extern std::string ActiveLanguage;

// The language names for a selection list: Count is 13, Names[0..12] the names of row 0 in column
// order, Names[13..19] empty.
struct Tag_LangList_a {
  int32_t Count;
  std::string Names[LangListSlots];
};

// The cells of rows 0..60 as they are assigned, before TrimLangTable; a null cell is assigned empty.
extern const char16_t* const LangTexts[LangTextRows][LangColumns];

// The text of the row whose English text equals `key` (letter case ignored, key not trimmed), in
// the column of ActiveLanguage; the key itself when no row matches; "Lang-Err" when that is empty.
std::u16string TranslateText(const std::string& key);

// TranslateText as UTF-8, for captions.
std::string TranslateCaption(const std::string& key);

// Makes the named language (letter case ignored, name not trimmed) the language in effect; a name
// that matches no column selects English.
void SelectLanguage(const std::string& name);

// A copy of ActiveLanguage.
std::string GetLanguage();

Tag_LangList_a GetLanguageList();

// Builds the table: assigns rows 0..60, selects English, then normalises every cell. Runs once when
// the library is loaded, before the library's entry routine.
void InitLangTable();

// Releases ActiveLanguage and every cell. Runs once when the library is unloaded.
void FreeLangTable();

// Normalises all cells: an empty cell becomes "??????"; any other loses its trailing U+0020
// characters (and only those).
void TrimLangTable();
