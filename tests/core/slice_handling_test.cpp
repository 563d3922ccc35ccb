// The slice handler's plain steps: notice checks, phantom factor, progress and the arguments of
// each host callback.
#include "core/slice_handling.h"

#include <gtest/gtest.h>

#include "core/core_state.h"
#include "engine/scan_settings.h"

namespace {

TEST(NoticeSlot, DropsForeignNoticesAndSlotsOutOfRange) {
  const struct {
    int32_t wparam, lparam;
    int slot;
  } rows[] = {
      {0, 0, 0},
      {0, 23, 23},
      {0, 24, -1},                                   // one past the last slot
      {1, 5, -1},                                    // not a slice notice
      {0, static_cast<int32_t>(0x80000005u), 5},     // bit 31 is not part of the slot
      {0, static_cast<int32_t>(0xFFFFFFFFu), -1},
      {0, 0x7FFFFFFF, -1},
  };
  for (const auto& r : rows) EXPECT_EQ(NoticeSlot(r.wparam, r.lparam), r.slot) << r.wparam << " " << r.lparam;
}

TEST(PhantomFactor, FollowsDepthOnlyWithPhantomCorrection) {
  const struct {
    uint8_t correction;
    int depth;
    float factor;
  } rows[] = {
      {0, 0, 1.0f}, {0, 1, 1.0f}, {0, 2, 1.0f},
      {1, 0, 0.1f}, {1, 1, 0.45f}, {1, 2, 1.1f},
  };
  for (const auto& r : rows) {
    PhantomCorrection = r.correction;
    DepthSetting = r.depth;
    EXPECT_EQ(PhantomFactor(), r.factor) << int(r.correction) << " " << r.depth;
  }
}

TEST(ScanProgress, RunsFromZeroToHundredOverTheSlots) {
  const int rows[][2] = {{0, 0}, {1, 4}, {12, 52}, {22, 95}, {23, 100}};
  for (const auto& r : rows) EXPECT_EQ(ScanProgress(r[0]), r[1]) << r[0];
}

TEST(HostImageOf, IndexFollowsKindSlotAndPositions) {
  const struct {
    int32_t kind;
    int slot, positions;
    int32_t index;
  } rows[] = {
      {ikLive, 0, 12, 0},
      {ikSlice, 0, 24, 1},
      {ikSlice, 23, 6, 24},       // every slot is delivered, whatever the positions
      {ikHorizontal, 0, 6, 1},
      {ikVertical, 12, 6, 4},     // 12 / (24 / 6) + 1
      {ikVertical, 12, 12, 7},
      {ikVertical, 12, 24, 13},
      {ikResult, 0, 12, 0},
  };
  for (const auto& r : rows) {
    const HostImage h = HostImageOf(r.kind, r.slot, r.positions, 1, 300);
    EXPECT_EQ(h.Index, r.index) << r.kind << " " << r.slot << " " << r.positions;
    EXPECT_EQ(h.Kind, r.kind);
    if (r.kind != ikResult) {
      EXPECT_EQ(h.Status, vsImage);
      EXPECT_EQ(h.Volume, 0);
    }
  }
}

TEST(HostImageOf, ResultStatusFromValidityAndThreshold) {
  const struct {
    uint8_t valid;
    int32_t volume;
    int32_t status;
  } rows[] = {
      {0, 0, vsInvalid},
      {0, 250, vsInvalid},         // no valid reading, whatever the volume
      {1, 0, vsBelowThreshold},    // invalid detection reported as a reading of 0
      {1, 4, vsBelowThreshold},    // a 4.9 ml scan truncates to 4
      {1, 5, vsValid},             // at the threshold
      {1, 300, vsValid},
  };
  for (const auto& r : rows) {
    const HostImage h = HostImageOf(ikResult, 0, 24, r.valid, r.volume);
    EXPECT_EQ(h.Status, r.status) << int(r.valid) << " " << r.volume;
    EXPECT_EQ(h.Volume, r.volume);
  }
}

}  // namespace
