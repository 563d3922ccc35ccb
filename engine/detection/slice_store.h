// The detection memory of one scan: a work frame and 24 slots, each with its frame, its slice
// image, its label image and its detection result.
#pragma once

#include <cstdint>

#include "engine/acquisition/slice_frame.h"

constexpr int SliceImageWidth = 512;   // scan-converted slice image
constexpr int SliceImageHeight = 384;
constexpr int LabelImageWidth = 256;   // label image segmented by the detector
constexpr int LabelImageHeight = 192;
constexpr int NumRays = 128;           // rays of a traced outline

// Labels of a LabelImage; also indices of the slice palette.
constexpr uint8_t LabelOutside = 128;  // echo-rich, or outside the sector
constexpr uint8_t LabelInside = 129;   // echo-poor: bladder candidate
constexpr uint8_t LabelBorder = 130;   // outermost rows and columns

// An 8-bit image: rows of Width bytes, top row first.
struct SliceImage {
  int32_t Width;
  int32_t Height;
  uint8_t* Rows;  // first byte of the top row
};

// One ray of a traced outline. Lengths are in pixels of the 512 x 384 slice image. The record is
// packed like the SliceResult that holds it, so that it can be addressed there at any offset.
struct __attribute__((packed)) RayRecord {
  float RawRadius;             // centre to wall along the ray; 0 when the ray ran into the border
  float RingRadius;            // raw radius rounded and smoothed around the ring
  float ConvertedRingRadius;   // ring radius after ConvertRadii
  float SliceRadius;           // ring radius smoothed across the slots (at the last slot)
  float ConvertedSliceRadius;  // slice radius after ConvertRadii
  float Cosine;                // of the ray angle
  float Sine;
};
static_assert(sizeof(RayRecord) == 28);

// Detection result of one slot, packed: no gaps between the fields. Positions are pixel
// coordinates of the 512 x 384 slice image.
struct __attribute__((packed)) SliceResult {
  int32_t SearchColumn;  // column of the vertical search
  int32_t TopRow;        // upper end of the bladder on the search column
  int32_t BottomRow;     // lower end of the bladder on the search column
  int32_t CentreColumn;  // equal to the search column
  int32_t CentreRow;     // midway between top and bottom
  uint8_t Valid;         // 1 when the slice holds a valid detection
  int32_t RayCount;      // 128
  uint8_t CorrectionMark;  // kept 0
  RayRecord Rays[NumRays];  // ray 0 first
};
static_assert(sizeof(SliceResult) == 3610);

struct SliceSlot {
  SliceFrame Frame;                                        // copied in by the core application
  uint8_t Image[SliceImageHeight][SliceImageWidth];        // palette indices: 0..127 grey, 128 background
  uint8_t Label[LabelImageHeight][LabelImageWidth];        // the slot's LabelImage
  SliceImage ImageDesc;                                    // {512, 384, Image}
  SliceImage LabelDesc;                                    // {256, 192, Label}
  SliceResult Result;
};

struct SliceStore {
  SliceFrame WorkFrame;            // the frame last copied out of the acquisition
  SliceSlot Slots[MaxNumSlices];   // slot 0 to slot 23
};
