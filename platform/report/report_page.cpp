// Report page: object lookup and drawing.
#include "platform/report/report_page.h"

#include <QPainter>

// Looks objects up by name, the first match winning, and draws a page in millimetres into whatever
// rectangle the caller gives.
TReportObject* TReportPage::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (o->Name() == name) return o.get();
  return nullptr;
}

void TReportPage::Draw(QPainter& painter, const QRectF& paper_rect,
                       const ReportTextContext& context) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(paper_rect, Qt::white);
  painter.setClipRect(paper_rect);
  painter.translate(paper_rect.topLeft());
  // A paper 210 mm wide drawn 420 units wide gives a factor of 2; from here on, margins and
  // objects are in millimetres.
  painter.scale(paper_rect.width() / paper_mm.width(), paper_rect.height() / paper_mm.height());
  painter.translate(margins_mm.left(), margins_mm.top());
  for (const auto& o : objects_)
    if (o->Visible()) o->Draw(painter, context);
  painter.restore();
}
