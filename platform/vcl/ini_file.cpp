// TIniFile: line-preserving INI reader and writer with atomic replacement of the file.
#include "platform/vcl/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// The section name of a header line "[name]", or false when the line is no header.
bool HeaderName(std::string_view line, std::string_view& name) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(text.substr(1, close - 1));
  return true;
}

// The key and value of a line "key=value", or false for comments and lines without "=".
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';' || text.front() == '[') return false;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  key = Trim(text.substr(0, equals));
  value = Trim(text.substr(equals + 1));
  return true;
}

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& file_name) {
  const size_t slash = file_name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file_name.substr(0, slash);
}

}  // namespace

TIniFile::TIniFile(const std::string& file_name) : file_name_(file_name) {
  const int fd = open(file_name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    readable_ = (errno == ENOENT);  // missing: an empty file that the first write creates
    return;
  }
  struct stat info {};
  std::string content;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > MaxFileSize) {
    readable_ = false;
  } else {
    existed_ = true;
    mode_ = info.st_mode & 07777;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        readable_ = false;
        break;
      }
      content.append(buffer, static_cast<size_t>(n));
      if (content.size() > MaxFileSize) {  // grew while being read
        readable_ = false;
        break;
      }
    }
  }
  close(fd);
  if (!readable_) return;

  std::string_view text = content;
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
    byte_order_mark_ = true;
    text.remove_prefix(ByteOrderMark.size());
  }
  const size_t first_end = text.find('\n');
  if (first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r') {
    line_end_ = "\r\n";
  }
  while (!text.empty()) {
    const size_t end = text.find('\n');
    Line line;
    if (end == std::string_view::npos) {
      line.text = std::string(text);
      text = {};
    } else {
      // Only the one CR before the LF belongs to the line end; any other CR is the line's own.
      const size_t cr = end > 0 && text[end - 1] == '\r' ? 1 : 0;
      line.text = std::string(text.substr(0, end - cr));
      line.end = std::string(text.substr(end - cr, cr + 1));
      text.remove_prefix(end + 1);
    }
    lines_.push_back(std::move(line));
  }
}

TIniFile::~TIniFile() = default;

int TIniFile::FindSection(const std::string& section) const {
  const std::string_view wanted = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (HeaderName(lines_[i].text, name) && SameName(name, wanted)) return static_cast<int>(i);
  }
  return -1;
}

int TIniFile::SectionEnd(int header) const {
  size_t i = static_cast<size_t>(header) + 1;
  std::string_view name;
  while (i < lines_.size() && !HeaderName(lines_[i].text, name)) ++i;
  return static_cast<int>(i);
}

int TIniFile::FindKey(int header, const std::string& ident) const {
  const std::string_view wanted = Trim(ident);
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    std::string_view key;
    std::string_view value;
    if (KeyLine(lines_[static_cast<size_t>(i)].text, key, value) && SameName(key, wanted)) return i;
  }
  return -1;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& default_value) const {
  const int header = FindSection(section);
  if (header < 0) return default_value;
  const int line = FindKey(header, ident);
  if (line < 0) return default_value;
  std::string_view key;
  std::string_view value;
  KeyLine(lines_[static_cast<size_t>(line)].text, key, value);
  return std::string(value);
}

bool TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  if (!readable_) return false;
  const std::string_view name = Trim(section);
  const std::string_view key = Trim(ident);
  if (name.empty() || key.empty() || key.front() == ';' || key.front() == '[' ||
      section.find(']') != std::string::npos || ident.find('=') != std::string::npos ||
      HasLineBreak(section) || HasLineBreak(ident) || HasLineBreak(value)) {
    return false;
  }
  std::string text = std::string(key) + "=" + value;
  const int header = FindSection(section);
  if (header < 0) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) Append("");
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "[" + string + "]" here.
    std::string header_line(1, '[');
    header_line.append(name).push_back(']');
    Append(std::move(header_line));
    Append(std::move(text));
  } else if (const int at = FindKey(header, ident); at >= 0) {
    lines_[static_cast<size_t>(at)].text = std::move(text);  // the line keeps its own line end
  } else {
    // After the section's last non-blank line, so that the blank lines before the next section
    // stay where they are.
    int insert = SectionEnd(header);
    while (insert > header + 1 && Trim(lines_[static_cast<size_t>(insert - 1)].text).empty())
      --insert;
    lines_.insert(lines_.begin() + insert, Line{std::move(text), line_end_});
  }
  unwritten_ = true;
  return Store();
}

bool TIniFile::UpdateFile() {
  if (!readable_) return false;
  return !unwritten_ || Store();
}

std::string TIniFile::Render() const {
  std::string content;
  if (byte_order_mark_) content.append(ByteOrderMark);
  for (const Line& line : lines_) {
    content += line.text;
    if (!line.end.empty()) {
      content += line.end;
    } else if (!line.text.empty() && line.text.back() == '\r') {
      // A last line without a line end gets one; after a CR of its own that is CR LF, so that
      // the CR stays the line's when the file is read again.
      content += "\r\n";
    } else {
      content += line_end_;
    }
  }
  return content;
}

void TIniFile::Append(std::string text) { lines_.push_back(Line{std::move(text), line_end_}); }

bool TIniFile::Store() {
  const std::string content = Render();
  // A new file gets the usual permissions less the umask; a replaced one keeps its own.
  const mode_t create_mode = existed_ ? (mode_ & 0777) : 0666;
  std::string temp_name;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_name = file_name_ + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content);
  if (ok && existed_) ok = fchmod(fd, mode_) == 0;
  struct stat info {};
  if (ok && !existed_) {
    ok = fstat(fd, &info) == 0;
    info.st_mode &= 07777;
  }
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = std::rename(temp_name.c_str(), file_name_.c_str()) == 0;
  if (!ok) {
    unlink(temp_name.c_str());
    return false;
  }
  // Make the rename itself durable; a folder that refuses to be synced is no error.
  const int folder = open(FolderOf(file_name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  if (!existed_) {
    existed_ = true;
    mode_ = info.st_mode;
  }
  unwritten_ = false;
  return true;
}
