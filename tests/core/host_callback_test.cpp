// InvokeHostCallback: the host's callback gets the seven arguments unchanged, its exceptions stay
// inside, and the exported scan state follows each image whether or not a callback is set.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/core_state.h"

namespace {

std::vector<std::vector<int32_t>> calls;

void BELMARIN_STDCALL Recording(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                                int32_t g) {
  calls.push_back({a, b, c, d, e, f, g});
}

void BELMARIN_STDCALL Throwing(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  throw std::runtime_error("host fault");
}

TEST(InvokeHostCallback, PassesTheArgumentsInOrder) {
  calls.clear();
  CoreState.HostCallback = Recording;
  InvokeHostCallback(13, 24, ikVertical, 777, vsImage, 0, 310);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<int32_t>{13, 24, ikVertical, 777, vsImage, 0, 310}));
  CoreState.HostCallback = nullptr;
}

TEST(InvokeHostCallback, ScanStateFollowsTheImageWithAnyCallback) {
  const struct {
    int32_t kind;
    int32_t index;
    int32_t state;
  } cases[] = {
      {ikLive, 0, cssPreScan},
      {ikSlice, 1, cssScan},
      {ikHorizontal, 1, cssScan},
      {ikVertical, 7, cssScan},
      {ikSlice, 24, cssScan},
      {ikResult, 0, cssIdle},  // the result ends the scan whatever its index
  };
  for (CoreCallback callback : {CoreCallback(nullptr), CoreCallback(Recording), CoreCallback(Throwing)}) {
    CoreState.HostCallback = callback;
    for (const auto& c : cases) {
      CoreState.CoreScanState = -1;
      EXPECT_NO_THROW(InvokeHostCallback(c.index, 12, c.kind, 1, vsImage, 0, 0));
      EXPECT_EQ(CoreState.CoreScanState, c.state) << c.kind << " " << c.index;
    }
  }
  CoreState.HostCallback = nullptr;
}

}  // namespace
