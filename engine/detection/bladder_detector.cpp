// TBladderDetector: slot bookkeeping, radius conversion and the end-of-scan check.
#include "engine/detection/bladder_detector.h"

#include <cstdlib>
#include <cstring>

#include "engine/conversion/ray_geometry.h"
#include "engine/detection/slice_segmentation.h"

// Keeps the 24 slots of a caller-owned store, passes frames to ProcessSlice and judges the
// finished scan. Detection writes each slot's images and smoothed radii, ConvertRadii derives the
// converted radii from them, and CheckScan fills invalid slots from valid ones. Detecting slot 23
// can rewrite the slice radii of all slots, so radii converted before it would be stale.
SliceSlot SpareSlot;

namespace {

constexpr int LastSlot = MaxNumSlices - 1;
constexpr int FirstHalfEnd = 11;       // slots 1..11 fill from below
constexpr int SecondHalfStart = 12;    // slots 22..12 fill from above
constexpr int MinValidSlots = 8;
constexpr int TooManyInvalidSlots = 12;
constexpr int MaxCentreShiftPercent = 40;

}  // namespace

TBladderDetector::TBladderDetector(SliceStore* store) : Store(store) {
  // Must precede ClearSlots, since zeroing the store afterwards would wipe the image descriptors
  // that it sets.
  std::memset(static_cast<void*>(Store), 0, sizeof(SliceStore));
  ClearSlots();
}

void TBladderDetector::ClearSlots() {
  for (SliceSlot& slot : Store->Slots) {
    slot.ImageDesc = SliceImage{SliceImageWidth, SliceImageHeight, &slot.Image[0][0]};
    slot.LabelDesc = SliceImage{LabelImageWidth, LabelImageHeight, &slot.Label[0][0]};
    std::memset(slot.Image, 0, sizeof(slot.Image));
    std::memset(slot.Label, 0, sizeof(slot.Label));
    std::memset(static_cast<void*>(&slot.Result), 0, sizeof(slot.Result));
  }
}

uint8_t TBladderDetector::DetectPreScan(const SliceFrame* frame) {
  return ProcessSlice(1, 0, frame, Store);
}

uint8_t TBladderDetector::DetectScanSlice(const SliceFrame* frame) {
  // For slot 23 the flag makes a valid detection smooth each ray across all 24 slots, so the other
  // slices have to be detected first.
  return ProcessSlice(0, frame->Header[sfSlot] == LastSlot ? 1 : 0, frame, Store);
}

bool TBladderDetector::ConvertRadii(int slot, uint8_t phantom_correction, float sector_angle,
                                    float factor) {
  SliceResult& result = Store->Slots[slot].Result;
  const float column = static_cast<float>(result.CentreColumn);
  const float row = static_cast<float>(result.CentreRow);
  for (int k = 0; k < NumRays; ++k) {
    RayRecord& ray = result.Rays[k];
    ray.ConvertedRingRadius = ConvertRayRadius(sector_angle, factor, column, row, k, ray.RingRadius);
    ray.ConvertedSliceRadius =
        ConvertRayRadius(sector_angle, factor, column, row, k, ray.SliceRadius);
    // The second pass takes the converted value as its input, so its order after the first
    // matters.
    if (!phantom_correction) {
      ray.ConvertedRingRadius =
          ConvertRayRadius(sector_angle, factor, column, row, k, ray.ConvertedRingRadius);
      ray.ConvertedSliceRadius =
          ConvertRayRadius(sector_angle, factor, column, row, k, ray.ConvertedSliceRadius);
    }
  }
  return true;
}

uint8_t TBladderDetector::CheckScan(uint8_t scan, uint8_t* too_many_invalid) {
  *too_many_invalid = 0;
  uint8_t valid_scan = 1;
  const int slots = scan ? MaxNumSlices : 1;
  int valid = 0;
  int invalid = 0;
  for (int s = 0; s < slots; ++s) {
    if (Store->Slots[s].Result.Valid) {
      ++valid;
    } else {
      ++invalid;
    }
  }
  if (!scan) return 1;

  if (invalid >= TooManyInvalidSlots) *too_many_invalid = 1;
  SliceSlot* const slot = Store->Slots;
  // The two end slots seed the fills below, so both must be valid. Returning here leaves the gaps
  // unfilled.
  if (valid < MinValidSlots || !slot[0].Result.Valid || !slot[LastSlot].Result.Valid) return 0;

  // Each invalid slot takes the whole content of the nearest valid slot towards its end of the
  // scan: slots 1..11 from below, slots 22..12 from above.
  std::memcpy(static_cast<void*>(&SpareSlot), &slot[0], sizeof(SliceSlot));
  // With slots 10 and 14 valid and 11 to 13 invalid, slot 11 takes slot 10, while 13 and 12 take
  // slot 14. The copy includes the valid flag, so a later check counts filled slots as valid.
  for (int s = 1; s <= FirstHalfEnd; ++s) {
    if (slot[s].Result.Valid) {
      std::memcpy(static_cast<void*>(&SpareSlot), &slot[s], sizeof(SliceSlot));
    } else {
      std::memcpy(static_cast<void*>(&slot[s]), &SpareSlot, sizeof(SliceSlot));
    }
  }
  std::memcpy(static_cast<void*>(&SpareSlot), &slot[LastSlot], sizeof(SliceSlot));
  for (int s = LastSlot - 1; s >= SecondHalfStart; --s) {
    if (slot[s].Result.Valid) {
      std::memcpy(static_cast<void*>(&SpareSlot), &slot[s], sizeof(SliceSlot));
    } else {
      std::memcpy(static_cast<void*>(&slot[s]), &SpareSlot, sizeof(SliceSlot));
    }
  }

  // Centre rule: no slot's centre row may lie more than 40 % of a reference centre row away from
  // it. Slot 23 serves only as the compared slot.
  for (int l = 0; l < LastSlot; ++l) {
    // Stored centre rows are never negative, so adding 1 keeps the divisor below at least 1.
    const int c = slot[l].Result.CentreRow + 1;
    for (int m = 0; m < MaxNumSlices; ++m) {
      const int d = slot[m].Result.CentreRow + 1;
      // The division truncates: reference 192 against 270 gives 7800 / 192 = 40 and passes,
      // against 272 it gives 41 and fails the scan.
      if (std::abs(c - d) * 100 / c > MaxCentreShiftPercent) valid_scan = 0;
    }
  }
  return valid_scan;
}
