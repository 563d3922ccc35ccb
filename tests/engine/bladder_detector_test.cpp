// The detector over a SliceStore: slot bookkeeping, the end-of-scan check and radius conversion.
#include "engine/detection/bladder_detector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/conversion/ray_geometry.h"
#include "engine/scan_settings.h"
#include "engine/detection/slice_segmentation.h"
#include "tests/engine/engine_load_state.h"

namespace {

// A store under a detector, each slot marked with its number, centre row 100 and valid; the radius
// table as loaded.
struct Fixture {
  // Declared before the detector so that it is destroyed after it; the detector works on this
  // store through a plain pointer.
  std::unique_ptr<SliceStore> store{new SliceStore};
  std::unique_ptr<TBladderDetector> detector;

  Fixture() {
    enginetest::ClearRadiusTable();
    detector = std::make_unique<TBladderDetector>(store.get());
    for (int s = 0; s < MaxNumSlices; ++s) {
      SliceSlot& slot = store->Slots[s];
      slot.Frame.Header[sfSlot] = s;
      slot.Frame.Samples[5][5] = static_cast<uint16_t>(s);
      std::memset(slot.Image, s, sizeof(slot.Image));
      std::memset(slot.Label, 100 + s, sizeof(slot.Label));
      slot.Result.CentreRow = 100;
      slot.Result.TopRow = s;
      slot.Result.Valid = 1;
      slot.Result.Rays[7].RawRadius = static_cast<float>(s);
    }
  }
  SliceSlot& Slot(int s) { return store->Slots[s]; }
  void Invalidate(std::initializer_list<int> slots) {
    for (int s : slots) Slot(s).Result.Valid = 0;
  }
};

// Compares raw bytes, including the row pointers in the descriptors. A copied slot whose
// descriptors had been redirected to its own images would therefore count as different.
bool SameSlot(const SliceSlot& a, const SliceSlot& b) {
  return std::memcmp(&a, &b, sizeof(SliceSlot)) == 0;
}

TEST(TBladderDetector, ConstructorZeroesTheStoreAndSetsDescriptors) {
  std::unique_ptr<SliceStore> store(new SliceStore);
  // Filling the store with a nonzero pattern first makes the checks below prove that the
  // constructor cleared it, and not that the memory happened to be zero.
  std::memset(static_cast<void*>(store.get()), 0xAB, sizeof(SliceStore));
  TBladderDetector detector(store.get());
  EXPECT_EQ(store->WorkFrame.Header[0], 0);
  for (int s = 0; s < MaxNumSlices; ++s) {
    const SliceSlot& slot = store->Slots[s];
    EXPECT_EQ(slot.ImageDesc.Width, 512);
    EXPECT_EQ(slot.ImageDesc.Height, 384);
    EXPECT_EQ(slot.ImageDesc.Rows, &slot.Image[0][0]);
    EXPECT_EQ(slot.LabelDesc.Width, 256);
    EXPECT_EQ(slot.LabelDesc.Height, 192);
    EXPECT_EQ(slot.LabelDesc.Rows, &slot.Label[0][0]);
    EXPECT_EQ(slot.Frame.Samples[127][511], 0);
    EXPECT_EQ(slot.Image[383][511], 0);
    EXPECT_EQ(slot.Result.Rays[127].Sine, 0.0f);
  }
}

// Clearing must also point the descriptors back at the slot's own images, because a slot filled by
// CheckScan carries those of its source. Frames and the work frame stay.
TEST(TBladderDetector, ClearSlotsKeepsTheFrames) {
  Fixture f;
  f.store->WorkFrame.Header[sfSlot] = 9;
  f.Slot(4).ImageDesc = f.Slot(3).ImageDesc;  // as a copied slot carries
  f.detector->ClearSlots();
  EXPECT_EQ(f.store->WorkFrame.Header[sfSlot], 9);
  for (int s = 0; s < MaxNumSlices; ++s) {
    const SliceSlot& slot = f.Slot(s);
    EXPECT_EQ(slot.Frame.Samples[5][5], s) << s;
    EXPECT_EQ(slot.Image[100][100], 0) << s;
    EXPECT_EQ(slot.Label[100][100], 0) << s;
    EXPECT_EQ(slot.Result.Valid, 0) << s;
    EXPECT_EQ(slot.Result.CentreRow, 0) << s;
    EXPECT_EQ(slot.ImageDesc.Rows, &slot.Image[0][0]) << s;
  }
}

TEST(CheckScan, LiveFrameIsAlwaysValid) {
  Fixture f;
  f.Invalidate({0});
  f.Slot(0).Result.CentreRow = 5;
  // Starts at neither 0 nor 1, so the test shows that CheckScan writes the flag even when it has
  // nothing to check.
  uint8_t too_many = 7;
  EXPECT_EQ(f.detector->CheckScan(0, &too_many), 1);
  EXPECT_EQ(too_many, 0);
}

// Three limits meet here. Slots 0 and 23 must be valid, since a gap there has no valid neighbour
// further out; at least 8 slots must be valid; and too_many is set from 12 invalid slots on. The
// flag is separate from the result: with 12 to 16 invalid slots the scan still passes with the
// flag set.
TEST(CheckScan, CountsAndEnds) {
  struct Case {
    std::vector<int> invalid;
    uint8_t result;
    uint8_t too_many;
    const char* what;
  } cases[] = {
      {{}, 1, 0, "all valid"},
      {{0}, 0, 0, "slot 0 invalid"},
      {{23}, 0, 0, "slot 23 invalid"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 0, "11 invalid"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1, 1, "12 valid and 12 invalid"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1, 1, "8 valid"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0, 1, "7 valid"},
  };
  for (const Case& c : cases) {
    // Each case needs a new store, because a passing CheckScan overwrites the invalid slots with
    // valid copies.
    Fixture f;
    for (int s : c.invalid) f.Slot(s).Result.Valid = 0;
    uint8_t too_many = 7;
    EXPECT_EQ(f.detector->CheckScan(1, &too_many), c.result) << c.what;
    EXPECT_EQ(too_many, c.too_many) << c.what;
  }
}

// Slots 3, 4 and 20 could be filled, but the invalid end slot rejects the scan first. Comparing
// the whole store shows that filling doesn't begin before the scan has been accepted.
TEST(CheckScan, InvalidScanChangesNothing) {
  for (int end : {0, 23}) {
    Fixture f;
    f.Invalidate({end, 3, 4, 20});
    std::unique_ptr<SliceStore> before(new SliceStore);
    std::memcpy(static_cast<void*>(before.get()), f.store.get(), sizeof(SliceStore));
    uint8_t too_many = 0;
    EXPECT_EQ(f.detector->CheckScan(1, &too_many), 0) << end;
    EXPECT_EQ(std::memcmp(before.get(), f.store.get(), sizeof(SliceStore)), 0) << end;
  }
}

// Slots up to 11 are filled from below and those from 12 on from above. The gap 11, 12 crosses the
// middle, so its two slots take different sources: 11 copies slot 10 and 12 copies slot 13.
TEST(CheckScan, GapsTakeTheNearestValidSlotTowardsTheirEnd) {
  Fixture f;
  f.Invalidate({3, 4, 11, 12, 20, 21});
  std::vector<std::unique_ptr<SliceSlot>> before;
  // The copies are made before the check, since afterwards the original contents of the filled
  // slots are gone.
  for (int s = 0; s < MaxNumSlices; ++s) {
    before.emplace_back(new SliceSlot);
    std::memcpy(static_cast<void*>(before.back().get()), &f.Slot(s), sizeof(SliceSlot));
  }
  uint8_t too_many = 0;
  ASSERT_EQ(f.detector->CheckScan(1, &too_many), 1);
  struct Case {
    int slot;
    int copy_of;
  } cases[] = {
      {2, 2}, {3, 2}, {4, 2}, {5, 5},      // first half: from below
      {10, 10}, {11, 10},                  // up to slot 11
      {12, 13}, {13, 13},                  // second half: from above
      {19, 19}, {20, 22}, {21, 22}, {22, 22}, {23, 23},
  };
  for (const Case& c : cases) {
    // The whole slot: frame, images, descriptors and result, valid flag included.
    EXPECT_TRUE(SameSlot(f.Slot(c.slot), *before[c.copy_of])) << c.slot;
  }
  EXPECT_EQ(f.Slot(3).Result.Valid, 1);
  // The descriptor is copied with the rest of the slot, so slot 3 shows the image through slot 2's
  // memory. Code that reads slot 3 through its descriptor depends on slot 2 staying unchanged.
  EXPECT_EQ(f.Slot(3).ImageDesc.Rows, &f.Slot(2).Image[0][0]) << "descriptors of the source slot";
}

// The distance between two centre rows is a percentage of the reference row, with 1 added to each
// row and the fraction cut off; 40 passes and 41 fails. The smaller row gives the larger
// percentage, so a pair can pass seen from one slot and fail seen from the other.
TEST(CheckScan, CentreRule) {
  struct Case {
    int rows;       // centre row of every slot ...
    int slot;       // ... but this one
    int slot_row;
    uint8_t result;
  } cases[] = {
      {100, 7, 141, 1},   // |101 - 142| x 100 / 101 = 40
      {100, 7, 142, 0},   // 4200 / 101 = 41
      {142, 7, 100, 0},   // slot 7 as the reference rejects the others
      {142, 23, 100, 1},  // seen from row 142: 4200 / 143 = 29; slot 23 is never a reference
      {100, 23, 142, 0},  // compared from the reference rows 100: 41
      {100, 5, 61, 0},    // from 101: 39 x 100 / 101 = 38, but from 62: 39 x 100 / 62 = 62
      {100, 5, 72, 1},    // from 73: 28 x 100 / 73 = 38
  };
  for (const Case& c : cases) {
    Fixture f;
    // All slots stay valid here, so the centre rows alone decide the result.
    for (int s = 0; s < MaxNumSlices; ++s) f.Slot(s).Result.CentreRow = c.rows;
    f.Slot(c.slot).Result.CentreRow = c.slot_row;
    uint8_t too_many = 0;
    EXPECT_EQ(f.detector->CheckScan(1, &too_many), c.result)
        << c.rows << " / slot " << c.slot << " " << c.slot_row;
  }
}

// Filling has to come before the centre comparison. Row 300 against 100 would give 200 x 100 / 101
// = 198 and reject the scan, although that row belongs to a slot about to be replaced.
TEST(CheckScan, CentreRuleSeesFilledSlots) {
  Fixture f;
  // Slot 2 has an outlying centre row but is invalid: after filling it holds slot 1's row.
  f.Slot(2).Result.CentreRow = 300;
  f.Invalidate({2});
  uint8_t too_many = 0;
  EXPECT_EQ(f.detector->CheckScan(1, &too_many), 1);
  EXPECT_EQ(f.Slot(2).Result.CentreRow, 100);
}

TEST(ConvertRadii, PhantomCorrectionOffAppliesTheConversionTwice) {
  DepthSetting = 1;
  for (uint8_t correction : {0, 1}) {
    Fixture f;
    SliceResult& result = f.Slot(6).Result;
    result.CentreColumn = 255;
    result.CentreRow = 191;
    for (int k = 0; k < NumRays; ++k) {
      // Ring and slice radii repeat with different periods, 5 and 3, so mixing up the two radii or
      // the rays would show.
      result.Rays[k].RingRadius = 50.0f + static_cast<float>(k % 5);
      result.Rays[k].SliceRadius = 60.0f + static_cast<float>(k % 3);
    }
    const float factor = correction ? 0.45f : 1.0f;
    EXPECT_TRUE(f.detector->ConvertRadii(6, correction, 111.0f, factor));
    for (int k = 0; k < NumRays; ++k) {
      const RayRecord& ray = result.Rays[k];
      auto convert = [&](float radius) {
        // With the correction off, the result of the first pass goes in again as the radius of the
        // second. The test makes the same calls in the same order, so it can ask for exact
        // equality.
        const float once = ConvertRayRadius(111.0f, factor, 255.0f, 191.0f, k, radius);
        return correction ? once : ConvertRayRadius(111.0f, factor, 255.0f, 191.0f, k, once);
      };
      EXPECT_EQ(ray.ConvertedRingRadius, convert(ray.RingRadius)) << k;
      EXPECT_EQ(ray.ConvertedSliceRadius, convert(ray.SliceRadius)) << k;
    }
    // Ray 32 runs sideways: widened by each pass.
    EXPECT_GT(result.Rays[32].ConvertedRingRadius, result.Rays[32].RingRadius + 5.0f);
  }
}

// The copy flag makes the detector take over slot 22 instead of segmenting the frame. Because slot
// 23 ends the scan, the radii of all slots are then smoothed across slots, with slot 0 and slot 23
// as neighbours.
TEST(TBladderDetector, RepeatedLastSliceSmoothsAcrossTheSlots) {
  Fixture f;
  for (int s = 0; s < MaxNumSlices; ++s) {
    // Radii rise by 1 per slot, so a symmetric window away from the ends returns its middle value:
    // slot 10 averages 46..54 and gets 50.
    for (int r = 0; r < NumRays; ++r) RadiusTable[s][r] = 40 + s;
  }
  SliceResult& previous = f.Slot(22).Result;
  previous.CorrectionMark = 1;
  // Equal radii on all rays pass through the smoothing along the ring unchanged, which leaves 70
  // as the expected value for slot 23.
  for (int r = 0; r < NumRays; ++r) previous.Rays[r].RawRadius = 70.0f;
  SliceFrame& frame = f.store->WorkFrame;
  frame.Header[sfSlot] = 23;
  frame.Header[sfCopy] = 1;
  EXPECT_EQ(f.detector->DetectScanSlice(&frame), 1);

  EXPECT_EQ(f.Slot(23).Image[0][0], 22) << "images of slot 22";
  EXPECT_EQ(f.Slot(23).Label[0][0], 100 + 22);
  EXPECT_EQ(f.Slot(23).Result.CorrectionMark, 1);
  EXPECT_EQ(f.Slot(23).Result.TopRow, 22);
  EXPECT_EQ(RadiusTable[23][0], 70);
  EXPECT_EQ(f.Slot(23).Result.Rays[0].RingRadius, 70.0f);
  // Slot 23 is the last: every slot's slice radius is smoothed across the ring of slots.
  EXPECT_EQ(f.Slot(0).Result.Rays[0].SliceRadius, static_cast<float>((
      1 * 60 + 3 * 61 + 6 * 62 + 11 * 70 + 13 * 40 + 11 * 41 + 6 * 42 + 3 * 43 + 1 * 44) / 55));
  EXPECT_EQ(f.Slot(10).Result.Rays[0].SliceRadius, 50.0f);
  EXPECT_EQ(f.Slot(10).Result.Rays[0].RingRadius, 0.0f) << "ring radii only of slot 23";
}

// Before slot 23 there is no smoothing across slots yet: the slice radius of the current slot
// equals its ring radius, and slot 6 is not touched.
TEST(TBladderDetector, RepeatedSliceIsNotTheLastBeforeSlot23) {
  Fixture f;
  for (int r = 0; r < NumRays; ++r) f.Slot(4).Result.Rays[r].RawRadius = 33.0f;
  f.Slot(4).Result.Valid = 1;
  SliceFrame& frame = f.store->WorkFrame;
  frame.Header[sfSlot] = 5;
  frame.Header[sfCopy] = 1;
  EXPECT_EQ(f.detector->DetectScanSlice(&frame), 1);
  EXPECT_EQ(f.Slot(5).Result.Rays[9].RingRadius, 33.0f);
  EXPECT_EQ(f.Slot(5).Result.Rays[9].SliceRadius, 33.0f);
  EXPECT_EQ(f.Slot(6).Result.Rays[9].SliceRadius, 0.0f);

  // An invalid previous slot is copied with its flag and nothing is smoothed.
  f.Slot(5).Result.Valid = 0;
  // A new value tells a copy of slot 5 from the 33 that came from slot 4.
  f.Slot(5).Result.Rays[9].RawRadius = 90.0f;
  frame.Header[sfSlot] = 6;
  // The return value is the copied valid flag, so 0 here means that the slot repeats an invalid
  // one.
  EXPECT_EQ(f.detector->DetectPreScan(&frame), 0);
  EXPECT_EQ(f.Slot(6).Result.Rays[9].RawRadius, 90.0f);
  EXPECT_EQ(RadiusTable[6][9], 0);
}

}  // namespace
