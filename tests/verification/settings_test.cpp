// The settings folder under the documents folder and the language in "BV.INI".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"
#include "verification/settings.h"

namespace {

// Points the documents folder at a scratch folder for one test.
struct Documents {
  Documents() { setenv("XDG_DOCUMENTS_DIR", dir.File("Docs").c_str(), 1); }
  testsupport::TempDir dir;
  std::string Folder() const { return dir.File("Docs") + "/Melvane/BelmarinVerification/"; }
};

TEST(GetSettingsFolder, CreatesTheFolderWithItsParentsOnlyWhenAsked) {
  Documents docs;
  EXPECT_EQ(GetSettingsFolder(false), docs.Folder());
  EXPECT_FALSE(std::filesystem::exists(docs.Folder()));
  EXPECT_EQ(GetSettingsFolder(true), docs.Folder());
  EXPECT_TRUE(std::filesystem::is_directory(docs.Folder()));
  EXPECT_EQ(GetSettingsFolder(true), docs.Folder());  // an existing folder is fine
}

TEST(GetSettingsFolder, EmptyWhenTheFolderCannotBeMade) {
  Documents docs;
  docs.dir.Write("Docs/Melvane", "a file where the folder should be");
  EXPECT_EQ(GetSettingsFolder(true), "");
}

TEST(ReadLanguageSetting, ValueAsWrittenOrEnglish) {
  const struct {
    const char* content;  // null: no file
    const char* expected;
  } rows[] = {
      {nullptr, "English"},
      {"[SETTINGS]\nLANGUAGE=French\n", "French"},
      {"[settings]\nlanguage=french\n", "french"},  // names ignore case, the value is kept
      {"[SETTINGS]\nLANGUAGE=Klingon\n", "Klingon"},  // no check against the known languages
      {"[SETTINGS]\nLANGUAGE=\n", "English"},
      {"[OTHER]\nLANGUAGE=French\n", "English"},
      {"\x01\x02 not an ini file", "English"},
  };
  for (const auto& r : rows) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/";
    if (r.content) dir.Write("BV.INI", r.content);
    EXPECT_EQ(ReadLanguageSetting(folder), r.expected) << (r.content ? r.content : "(no file)");
  }
}

TEST(WriteLanguageSetting, CreatesOrUpdatesTheFileAndKeepsOtherLines) {
  testsupport::TempDir dir;
  const std::string folder = dir.path() + "/";
  WriteLanguageSetting(folder, "French");
  EXPECT_EQ(testsupport::ReadFile(dir.File("BV.INI")), "[SETTINGS]\nLANGUAGE=French\n");
  EXPECT_EQ(ReadLanguageSetting(folder), "French");
  dir.Write("BV.INI", "; kept\n[SETTINGS]\nLANGUAGE=French\nOTHER=1\n");
  WriteLanguageSetting(folder, "English");
  EXPECT_EQ(testsupport::ReadFile(dir.File("BV.INI")), "; kept\n[SETTINGS]\nLANGUAGE=English\nOTHER=1\n");
  // A folder that does not exist: nothing is written, nothing fails.
  WriteLanguageSetting(dir.File("missing/"), "French");
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
