// Top-view drawing and the arrow pictures.
#include "engine/drawing/slice_drawing.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/detection/slice_segmentation.h"

namespace {

// The drawing works in single precision, pi included.
constexpr float kPi = 3.14159265358979323846f;
// Green is only the temporary outline that stops the flood fill in DrawTopViewAt; it is overdrawn
// in pale yellow afterwards.
const TColor kGreen = RGB(0, 255, 0);
const TColor kPaleYellow = RGB(255, 255, 128);
const TColor kLightGrey = RGB(192, 192, 192);

// Arrow angle of each picture (image coordinates, y down), ArrowIndex order.
const float kArrowAngles[NumArrows] = {0,          7 * kPi / 4, 3 * kPi / 2, 5 * kPi / 4,
                                       kPi,        3 * kPi / 4, kPi / 2,     kPi / 4};

}  // namespace

// One arrow shape is laid out along a unit vector u and its normal n, then turned to the angle of
// `index`. For ArrowD, u = (0, 1) and n = (-1, 0): the tip lands at (7, 13) and the head's base
// corners at (2, 7) and (12, 7).
void DrawArrowPicture(int index, TBitmap* target) {
  if (!target || index < 0 || index >= NumArrows) return;
  target->SetPixelFormat(pf24bit);
  target->SetSize(ArrowPictureSize, ArrowPictureSize);
  TCanvas* c = target->Canvas();
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect{0, 0, ArrowPictureSize, ArrowPictureSize});
  double a = kArrowAngles[index];
  double ux = std::cos(a), uy = std::sin(a);
  double nx = -uy, ny = ux;
  const double mid = 7.0;
  auto at = [&](double along, double across) {
    return TPoint{static_cast<int>(std::lround(mid + along * ux + across * nx)),
                  static_cast<int>(std::lround(mid + along * uy + across * ny))};
  };
  // Shaft from the tail to the head, then a filled head.
  c->Pen()->SetColor(clYellow);
  c->Pen()->SetWidth(2);
  TPoint tail = at(-6, 0), neck = at(1, 0);
  c->MoveTo(tail.x, tail.y);
  c->LineTo(neck.x, neck.y);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(clYellow);
  TPoint head[3] = {at(6, 0), at(0, 5), at(0, -5)};
  c->Polygon(head, 3);
}

// Each axis is limited separately. With R = 100 and S = 20, m is 78: a difference of 90 gives 90 +
// 20 > 98 and becomes 78, so dx = -78. The minus sign moves the disc left when a0, the 180-degree
// side, is the larger.
void AimingOffset(int R, int S, int a0, int a12, int b0, int b12, int* dx, int* dy) {
  int m = R - S - 2;
  int u = a0 - b0;
  if (std::abs(u) + S > R - 2) u = u >= 0 ? m : -m;
  int v = a12 - b12;
  if (std::abs(v) + S > R - 2) v = v >= 0 ? m : -m;
  if (dx) *dx = -u;
  if (dy) *dy = -v;
}

// The small term keeps dx = 0 from dividing by zero. The absolute angle is then unfolded by
// quadrant: (-10, 10) gives 45, then 180 - 45 = 135. A slight upward slope such as (200, -1)
// rounds to 0 and returns 360, which ChooseArrow also accepts.
int DirectionAngle(int dx, int dy) {
  float d = std::fabs(std::atan(static_cast<float>(dy) / (static_cast<float>(dx) + 0.00001f)));
  int deg = static_cast<int>(180.0f * d / kPi + 0.5f);
  if (dx >= 0 && dy >= 0) return deg;
  if (dx < 0 && dy >= 0) return 180 - deg;
  if (dx < 0 && dy < 0) return 180 + deg;
  return 360 - deg;
}

int ChooseArrow(int angle, float* placement) {
  int index;
  // The right-hand sector wraps through 0, so it is tested first; the rest rely on ascending
  // order, each needing only its upper bound.
  if (angle < 22 || angle >= 337) index = ArrowR;
  else if (angle <= 66) index = ArrowRD;
  else if (angle <= 111) index = ArrowD;
  else if (angle <= 156) index = ArrowDL;
  else if (angle <= 201) index = ArrowL;
  else if (angle <= 246) index = ArrowLU;
  else if (angle <= 291) index = ArrowU;
  else index = ArrowUR;
  if (placement) *placement = kArrowAngles[index];
  return index;
}

