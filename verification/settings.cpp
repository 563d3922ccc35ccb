// Settings folder and "BV.INI".
#include "verification/settings.h"

#include <filesystem>
#include <system_error>

#include "platform/os/folders.h"
#include "platform/vcl/ini_file.h"

std::string SettingsFolder;

namespace {
// The folder keeps its trailing "/", so the path holds two before the name, as the file system
// reads as one.
std::string SettingsFile(const std::string& folder) { return folder + "/BV.INI"; }
}  // namespace

std::string GetSettingsFolder(bool create) {
  std::string path = GetDocumentsFolder();
  if (path.empty()) return "";
  path += path.back() == '/' ? "Melvane/BelmarinVerification/" : "/Melvane/BelmarinVerification/";
  if (create) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
      std::filesystem::create_directories(path, ec);
      if (ec || !std::filesystem::is_directory(path, ec)) return "";
    }
  }
  return path;
}

std::string ReadLanguageSetting(const std::string& folder) {
  TIniFile ini(SettingsFile(folder));
  std::string language = ini.ReadString("SETTINGS", "LANGUAGE", "");
  return language.empty() ? "English" : language;
}

void WriteLanguageSetting(const std::string& folder, const std::string& language) {
  TIniFile ini(SettingsFile(folder));
  // Written and flushed to disk at once; a failure is ignored.
  ini.WriteString("SETTINGS", "LANGUAGE", language);
}
