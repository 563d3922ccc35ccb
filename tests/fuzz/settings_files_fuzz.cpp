// The two settings files of any content: "BV.INI" as the verification program reads and writes its
// language, "OSBM.INI" as the setup dialog writes it. A language written reads back; every key of
// the settings writer reads back as written up to the first value a settings line cannot hold, and
// keeps what it held after it; nothing else is lost.
//
// Input: one selector byte (even: BV.INI, odd: OSBM.INI), two length bytes and that much file
// content, then the values to write, each a length byte and its bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/settings_file.h"
#include "platform/vcl/ini_file.h"
#include "verification/settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string Field(const uint8_t* data, size_t size, size_t& at) {
  if (at >= size) return {};
  size_t n = data[at++];
  n = std::min(n, size - at);
  std::string s(reinterpret_cast<const char*>(data + at), n);
  at += n;
  return s;
}

// A settings line holds a value without line breaks.
bool Holdable(const std::string& v) { return v.find_first_of("\r\n") == std::string::npos; }

const char* const kKeys[12] = {"PATIENT_ID",   "HOSPITAL_ID",  "SERIALNR_PC",        "SERIALNR_PROBE",
                               "LANGUAGE",     "SAVE_PATH",    "ROTATION_POS",       "DATA_LOGGING",
                               "BLADDER_CORRECTION", "RESIDUAL_CALC", "EXPORT_JPEG", "EXPORT_DICOM"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char name[] = "/tmp/settings_fuzz_XXXXXX";
    Check(mkdtemp(name) != nullptr);
    return std::string(name);
  }();
  if (size == 0) return 0;
  size_t at = 0;
  const bool verification = data[at++] % 2 == 0;
  size_t length = 0;
  if (at < size) length = data[at++];
  if (at < size) length |= static_cast<size_t>(data[at++]) << 8;
  length = std::min(length, size - at);
  const std::string path = folder + (verification ? "/BV.INI" : "/OSBM.INI");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
  }
  at += length;

  if (verification) {
    const std::string before = TIniFile(path).ReadString("SETTINGS", "LANGUAGE", "");
    const std::string read = ReadLanguageSetting(folder);
    Check(read == (before.empty() ? "English" : before));
    const std::string language = Field(data, size, at);
    WriteLanguageSetting(folder, language);
    const std::string after = ReadLanguageSetting(folder);
    if (Holdable(language) && !Trim(language).empty()) Check(after == Trim(language));
  } else {
    std::vector<std::string> before;
    {
      TIniFile ini(path);
      for (const char* key : kKeys) before.push_back(ini.ReadString("SETTINGS", key, "\x01"));
    }
    std::string texts[6];
    for (std::string& t : texts) t = Field(data, size, at);
    const int32_t rotation = at < size ? static_cast<int8_t>(data[at++]) : 12;
    uint8_t flags[6] = {};
    for (uint8_t& f : flags) f = at < size ? data[at++] % 2 : 0;
    WriteSettings(folder, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], rotation, flags[0],
                  flags[1], flags[2], flags[3], flags[4], flags[5]);
    TIniFile ini(path);
    bool failed = false;
    for (int k = 0; k < 12; ++k) {
      const std::string got = ini.ReadString("SETTINGS", kKeys[k], "\x01");
      if (k < 6 && !Holdable(texts[k])) failed = true;
      if (failed) {
        Check(got == before[k]);
      } else if (k < 6) {
        Check(got == Trim(texts[k]));
      } else {
        Check(!got.empty() && got != "\x01");
      }
    }
  }
  return 0;
}
