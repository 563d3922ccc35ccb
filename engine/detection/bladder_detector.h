// The bladder detector over the main window's SliceStore: per-slice detection into the right slot,
// conversion of the smoothed radii for the volume, and the check of a finished scan with the
// filling of its gaps. User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/acquisition/slice_frame.h"
#include "engine/detection/slice_store.h"

class TImage;

// Scratch slot of CheckScan's gap filling.
extern SliceSlot SpareSlot;

class TBladderDetector {
 public:
  // Zeroes the whole store, then ClearSlots. The store stays the caller's.
  explicit TBladderDetector(SliceStore* store);

  // Points every slot's descriptors at its own images and zeroes its images and result; the work
  // frame and the slots' frames keep their contents.
  void ClearSlots();

  // Detects a live pre-scan frame into the slot named by its word 7; returns the valid flag.
  uint8_t DetectPreScan(const SliceFrame* frame);
  // Detects a scan slice into the slot named by its word 7 (slot 23 is the last of the scan);
  // returns the valid flag.
  uint8_t DetectScanSlice(const SliceFrame* frame);

  // Widens the ring and slice radii of `slot` (0..23) into their converted fields. Without phantom
  // correction each radius passes ConvertRayRadius twice, with it once. Returns true.
  bool ConvertRadii(int slot, uint8_t phantom_correction, float sector_angle, float factor);

  // Checks the first slot (live, `scan` 0) or all 24 slots (`scan` 1). A scan is valid when at
  // least 8 slots, slot 0 and slot 23 among them, are valid and the centre rows agree; its invalid
  // slots are then filled with copies of valid neighbours. `too_many_invalid` is set when 12 or
  // more slots of a scan are invalid. Returns the validity.
  uint8_t CheckScan(uint8_t scan, uint8_t* too_many_invalid);

  // The result top view of the store on `target`'s bitmap (DrawTopView of the slice drawing), with
  // the eight arrow pictures in ArrowIndex order. Defined with the drawing, the stage after this.
  void DrawTopView(TImage* target, TImage* const arrows[8]);

 private:
  SliceStore* Store;
};
