// TBladderDetector::DrawTopView: the detector hands its store to the top-view drawing. It lives
// with the drawing so that detection does not include the stage after it.
#include "engine/detection/bladder_detector.h"
#include "engine/drawing/slice_drawing.h"

static_assert(NumArrows == 8);

void TBladderDetector::DrawTopView(TImage* target, TImage* const arrows[8]) {
  ::DrawTopView(Store, target, arrows);
}
