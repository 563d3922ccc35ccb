// TIniFile: reading, in-place writing, atomic replacement and refusal to damage a file.
#include "platform/vcl/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(TIniFile, CreatesMissingFile) {
  TempDir dir;
  const std::string name = dir.File("NEW.INI");
  {
    TIniFile ini(name);
    EXPECT_TRUE(ini.WriteString("SETTINGS", "A", "1"));
    EXPECT_TRUE(ini.WriteString("SETTINGS", "B", ""));
    EXPECT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(ReadFile(name), "[SETTINGS]\nA=1\nB=\n");
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"NEW.INI"});  // no temporary left
}

TEST(TIniFile, ReplacesInPlaceAndKeepsEverythingElse) {
  TempDir dir;
  dir.Write("OLD.INI",
            "; written by hand\n"
            "[OTHER]\n"
            "KEEP=me\n"
            "\n"
            "[Settings]\n"
            "language = German\n"
            "; a comment inside\n"
            "SAVE_PATH=/data\n"
            "\n"
            "\n"
            "[LAST]\n"
            "LANGUAGE=untouched\n"
            "odd line without equals\n");
  TIniFile ini(dir.File("OLD.INI"));
  EXPECT_TRUE(ini.WriteString("SETTINGS", "LANGUAGE", "French"));  // other letter case
  EXPECT_TRUE(ini.WriteString("SETTINGS", "NEW_KEY", "x"));        // after the last key line
  EXPECT_TRUE(ini.WriteString("ADDED", "K", "v"));                 // new section at the end
  EXPECT_EQ(ReadFile(dir.File("OLD.INI")),
            "; written by hand\n"
            "[OTHER]\n"
            "KEEP=me\n"
            "\n"
            "[Settings]\n"
            "LANGUAGE=French\n"
            "; a comment inside\n"
            "SAVE_PATH=/data\n"
            "NEW_KEY=x\n"
            "\n"
            "\n"
            "[LAST]\n"
            "LANGUAGE=untouched\n"
            "odd line without equals\n"
            "\n"
            "[ADDED]\n"
            "K=v\n");
}

TEST(TIniFile, ReadsValues) {
  TempDir dir;
  dir.Write("READ.INI",
            "[SETTINGS]\n"
            "LANGUAGE =  French  \n"
            ";HIDDEN=comment\n"
            "PATH=a=b\n"
            "TWICE=first\n"
            "TWICE=second\n"
            "EMPTY=\n"
            "[SETTINGS]\n"
            "LATER=ignored\n"
            "[OTHER]\n"
            "ONLY_HERE=1\n");
  const TIniFile ini(dir.File("READ.INI"));
  struct Case {
    const char* section;
    const char* ident;
    const char* expected;
  };
  const Case cases[] = {
      {"SETTINGS", "LANGUAGE", "French"},  // blanks around key and value removed
      {"settings", "language", "French"},  // letter case of names ignored
      {"SETTINGS", "HIDDEN", "dflt"},      // a comment is no key
      {"SETTINGS", "PATH", "a=b"},         // only the first "=" separates
      {"SETTINGS", "TWICE", "first"},      // first of repeated keys
      {"SETTINGS", "EMPTY", ""},           // empty value, not the default
      {"SETTINGS", "LATER", "dflt"},       // only the first of repeated sections
      {"SETTINGS", "ONLY_HERE", "dflt"},   // key of another section
      {"MISSING", "LANGUAGE", "dflt"},     // no such section
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.ident, "dflt"), c.expected) << c.section << " " << c.ident;
  }
  EXPECT_EQ(TIniFile(dir.File("NONE.INI")).ReadString("SETTINGS", "LANGUAGE", "English"),
            "English");
}

TEST(TIniFile, ValuesRoundTripAsUtf8) {
  TempDir dir;
  const std::string value = "Löschen / 新規患者 \xE3\x80\x80 N° de série";
  {
    TIniFile ini(dir.File("U.INI"));
    EXPECT_TRUE(ini.WriteString("SETTINGS", "TEXT", value));
    EXPECT_EQ(ini.ReadString("SETTINGS", "TEXT", ""), value);
  }
  EXPECT_EQ(TIniFile(dir.File("U.INI")).ReadString("SETTINGS", "TEXT", ""), value);
}

