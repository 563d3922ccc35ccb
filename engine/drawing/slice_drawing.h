// The result top view: a disc showing where the bladder lies relative to the probe's axis, the
// reference circle with its cross, and an arrow telling the user which way to aim; and the eight
// 15 x 15 arrow pictures it draws from. User-interface thread only.
#pragma once

#include "engine/detection/slice_store.h"
#include "platform/vcl/std_controls.h"

// Arrow pictures in the order the main window keeps them.
enum ArrowIndex { ArrowR, ArrowUR, ArrowU, ArrowLU, ArrowL, ArrowDL, ArrowD, ArrowRD, NumArrows };
constexpr int ArrowPictureSize = 15;

// Draws the arrow picture `index` (ArrowIndex) into `target`: 15 x 15, 24 bits, yellow on a black
// background; the top-left pixel holds the background (transparent) colour.
void DrawArrowPicture(int index, TBitmap* target);

// The disc displacement: from the sides' radii of the planes of slot 0 (a0, b0) and slot 12
// (a12, b12), limited to R - S - 2 pixels each way.
void AimingOffset(int R, int S, int a0, int a12, int b0, int b12, int* dx, int* dy);

// Direction angle in whole degrees (0 right, 90 down) of a displacement.
int DirectionAngle(int dx, int dy);
// The arrow for a direction angle (ArrowIndex), and the angle it is placed at in radians.
int ChooseArrow(int direction_angle, float* placement_angle);

// Steps of the top view after the radii: disc (when all_valid), circle and cross, and the arrow,
// for a displacement (dx, dy). `arrows` in ArrowIndex order; null entries draw no arrow.
void DrawTopViewAt(TImage* target, bool all_valid, int dx, int dy, TImage* const arrows[NumArrows]);

// The whole top view of `store` on the target image's bitmap (treated as square), without
// clearing it first.
void DrawTopView(const SliceStore* store, TImage* target, TImage* const arrows[NumArrows]);
