// TReport: pages, preparation and the preview's entry.
#include "platform/report/report.h"

#include <QPainter>

#include "platform/report/report_pdf_export.h"
#include "platform/report/report_preview.h"

// Keeps the pages in pages_, while prepared_ merely points at those that were visible at the last
// preparation. Drawing therefore shows a page's current contents, but a change of visibility needs
// a new PrepareReport. ShowReport prepares by itself; other callers must do so before they draw.
TReport::TReport() = default;
TReport::~TReport() = default;

TReportPage* TReport::AddPage(const std::string& name) {
  pages_.push_back(std::make_unique<TReportPage>(name));
  return pages_.back().get();
}

TReportObject* TReport::FindObject(const std::string& name) const {
  for (const auto& p : pages_)
    if (TReportObject* o = p->Find(name)) return o;
  return nullptr;
}

void TReport::PrepareReport() {
  prepared_.clear();
  for (const auto& p : pages_)
    if (p->visible) prepared_.push_back(p.get());
  // Taken once, so that all pages carry the same date even past midnight.
  prepared_date_ = QDate::currentDate();
}

ReportTextContext TReport::TextContext(int i) const {
  ReportTextContext c;
  c.date = prepared_date_;
  c.date_format = date_format;
  c.page = i + 1;
  c.total_pages = PreparedPageCount();
  return c;
}

void TReport::DrawPreparedPage(QPainter& painter, int i, const QRectF& paper_rect) const {
  PreparedPage(i)->Draw(painter, paper_rect, TextContext(i));
}

void TReport::ShowReport(QWidget* parent) {
  PrepareReport();
  TReportPreview preview(this, parent);
  preview.exec();
}
