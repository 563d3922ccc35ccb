// Drawing of the report objects.
#include "platform/report/report_objects.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/report/report_expressions.h"

TReportObject::~TReportObject() = default;

namespace {

// The painter's units switched from millimetres to design pixels with the origin at `mm_origin`.
void EnterPixelSpace(QPainter& painter, const QPointF& mm_origin) {
  painter.translate(mm_origin);
  painter.scale(PxToMm(1.0), PxToMm(1.0));
}

QFont MakeFont(const ReportFont& f) {
  QFont font(f.family);
  font.setPixelSize(f.pixel_size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  // Unhinted glyphs keep the same text widths at every resolution (screen, printer, PDF).
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

int AlignmentFlags(ReportHAlign h, ReportVAlign v) {
  int flags = 0;
  switch (h) {
    case ReportHAlign::kLeft: flags |= Qt::AlignLeft; break;
    case ReportHAlign::kCenter: flags |= Qt::AlignHCenter; break;
    case ReportHAlign::kRight: flags |= Qt::AlignRight; break;
  }
  switch (v) {
    case ReportVAlign::kTop: flags |= Qt::AlignTop; break;
    case ReportVAlign::kCenter: flags |= Qt::AlignVCenter; break;
    case ReportVAlign::kBottom: flags |= Qt::AlignBottom; break;
  }
  return flags;
}

// Frame lines of `box` (current painter units). Unrotated frames are snapped to whole device pixels
// with a whole-pixel pen, so that thin lines stay sharp and dark on screen and paper alike instead
// of spreading as grey over two pixels.
void DrawFrame(QPainter& painter, const QRectF& box, const ReportFrame& frame, bool rotated) {
  QPen pen(frame.color, frame.width_px);
  pen.setCapStyle(Qt::SquareCap);
  QRectF r = box;
  if (!rotated) {
    const QTransform t = painter.transform();
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double device_width = std::max(1.0, std::round(frame.width_px * scale));
    // An odd pen width sits on pixel centres, an even one on pixel edges.
    const double offset = std::fmod(device_width, 2.0) == 1.0 ? 0.5 : 0.0;
    // The small allowance keeps an edge that two neighbouring cells share on one device pixel
    // when their millimetre positions differ in the last bits.
    auto snap = [offset](double v) { return std::floor(v + 1e-6) + offset; };
    const QRectF mapped = t.mapRect(box);
    r = QRectF(QPointF(snap(mapped.left()), snap(mapped.top())),
               QPointF(snap(mapped.right()), snap(mapped.bottom())));
    painter.resetTransform();
    pen.setWidthF(device_width);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  painter.setPen(pen);
  if (frame.sides & kFrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
  if (frame.sides & kFrameTop) painter.drawLine(r.topLeft(), r.topRight());
  if (frame.sides & kFrameRight) painter.drawLine(r.topRight(), r.bottomRight());
  if (frame.sides & kFrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

QString TReportMemo::DisplayText(const ReportTextContext& context) const {
  return allow_expressions ? ExpandReportExpressions(text, context) : text;
}

void TReportMemo::Draw(QPainter& painter, const ReportTextContext& context) const {
  const QRectF mm = Bounds();
  const double w = MmToPx(mm.width());
  const double h = MmToPx(mm.height());
  painter.save();
  EnterPixelSpace(painter, mm.center());
  if (rotation_deg != 0) painter.rotate(-rotation_deg);
  const QRectF box(-w / 2, -h / 2, w, h);

  if (fill.alpha() > 0) painter.fillRect(box, fill);

  const QString shown = DisplayText(context);
  if (!shown.isEmpty()) {
    painter.setFont(MakeFont(font));
    painter.setPen(font.color);
    const QRectF inner = box.adjusted(gap_x_px, gap_y_px, -gap_x_px, -gap_y_px);
    int flags = AlignmentFlags(h_align, v_align);
    flags |= word_wrap ? Qt::TextWordWrap : Qt::TextDontClip;
    painter.drawText(inner, flags, shown);
  }

  if (frame.sides != kFrameNone) DrawFrame(painter, box, frame, rotation_deg != 0);
  painter.restore();
}

void TReportPicture::Draw(QPainter& painter, const ReportTextContext&) const {
  if (picture.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(Bounds(), picture);
  painter.restore();
}
