// Frames of any size and content into the phantom analysis: a frame is stored or refused, the
// measurement of any image gives a valid result, and nothing reads or writes out of bounds.
//
// Input: slot index, stride and row count (two bytes each), then the pixel bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "verification/phantom_analysis.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int Word(const uint8_t* data, size_t size, size_t& at) {
  int v = 0;
  if (at < size) v = data[at++];
  if (at < size) v |= data[at++] << 8;
  return static_cast<int16_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  int index = at < size ? static_cast<int8_t>(data[at++]) : 0;
  int stride = Word(data, size, at);
  int rows = Word(data, size, at);
  std::vector<uint8_t> pixels(data + at, data + size);
  const long need = static_cast<long>(stride) * rows;
  // The caller promises `rows` rows of `stride` bytes; hand over only what the input holds.
  bool fits = stride > 0 && rows > 0 && need <= static_cast<long>(pixels.size());
  if (fits) {
    int stored = StoreScanFrameBits(index, pixels.data(), stride, rows);
    bool allowed = index >= 1 && index <= 24 && stride <= FrameMaxStride && rows <= FrameMaxRows;
    Check(stored == (allowed ? 1 : 0));
  }
  StoreScanFrameBits(index, nullptr, stride, rows);

  // One combined image measured directly: width up to the stride.
  if (fits) {
    PhantomSliceInput input{pixels.data(), stride, stride, rows};
    PhantomSliceResult r = AnalyzePhantomSlice(input);
    Check(r.Ok == 0 || r.Ok == 1);
    Check(r.VolumeClass == vcNone || r.VolumeClass == vcSmall || r.VolumeClass == vcLarge);
  }
  if (index == 24) {
    AnalyzeScan();
    Check(AnalysisDone == 1);
    Check(VerificationPassed == 0 || VerificationPassed == 1);
  }
  return 0;
}