TEST(TIniFile, KeepsLineEndsAndByteOrderMark) {
  TempDir dir;
  dir.Write("CRLF.INI", "\xEF\xBB\xBF[SETTINGS]\r\nA=1\r\n[X]\r\nB=2");  // no final line end
  TIniFile ini(dir.File("CRLF.INI"));
  EXPECT_EQ(ini.ReadString("SETTINGS", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("X", "B", ""), "2");
  EXPECT_TRUE(ini.WriteString("SETTINGS", "A", "3"));
  EXPECT_EQ(ReadFile(dir.File("CRLF.INI")), "\xEF\xBB\xBF[SETTINGS]\r\nA=3\r\n[X]\r\nB=2\r\n");
}

TEST(TIniFile, NamesMatchWithoutBlanksAndOtherLinesStayByteForByte) {
  struct Case {
    const char* before;
    const char* section;
    const char* ident;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      // Blanks around a new section's name: it reads back, and the next write finds it.
      {"[a]\nk=1\n", " b", "k", "v", "[a]\nk=1\n\n[b]\nk=v\n"},
      // Blanks around a key's name: the key's own line is written, no second one added.
      {"[a]\nk=1\n", "a", " k\t", "v", "[a]\nk=v\n"},
      // Blanks inside the file's header match a name given without them.
      {"[ b ]\nk=1\n", "b", "k", "2", "[ b ]\nk=2\n"},
      // A CR of its own before the CR LF stays with the line it ends ("v" CR reads as before).
      {"[a]\nx=1\nk=v\r\r\n", "a", "x", "2", "[a]\nx=2\nk=v\r\r\n"},
      // Mixed line ends: every line keeps its own, the written one too.
      {"[a]\r\nx=1\nk=v\r\n", "a", "k", "w", "[a]\r\nx=1\nk=w\r\n"},
      // A lone CR inside a line belongs to the line.
      {"[a]\nc=1\r2\nk=v\n", "a", "k", "w", "[a]\nc=1\r2\nk=w\n"},
      // A last line without a line end that ends in CR: the line end it gets keeps the CR its own.
      {"[a]\nk=v\r\r", "x", "n", "1", "[a]\nk=v\r\r\r\n\n[x]\nn=1\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.File("R.INI");
    dir.Write("R.INI", c.before);
    {
      TIniFile ini(name);
      // The same write twice through one object, then once through a new one: one result.
      for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ini.WriteString(c.section, c.ident, c.value));
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "dflt"), c.value) << c.before;
        EXPECT_EQ(ReadFile(name), c.after) << c.before;
      }
    }
    TIniFile again(name);
    EXPECT_TRUE(again.WriteString(c.section, c.ident, c.value));
    EXPECT_EQ(ReadFile(name), c.after) << c.before;
    EXPECT_EQ(again.ReadString(c.section, c.ident, "dflt"), c.value) << c.before;
  }
}

TEST(TIniFile, FailsWithoutFolderAndCatchesUpWithUpdateFile) {
  TempDir dir;
  const std::string folder = dir.File("later");
  TIniFile ini(folder + "/S.INI");
  EXPECT_FALSE(ini.WriteString("SETTINGS", "A", "1"));
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(FolderEntries(dir.path()).empty());

  std::filesystem::create_directory(folder);
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(folder + "/S.INI"), "[SETTINGS]\nA=1\n");
}

TEST(TIniFile, NeverReplacesAFileItCouldNotRead) {
  TempDir dir;
  // A folder in the file's place.
  std::filesystem::create_directory(dir.File("DIR.INI"));
  TIniFile folder_ini(dir.File("DIR.INI"));
  EXPECT_EQ(folder_ini.ReadString("SETTINGS", "A", "dflt"), "dflt");
  EXPECT_FALSE(folder_ini.WriteString("SETTINGS", "A", "1"));
  EXPECT_FALSE(folder_ini.UpdateFile());
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("DIR.INI")));

  // A file too large to be a settings file.
  const std::string big = "[SETTINGS]\nA=1\n" + std::string(TIniFile::MaxFileSize, ';') + "\n";
  dir.Write("BIG.INI", big);
  TIniFile big_ini(dir.File("BIG.INI"));
  EXPECT_EQ(big_ini.ReadString("SETTINGS", "A", "dflt"), "dflt");
  EXPECT_FALSE(big_ini.WriteString("SETTINGS", "A", "2"));
  EXPECT_EQ(ReadFile(dir.File("BIG.INI")), big);
  EXPECT_EQ(FolderEntries(dir.path()).size(), 2u);  // no temporary left
}

TEST(TIniFile, RefusesLinesThatWouldNotReadBack) {
  TempDir dir;
  const std::string before = "[SETTINGS]\nA=1\n";
  dir.Write("S.INI", before);
  TIniFile ini(dir.File("S.INI"));
  struct Case {
    const char* section;
    const char* ident;
    const char* value;
  };
  const Case cases[] = {
      {"", "A", "1"},                   // empty section
      {"  ", "A", "1"},                 // blank section
      {"SETTINGS", "", "1"},            // empty key
      {"SETTINGS", "A=B", "1"},         // "=" would split the key
      {"SETTINGS", ";A", "1"},          // would read as a comment
      {"SETTINGS", "[A", "1"},          // would read as a header
      {"SET]TINGS", "A", "1"},          // "]" would cut the section name
      {"SETTINGS", "A", "1\n[X]\nB=2"},  // a line break would add lines
      {"SETTINGS", "A", "1\r"},         // also a lone carriage return
      {"SET\nTINGS", "A", "1"},         // line break in the section
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ini.WriteString(c.section, c.ident, c.value)) << c.section << " " << c.ident;
  }
  EXPECT_TRUE(ini.UpdateFile());  // nothing was accepted, so nothing is pending
  EXPECT_EQ(ReadFile(dir.File("S.INI")), before);
}

TEST(TIniFile, KeepsPermissionBitsOfAReplacedFile) {
  TempDir dir;
  dir.Write("P.INI", "[SETTINGS]\n");
  ASSERT_EQ(chmod(dir.File("P.INI").c_str(), 0640), 0);
  TIniFile ini(dir.File("P.INI"));
  EXPECT_TRUE(ini.WriteString("SETTINGS", "A", "1"));
  struct stat info {};
  ASSERT_EQ(stat(dir.File("P.INI").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
