// INI files of any content, then a sequence of writes. After every write: a write that succeeded
// reads back through a fresh object, every other section and key reads as before, and a write that
// failed left the file byte for byte as it was (the file is never left truncated or half written).
//
// Input: two length bytes and that much initial file content, then writes of three fields
// (section, key, value), each a length byte and its bytes.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/ini_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::string kMissing = "\x01missing\x01";

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return Lower(Trim(a)) == Lower(Trim(b)); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using Pair = std::pair<std::string, std::string>;

// Every section and key name the content could hold, as a reader might see it.
void CollectPairs(const std::string& content, std::vector<Pair>& pairs) {
  std::string section;
  size_t at = 0;
  while (at <= content.size()) {
    size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    std::string t = Trim(line);
    if (!t.empty() && t[0] == '[') {
      size_t close = t.find(']');
      section = t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
      size_t eq = line.find('=');
      if (eq != std::string::npos) pairs.emplace_back(section, line.substr(0, eq));
    }
    at = end + 1;
  }
}

std::vector<std::string> ReadAll(const std::string& path, const std::vector<Pair>& pairs) {
  TIniFile ini(path);
  std::vector<std::string> values;
  for (const Pair& p : pairs) values.push_back(ini.ReadString(p.first, p.second, kMissing));
  return values;
}

std::string Field(const uint8_t* data, size_t size, size_t& at) {
  if (at >= size) return {};
  size_t n = data[at++];
  n = std::min(n, size - at);
  std::string s(reinterpret_cast<const char*>(data + at), n);
  at += n;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/ini_fuzz_XXXXXX";
    int fd = mkstemp(name);
    Check(fd >= 0);
    close(fd);
    return std::string(name) + ".ini";
  }();
  size_t at = 0;
  size_t initial = 0;
  if (at < size) initial = data[at++];
  if (at < size) initial |= static_cast<size_t>(data[at++]) << 8;
  initial = std::min(initial, size - at);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(initial));
  }
  at += initial;

  std::vector<Pair> pairs;
  CollectPairs(ReadFile(path), pairs);
  TIniFile writer(path);
  for (int writes = 0; at < size && writes < 16; ++writes) {
    std::string section = Field(data, size, at);
    std::string key = Field(data, size, at);
    std::string value = Field(data, size, at);
    const std::string before_bytes = ReadFile(path);
    const std::vector<std::string> before = ReadAll(path, pairs);
    bool written = writer.WriteString(section, key, value);
    const std::string after_bytes = ReadFile(path);
    if (!written) {
      Check(after_bytes == before_bytes);
      continue;
    }
    pairs.emplace_back(section, key);
    const std::vector<std::string> after = ReadAll(path, pairs);
    for (size_t i = 0; i + 1 < pairs.size(); ++i) {
      if (SameName(pairs[i].first, section) && SameName(pairs[i].second, key)) continue;
      Check(after[i] == before[i]);
    }
    Check(after.back() == Trim(value));
  }
  unlink(path.c_str());
  return 0;
}
