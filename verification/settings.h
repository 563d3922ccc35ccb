// The verification program's settings folder and its settings file "BV.INI", which holds the
// language chosen in the window (section "SETTINGS", key "LANGUAGE").
#pragma once

#include <string>

// The settings folder set at construction of the main window, ending in "/"; empty when it could
// not be found or made.
extern std::string SettingsFolder;

// The user's documents folder followed by "Melvane/BelmarinVerification/"; with `create` the folder
// and its missing parents are made. Empty when there is no documents folder or the folder cannot
// be made. Blocks on the file system.
std::string GetSettingsFolder(bool create);

// The language that "BV.INI" in `folder` names, as written; "English" when the file, the key or
// its value is missing or the file cannot be read.
std::string ReadLanguageSetting(const std::string& folder);

// Writes `language` to "BV.INI" in `folder` and flushes it to disk. Failures are ignored.
void WriteLanguageSetting(const std::string& folder, const std::string& language);
