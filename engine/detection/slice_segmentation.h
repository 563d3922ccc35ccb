// Per-slice detection: filter, scan-convert and segment a slice, trace the bladder outline on 128
// rays from its centre and smooth the radii around the ring and across the slots.
// Everything here runs on the user-interface thread; the static working storage makes the
// functions non-reentrant.
#pragma once

#include <cstdint>

#include "engine/acquisition/slice_frame.h"
#include "engine/detection/slice_store.h"

// Rounded, ring-smoothed radii of the last valid detection of each slot (live frames use slot 0).
// Zero at load and never cleared.
extern int32_t RadiusTable[MaxNumSlices][NumRays];

// Detects the bladder on `frame` into the slot named by its header word 7 (0..23, the caller
// guarantees the range). A repeated slice (copy flag set, slot 1 or more) copies the images and
// result of the slot before it. Does not store the frame itself in the slot. Returns the valid
// flag. `live` does not change the processing.
uint8_t ProcessSlice(uint8_t live, uint8_t last_slot, const SliceFrame* frame, SliceStore* store);

// Traces the outline on `label` (256 x 192, rows of 256 bytes) into `result`, whose radius fields
// it zeroes and whose positions it stores in the 512 x 384 grid. Returns the valid flag.
uint8_t TraceContourRays(const uint8_t* label, SliceResult* result);

// Chooses the bladder's run of rows on the centre columns from `profile` (192 ints, 255 or 0).
// Always writes `top` and `bottom` (95 and 97 when no run is chosen). Returns 1 when the chosen run
// is longer than the minimum extent and the scan was not stopped by a fifth run, else 0.
int FindVerticalExtent(const uint8_t* label, const int32_t* profile, int32_t* top, int32_t* bottom);

// Majority relabelling of `image` (256 x 192) in place with a square window of side `window`;
// the outermost window/2 + 1 rows and columns on each side become `border`.
void RelabelMajority(uint8_t inside, uint8_t outside, uint8_t border, int window, uint8_t* image);

// Rounds and ring-smooths the raw radii of slot `slot` into RadiusTable and its ring and slice
// radii; at the last slot also smooths every ray across the 24 slots into their slice radii.
// `results` are the 24 slots' results in slot order.
void SmoothRadii(uint8_t last_slot, int slot, SliceResult* const* results);

// Smooths `n` values in place with the `k`-tap kernel, treating them as a ring: the centred
// circular convolution divided by the kernel's sum, truncated, for the odd symmetric kernels in
// use. Leaves the values unchanged when n + 2k exceeds 1024 or k is not in 1..n.
void SmoothCircular(const int32_t* kernel, int k, int n, int32_t* values);

// `destination` = `source` filtered with the k-tap kernel and divided by `divisor` (truncating);
// the first and last k/2 values are copies of the source.
void ApplyFir(int k, const int32_t* kernel, int32_t divisor, const int32_t* source, int n,
              int32_t* destination);
