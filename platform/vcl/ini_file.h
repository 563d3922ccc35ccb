// TIniFile: a settings file of [SECTION] headers and key=value lines, read and written in UTF-8.
//
// The file is read once when the object is created. Every WriteString goes to the file at once:
// the whole new content is written beside the file, flushed to disk and renamed over it, so the
// file on disk is always either the old or the new content, never a truncated one. Section and key
// names are matched without regard to ASCII letter case and without the blanks around them, both
// in the file and in the names a caller gives. Lines the object does not change (other sections,
// other keys, comments, blank lines) are written back byte for byte as they were read, each with
// its own line end; new lines take the line end of the file's first line (a file with CR LF line
// ends keeps them), a last line without a line end gets one, and a leading byte-order mark is kept.
//
// One object belongs to one thread at a time; it takes no lock. Calls block on the file system.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/os/platform_api.h"

class BELMARIN_API TIniFile {
 public:
  // Reads `file_name` when it exists. A missing file is an empty one and is created by the first
  // write. A file that exists but cannot be read (not a regular file, unreadable, larger than
  // MaxFileSize) makes every read give its default and every write fail, so that the file is never
  // replaced by content that lost its other sections.
  explicit TIniFile(const std::string& file_name);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  static constexpr size_t MaxFileSize = 1 << 20;

  const std::string& FileName() const { return file_name_; }

  // The value of `ident` in `section` with the blanks around it removed; `default_value` when the
  // file, the section or the key is missing. The first of repeated sections or keys counts.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& default_value) const;

  // Sets `ident` in `section` to `value` and writes the file. An existing key keeps its line; a new
  // key goes after the last non-blank line of its section; a new section is added at the end of
  // the file. New headers and key lines carry the names without the blanks around them. Returns
  // false, leaving the file as it was, when the file cannot be written (missing folder, no
  // permission, unreadable existing file) or when the line would not read back as this key: an
  // empty name, a key that holds "=" or starts with ";" or "[", a section that holds "]", or a line
  // break in any of the three.
  bool WriteString(const std::string& section, const std::string& ident, const std::string& value);

  // Writes what an earlier failed WriteString left unwritten. True when the file holds every value
  // written through this object.
  bool UpdateFile();

 private:
  // Index of the header line of `section`, or -1.
  int FindSection(const std::string& section) const;
  // Index of the line of `ident` in the section whose header is at `header`, or -1.
  int FindKey(int header, const std::string& ident) const;
  // Index of the first line after the section whose header is at `header`.
  int SectionEnd(int header) const;
  // Adds a line at the end of the file.
  void Append(std::string text);
  std::string Render() const;
  bool Store();

  // One line of the file: its text and the line end it had ("\n", "\r\n" or none at the end).
  struct Line {
    std::string text;
    std::string end;
  };

  std::string file_name_;
  std::vector<Line> lines_;
  std::string line_end_ = "\n";
  bool byte_order_mark_ = false;
  bool readable_ = true;       // false: the existing file could not be read; never write it
  bool unwritten_ = false;     // a change is not yet in the file
  bool existed_ = false;       // the file existed when read; keep its permission bits
  mode_t mode_ = 0;
};
