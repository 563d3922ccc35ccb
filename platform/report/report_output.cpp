// Painting prepared pages on paged devices and images.
#include "platform/report/report_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// Paints a report that has already been prepared, either page after page on a paged device or one
// page into an image. Both ways turn the paper's millimetres into device units and leave the
// drawing to the report. Printing shares the paged loop with other devices.
QPageLayout FullPageLayout(const TReportPage& page) {
  return QPageLayout(QPageSize(page.paper_mm, QPageSize::Millimeter), QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

bool PaintPreparedPages(const TReport& report, QPagedPaintDevice& device) {
  if (report.PreparedPageCount() == 0) return false;
  // Set before the painter begins, because beginning opens the first page with the layout then in
  // force.
  device.setPageLayout(FullPageLayout(*report.PreparedPage(0)));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int i = 0; i < report.PreparedPageCount(); ++i) {
    // A new layout takes effect with the next page, so it comes before newPage.
    if (i > 0) {
      device.setPageLayout(FullPageLayout(*report.PreparedPage(i)));
      device.newPage();
    }
    // The layout has no margins, so the painter's origin is the paper's corner.
    const QSizeF mm = report.PreparedPage(i)->paper_mm;
    const double dpi = device.logicalDpiX();
    const QRectF paper(0, 0, mm.width() / 25.4 * dpi, mm.height() / 25.4 * device.logicalDpiY());
    report.DrawPreparedPage(painter, i, paper);
  }
  return painter.end();
}

bool PrintReport(const TReport& report, QPrinter& printer) {
  // Puts the origin at the paper's corner instead of the printable area's.
  printer.setFullPage(true);
  return PaintPreparedPages(report, printer);
}

QImage RenderPreparedPage(const TReport& report, int i, double dots_per_inch) {
  const QSizeF mm = report.PreparedPage(i)->paper_mm;
  // A4 at 96 dots per inch: 210 / 25.4 x 96 = 793.7, so 794 pixels wide.
  const QSize px(static_cast<int>(std::lround(mm.width() / 25.4 * dots_per_inch)),
                 static_cast<int>(std::lround(mm.height() / 25.4 * dots_per_inch)));
  QImage image(px, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(std::lround(dots_per_inch / 0.0254)));
  image.setDotsPerMeterY(image.dotsPerMeterX());
  // A new QImage has undefined pixels.
  image.fill(Qt::white);
  QPainter painter(&image);
  report.DrawPreparedPage(painter, i, QRectF(QPointF(0, 0), QSizeF(px)));
  return image;
}
