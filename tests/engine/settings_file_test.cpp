// Settings file "OSBM.INI" and file-name cleaning.
#include "engine/files/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/vcl/ini_file.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The setup dialog's initial values.
void WriteInitial(const std::string& folder) {
  // The thirteen values after the folder become twelve keys, because the manual and advanced flags
  // (here 1, 0) share BLADDER_CORRECTION. The trailing numbers are rotation, logging, manual,
  // advanced, residual, JPEG and DICOM; swapping two of them still compiles, so their order needs
  // care.
  WriteSettings(folder, "UNKNOWN", "Ward 3", "0000", "0000", "English", "/home/user/scans", 12, 0,
                1, 0, 1, 1, 0);
}

TEST(WriteSettings, WritesTwelveKeysInOrder) {
  TempDir dir;
  WriteInitial(dir.path());
  // Compares the exact text, so key order, line ends and the absence of spaces around "=" are all
  // part of what is checked.
  EXPECT_EQ(ReadFile(dir.File("OSBM.INI")),
            "[SETTINGS]\n"
            "PATIENT_ID=UNKNOWN\n"
            "HOSPITAL_ID=Ward 3\n"
            "SERIALNR_PC=0000\n"
            "SERIALNR_PROBE=0000\n"
            "LANGUAGE=English\n"
            "SAVE_PATH=/home/user/scans\n"
            "ROTATION_POS=12\n"
            "DATA_LOGGING=0\n"
            "BLADDER_CORRECTION=1\n"
            "RESIDUAL_CALC=1\n"
            "EXPORT_JPEG=1\n"
            "EXPORT_DICOM=0\n");
}

TEST(WriteSettings, WritesTextsUnchangedAndNumbersInDecimal) {
  TempDir dir;
  // Folder with a trailing slash: the name is still appended with "/".
  WriteSettings(dir.path() + "/", "", "Hôpital Nord", "", "PR-77", "german", "", 24, 1, 0, 0, 0, 2,
                255);
  const TIniFile ini(dir.File("OSBM.INI"));
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"PATIENT_ID", ""},              // empty text: key with an empty value
      {"HOSPITAL_ID", "Hôpital Nord"},
      {"SERIALNR_PC", ""},
      {"SERIALNR_PROBE", "PR-77"},
      {"LANGUAGE", "german"},          // as passed
      {"SAVE_PATH", ""},
      {"ROTATION_POS", "24"},
      {"DATA_LOGGING", "1"},
      {"BLADDER_CORRECTION", "0"},
      {"RESIDUAL_CALC", "0"},
      {"EXPORT_JPEG", "2"},            // a flag is its byte in decimal
      {"EXPORT_DICOM", "255"},
  };
  for (const Case& c : cases) {
    // The default differs from every expected value, so a key that was never written cannot pass
    // for one written with an empty text.
    EXPECT_EQ(ini.ReadString("SETTINGS", c.key, "<missing>"), c.value) << c.key;
  }
}

// Two flags are folded into one digit: 0 when manual is zero, otherwise 1 or 2 depending on
// advanced. The pairs (0, 0) and (0, 1) both give 0, so the file cannot tell them apart.
TEST(WriteSettings, BladderCorrectionFollowsManualMeasurementThenAdvanced) {
  struct Case {
    uint8_t manual;
    uint8_t advanced;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "0"},
      {0, 1, "0"},  // advanced without manual measurement counts for nothing
      {1, 0, "1"},  // simple
      {1, 1, "2"},  // advanced
      {3, 9, "2"},  // any non-zero byte is set
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteSettings(dir.path(), "UNKNOWN", "", "", "", "English", "", 12, 0, c.manual, c.advanced, 1,
                  1, 0);
    EXPECT_EQ(TIniFile(dir.File("OSBM.INI")).ReadString("SETTINGS", "BLADDER_CORRECTION", ""),
              c.expected)
        << int(c.manual) << " " << int(c.advanced);
  }
}

TEST(WriteSettings, MissingFolderWritesNothing) {
  TempDir dir;
  WriteInitial(dir.File("no/such/folder"));
  // Checks the topmost missing folder, so even a partly created path would show. The write reports
  // nothing to its caller here; the only sign of failure is that no file appears.
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(WriteSettings, KeepsOtherSectionsAndKeysOfAnExistingFile) {
  TempDir dir;
  dir.Write("OSBM.INI",
            "[PRINTER]\n"
            "NAME=Ward printer\n"
            "\n"
            "[SETTINGS]\n"
            "LANGUAGE=French\n"
            "CUSTOM=kept\n"
            "ROTATION_POS=6\n"
            "\n"
            "[NOTES]\n"
            "LANGUAGE=not this one\n");
  WriteInitial(dir.path());
  // Keys already in the section are replaced where they stand, while absent ones are added at its
  // end in write order, ahead of the blank line. So LANGUAGE and ROTATION_POS keep their places
  // and PATIENT_ID follows them. The LANGUAGE key in [NOTES] shows that a key is looked up only
  // within its own section.
  EXPECT_EQ(ReadFile(dir.File("OSBM.INI")),
            "[PRINTER]\n"
            "NAME=Ward printer\n"
            "\n"
            "[SETTINGS]\n"
            "LANGUAGE=English\n"
            "CUSTOM=kept\n"
            "ROTATION_POS=12\n"
            "PATIENT_ID=UNKNOWN\n"
            "HOSPITAL_ID=Ward 3\n"
            "SERIALNR_PC=0000\n"
            "SERIALNR_PROBE=0000\n"
            "SAVE_PATH=/home/user/scans\n"
            "DATA_LOGGING=0\n"
            "BLADDER_CORRECTION=1\n"
            "RESIDUAL_CALC=1\n"
            "EXPORT_JPEG=1\n"
            "EXPORT_DICOM=0\n"
            "\n"
            "[NOTES]\n"
            "LANGUAGE=not this one\n");
}

// SERIALNR_PC is the third key, so two keys remain in the file and the nine valid values after it
// are lost too. Nothing is rolled back: a failed write can leave a partial section.
TEST(WriteSettings, AFailedKeyEndsTheWrite) {
  TempDir dir;
  // A line break cannot be stored: the write stops there and keeps the keys before it.
  WriteSettings(dir.path(), "UNKNOWN", "Ward 3", "line\nbreak", "0000", "English", "/x", 12, 0, 1,
                0, 1, 1, 0);
  EXPECT_EQ(ReadFile(dir.File("OSBM.INI")),
            "[SETTINGS]\n"
            "PATIENT_ID=UNKNOWN\n"
            "HOSPITAL_ID=Ward 3\n");
}

// Working on single bytes does not damage UTF-8 text, since every byte of a multi-byte character
// is 0x80 or above and the nine characters are all ASCII. Each replaced byte gives one underscore,
// so runs are not merged and the length stays the same.
TEST(CleanFileName, ReplacesTheNineCharactersByteByByte) {
  struct Case {
    // Held as std::string, because a plain C string would end at the zero byte used in the last
    // case.
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"Smith John 1970", "Smith John 1970"},        // nothing to replace
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},  // each of the nine
      {"//::**??", "________"},                       // repeated
      {"Müller/Ærø", "Müller_Ærø"},                   // other bytes, UTF-8 included, stay
      {std::string("a\0/b", 4), std::string("a\0_b", 4)},  // the length is the text's own
  };
  for (const Case& c : cases) {
    const std::string original = c.text;
    EXPECT_EQ(CleanFileName(c.text), c.expected) << c.text;
    EXPECT_EQ(c.text, original);
  }
}

}  // namespace
