// The verification program's texts: a small table of English keys and French translations, the
// language in effect, and the lookup that every user text of the window passes through.
// User-interface thread only.
#pragma once

#include <string>

constexpr int TextRows = 51;
constexpr int TextColumns = 10;

// Row 0 names the language of each column ("English", "French", the rest empty); rows 1 to 17
// hold one text each, English in column 0 and French in column 1. Empty cells are "". UTF-8.
extern const std::string TextTable[TextRows][TextColumns];

// The language in effect: empty until the main window is built, then the settings file's value,
// later the language selector's text.
extern std::string CurrentLanguage;

// The text of `text`'s row in the column of CurrentLanguage, both matched in upper case; `text`
// unchanged when no column or no row matches. A matching row's cell is returned even when empty.
std::string LookupTranslation(const std::string& text);
inline std::string tr(const std::string& text) { return LookupTranslation(text); }
