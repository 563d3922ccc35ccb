// Vector acquisition: 128 echo vectors make a slice, which is widened into a SliceFrame, stored
// in its slots of the AcquisitionStore and noticed in the SliceQueue.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/acquisition/slice_frame.h"

// Acquisition state, one static instance. Written by the reader thread unless said otherwise.
extern std::atomic<bool> AcquisitionOn;     // vectors are accepted only while on; UI thread writes
extern int32_t ExpectedVectorCnt;           // -1 until the first vector is accepted
extern bool LastVectorMode;                 // mode of the previous accepted vector (true: live)
extern unsigned LastSliceIndex;             // slice index of the previous vector counted
extern int32_t VectorCounts[MaxNumVectors]; // arrivals of each vector index since the last clear
extern RawSlice CurrentRawSlice;            // the frame in progress

// Takes one echo vector (512 bytes at `data`). Slice code 0 is a live vector, k a vector of scan
// slice k-1. Returns 1 when this vector completed a frame (stored, or dropped by the live-frame
// limit), else 0. Reader thread (or the simulator's timer on the user-interface thread); one
// thread at a time; allocates nothing and never blocks.
int ReceiveVector(int counter, int spare1, unsigned slice_code, int spare2, unsigned vector_index,
                  const uint8_t* data);

// Widens `source` into `destination` (words 6 and 7 are left to the caller) and returns it.
SliceFrame* BuildSliceFrame(SliceFrame* destination, const RawSlice* source);

// Switches acquisition on or off. Switching on while off discards the queued notices and resets
// PendingLiveFrames (acquisition_store.h). User-interface thread.
void SetAcquisition(bool on);
