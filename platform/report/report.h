// TReport: a report template of pages, prepared for showing (expressions get the date, page
// numbers and page count) and shown in a modal preview, from which the user prints or exports it.
// User-interface thread only.
#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_expressions.h"
#include "platform/report/report_page.h"

class QPainter;
class QWidget;
class TReportPdfExport;

// Name of this report component; exported documents carry it as their author and creator.
inline constexpr const char* kReportComponentName = "Belmarin Report";

// Buttons of the preview's tool bar, as a bit set.
using TPreviewButtons = unsigned;
constexpr TPreviewButtons pbPrint = 1;
constexpr TPreviewButtons pbExport = 2;
constexpr TPreviewButtons pbZoom = 4;
constexpr TPreviewButtons pbNavigator = 8;
constexpr TPreviewButtons pbClose = 16;
constexpr TPreviewButtons pbAll = pbPrint | pbExport | pbZoom | pbNavigator | pbClose;

class BELMARIN_API TReport {
 public:
  TReport();
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  // Template properties.
  QString title;                       // window caption of the preview
  QString author;                      // the template's author (kept with the template)
  QString date_format = "yyyy-MM-dd";  // "[Date]" pattern (QDate::toString)
  TPreviewButtons preview_buttons = pbAll;
  double initial_zoom = 1.0;           // 1 = the paper at 96 pixels per inch

  // Adds a page (A4 portrait, 10 mm margins until changed); the report owns it.
  TReportPage* AddPage(const std::string& name);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TReportPage* Page(int i) const { return pages_.at(static_cast<size_t>(i)).get(); }
  // The object named `name` on any page, or null.
  TReportObject* FindObject(const std::string& name) const;

  // The export the preview's export button uses; null gives one with default settings. Not owned.
  void SetPdfExport(TReportPdfExport* e) { pdf_export_ = e; }
  TReportPdfExport* PdfExport() const { return pdf_export_; }

  // Prepares the report anew (an earlier preparation is dropped): every visible page becomes one
  // prepared page, and the date is taken now.
  void PrepareReport();
  int PreparedPageCount() const { return static_cast<int>(prepared_.size()); }
  const TReportPage* PreparedPage(int i) const { return prepared_.at(static_cast<size_t>(i)); }
  // The values of the expressions on prepared page `i` (from 0).
  ReportTextContext TextContext(int i) const;
  // Draws prepared page `i` so that its paper fills `paper_rect` (painter units).
  void DrawPreparedPage(QPainter& painter, int i, const QRectF& paper_rect) const;

  // Prepares the report and opens its modal preview over `parent`; returns when the user closes
  // it. Blocks; the preview's loop dispatches every timer and posted message of the process.
  void ShowReport(QWidget* parent);

 private:
  std::vector<std::unique_ptr<TReportPage>> pages_;
  std::vector<const TReportPage*> prepared_;
  QDate prepared_date_;
  TReportPdfExport* pdf_export_ = nullptr;
};
