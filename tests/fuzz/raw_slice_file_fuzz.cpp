// Raw slice files of any size and content: the reader takes what the file holds, up to one slice,
// keeps the rest of the target and its header, and never reads past the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/raw_slice_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string TempPath() {
  static std::string path = [] {
    char name[] = "/tmp/raw_slice_fuzz_XXXXXX";
    int fd = mkstemp(name);
    Check(fd >= 0);
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RawSlice target;
  static RawSlice before;
  const std::string path = TempPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr);
  if (size) Check(std::fwrite(data, 1, size, f) == size);
  std::fclose(f);

  // A recognisable target: every byte of the rows and the header set.
  std::memset(&target, 0xA5, sizeof target);
  before = target;
  Check(ReadRawSliceFile(path, target) == 1);
  const size_t slice_bytes = sizeof target.Samples;
  const size_t taken = size < slice_bytes ? size : slice_bytes;
  const uint8_t* rows = &target.Samples[0][0];
  Check(taken == 0 || std::memcmp(rows, data, taken) == 0);
  Check(std::memcmp(rows + taken, &before.Samples[0][0] + taken, slice_bytes - taken) == 0);
  Check(target.PreScan == before.PreScan && target.FirstTime == before.FirstTime &&
        target.LastTime == before.LastTime);
  return 0;
}
