// Gender, scan depth and overlay of the main window: the depth table and its application to the
// engine, and the place of the gender silhouette in an image. The button handler and the overlay
// drawing are TDarkForm methods (gender_and_depth.cpp). User-interface thread only.
#pragma once

#include "platform/vcl/vcl_types.h"

// The scales and the scan-conversion geometry value of one depth.
struct DepthConfig {
  float PixelSize;       // cm per pixel of the 512 x 384 slice image
  float LabelPixelSize;  // cm per pixel of the 256 x 192 label image, twice PixelSize
  int Geometry;          // apex value passed to SetScanGeometry
};
// 0 = 10 cm, 1 = 16 cm, 2 = 23 cm; null for any other value.
const DepthConfig* DepthConfigOf(int depth);

// Applies DepthSetting: PixelSize, LabelPixelSize and SetScanGeometry(SectorAngle, geometry, 128,
// 128). Sends nothing to the probe. Leaves everything as it is for a DepthSetting outside 0..2.
void SelectDepthConfig();

// Where a W x H silhouette goes in a bitmap `bitmap_width` wide shown in a control
// `control_width` wide: from (10, 10) to a multiple of 32 plus 9, so that it keeps about its size
// on screen. An empty rectangle when either width is 0.
TRect GenderOverlayRect(int control_width, int bitmap_width, int W, int H);
