// Slice handling of the main window: the steps that take one slice notice from the engine's
// queue through detection to the images for the host, as plain functions over a SliceStore and
// its detector. TDarkForm's WMSliceReady (slice_handling.cpp) strings them together with the
// drawing and the host callbacks. User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/detection/bladder_detector.h"
#include "engine/detection/slice_store.h"

class TBitmap;

// 1 while the window holds the images of a scan: set at slot 0 of a scan, cleared by the next
// live frame or by a notice in ssReset.
extern uint8_t ScanImagesPresent;
// The one bitmap that carries every image to the host; made at the first SendImagesToHost.
extern TBitmap* CallbackBitmap;

// 1.0 without phantom correction, else 0.1, 0.45 or 1.1 for 10, 16 or 23 cm.
float PhantomFactor();

// The slot of a notice {WParam, LParam}, or -1 when the notice is to be dropped (WParam not 0, or
// a slot of 24 or more once bit 31 is cleared).
int NoticeSlot(int32_t WParam, int32_t LParam);

// Copies the acquisition frame of `slot` into the store's work frame and from there, whatever the
// copy gave, into the slot's own frame. Returns CopySliceFrame's result (0: nothing to process).
int TakeSliceFrame(SliceStore* store, int slot);

// Detection of the work frame as a live frame or as a scan slice (the last slot smooths across
// all slots), then the radius conversion of `slot` with the phantom correction in effect.
void DetectLiveFrame(TBladderDetector* detector, SliceStore* store, int slot);
void DetectScanSlot(TBladderDetector* detector, SliceStore* store, int slot);

// End of a scan: CheckScan of all 24 slots (filling invalid slots from their neighbours), then
// the correction marks of every slot cleared. Returns the validity.
uint8_t CheckFinishedScan(TBladderDetector* detector, SliceStore* store);
// The volume of the 24 slots in ml (SumSliceVolume with PixelSize over slots 0..23).
float ScanVolume(const SliceStore* store);

// Progress of a scan after `slot`: slot x 100 / 23 (0 ... 100).
int ScanProgress(int slot);

// One callback to the host: its index, kind, volume status and volume.
struct HostImage {
  int32_t Index;
  int32_t Kind;
  int32_t Status;
  int32_t Volume;
};
// The callback arguments of an image of `kind` for `slot` with `positions` rotation positions,
// the volume state given.
HostImage HostImageOf(int32_t kind, int slot, int positions, uint8_t volume_valid, int32_t current_volume);
