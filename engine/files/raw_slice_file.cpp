// Reader of raw slice files.
#include "engine/files/raw_slice_file.h"

#include <sys/stat.h>

#include <cstdio>

int ReadRawSliceFile(const std::string& path, RawSlice& target) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  // A folder opens for reading on Linux but is not a file; treat it as one that cannot be opened.
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return 0;
  }
  // Byte-sized elements, so a record cut short by the end of the file still lands byte for byte.
  for (auto& row : target.Samples) {
    if (std::fread(row, 1, sizeof row, file) != sizeof row) break;
  }
  std::fclose(file);
  return 1;
}