void DrawTopViewAt(TImage* target, bool all_valid, int dx, int dy, TImage* const arrows[NumArrows]) {
  if (!target) return;
  TBitmap* bitmap = target->Picture()->Bitmap();
  TCanvas* canvas = bitmap->Canvas();
  const int W = bitmap->Width();
  const int H = bitmap->Height();
  // DrawTopView computes R and S by the same formulas; change both together, or the offset limit
  // no longer fits this circle.
  const int R = static_cast<int>((W - 1) * 0.4);
  const int S = static_cast<int>(R * 0.2);
  const int cx = W / 2, cy = W / 2;

  // Disc points around the displaced centre; their mean is where the fill starts.
  TPoint points[49];
  int sum_x = 0, sum_y = 0;
  for (int k = 0; k < 48; ++k) {
    float t = static_cast<float>(k) * kPi / 24.0f - kPi;
    points[k] = TPoint{static_cast<int>(std::cos(t) * S + cx + dx),
                       static_cast<int>(std::sin(t) * S + cy + dy)};
    sum_x += points[k].x;
    sum_y += points[k].y;
  }
  // The outline must be closed, or the flood fill would leak out of the disc.
  points[48] = points[0];
  if (all_valid) {
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(kGreen);
    canvas->Polyline(points, 49);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(kPaleYellow);
    canvas->FloodFill(sum_x / 48, sum_y / 48, kGreen, fsBorder);
    canvas->Pen()->SetColor(kPaleYellow);
    canvas->Polyline(points, 49);
  }

  // Circle and cross come after the disc, because the fill stops only at green and would paint
  // over them. The clear brush keeps the ellipse from covering the disc.
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(kLightGrey);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Ellipse(cx - R + 1, cy - R + 1, cx + R, cy + R);
  canvas->MoveTo(cx, cy - R + 1);
  canvas->LineTo(cx, cy + R);
  canvas->MoveTo(cx - R + 1, cy);
  canvas->LineTo(cx + R, cy);
  canvas->Brush()->SetStyle(bsSolid);

  // A displacement below S on both axes needs no arrow: with S = 20, (19, -19) draws none, (20, 0)
  // does.
  if (std::abs(dx) < S && std::abs(dy) < S) return;
  // ArrowR supplies the size used to place whichever arrow is chosen, so it must be present.
  if (!arrows || !arrows[ArrowR]) return;
  float a = 0;
  TImage* arrow = arrows[ChooseArrow(DirectionAngle(dx, dy), &a)];
  if (!arrow) return;
  const float wr = static_cast<float>(arrows[ArrowR]->Width());
  const float hr = static_cast<float>(arrows[ArrowR]->Height());
  const float L = std::min(W * 0.5f - wr * 0.5f, H * 0.5f - hr * 0.5f);
  auto picture = std::make_unique<TBitmap>();
  // The transparency settings go on a copy, leaving the caller's picture unchanged.
  picture->Assign(arrow->Picture()->Bitmap());
  if (picture->Empty()) return;
  picture->SetTransparentColor(picture->Canvas()->Pixels(0, 0));
  picture->SetTransparent(true);
  canvas->Draw(static_cast<int>(std::cos(a) * L * 0.9f + W * 0.5f - wr * 0.5f + 0.5f),
               static_cast<int>(std::sin(a) * L * 0.9f + H * 0.5f - hr * 0.5f + 0.5f), picture.get());
}

void DrawTopView(const SliceStore* store, TImage* target, TImage* const arrows[NumArrows]) {
  if (!store || !target) return;
  bool all_valid = true;
  int32_t side[2 * MaxNumSlices];
  // The 24 slots' 180-degree sides followed by their 0-degree sides form one ring of 48, so
  // entries i and i + 24 are opposite sides of one plane.
  for (int i = 0; i < MaxNumSlices; ++i) {
    const SliceResult& r = store->Slots[i].Result;
    all_valid = all_valid && r.Valid != 0;
    side[i] = static_cast<int32_t>(r.Rays[32].RawRadius);                 // 180 degrees
    side[i + MaxNumSlices] = static_cast<int32_t>(r.Rays[96].RawRadius);  // 0 degrees
  }
  static const int32_t kKernel[7] = {1, 3, 4, 5, 4, 3, 1};
  SmoothCircular(kKernel, 7, 2 * MaxNumSlices, side);

  const int W = target->Picture()->Bitmap()->Width();
  const int R = static_cast<int>((W - 1) * 0.4);
  const int S = static_cast<int>(R * 0.2);
  const int h = (W - 1) / 2;
  // A radius of 256 pixels, half the slice image width, maps to half the bitmap. With W = 251, h
  // is 125 and a radius of 128 becomes 62.
  int a0 = side[0] * h / 256, a12 = side[12] * h / 256;
  int b0 = side[24] * h / 256, b12 = side[36] * h / 256;
  int dx = 0, dy = 0;
  AimingOffset(R, S, a0, a12, b0, b12, &dx, &dy);
  DrawTopViewAt(target, all_valid, dx, dy, arrows);
}
