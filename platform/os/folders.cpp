// Documents folder after the XDG user-dirs convention.
#include "platform/os/folders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {
// Finds the documents folder by trying sources in order: an absolute path in the environment, the
// user-dirs.dirs file, then Documents under the home folder. The home folder is needed both to
// locate that file and to expand $HOME inside it. An empty string passes "not found" from each
// helper to its caller.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

// Value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents", where
// the value is either absolute or starts with $HOME.
std::string DocumentsFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config != nullptr && config[0] == '/' ? std::string(config) : home + "/.config") +
                           "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs".
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}
}  // namespace

std::string GetDocumentsFolder() {
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env != nullptr && env[0] == '/') return env;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string from_file = DocumentsFromUserDirs(home);
  if (!from_file.empty()) return from_file;
  return home + "/Documents";
}
