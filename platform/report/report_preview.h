// TReportPreview: the modal preview window of a prepared report. A tool bar to print (through the
// print dialog), export to PDF, zoom and move between pages, and the current page drawn on a grey
// desk below it. TReport::ShowReport opens it; tests reach the open one through Active() and drive
// it through its buttons (named "PrintButton", "ExportButton", "ZoomOutButton", "ZoomBox",
// "ZoomInButton", "FirstPageButton", "PriorPageButton", "NextPageButton", "LastPageButton",
// "CloseButton") or the methods below. User-interface thread only.
#pragma once

#include <QDialog>

#include "platform/report/report.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QToolBar;

class BELMARIN_API TReportPreview : public QDialog {
 public:
  TReportPreview(TReport* report, QWidget* parent);
  ~TReportPreview() override;

  // The preview that is open now, or null.
  static TReportPreview* Active();

  TReport* Report() const { return report_; }
  int PageCount() const { return report_->PreparedPageCount(); }
  int PageNo() const { return page_; }  // from 0
  void SetPageNo(int page);              // clamped to the prepared pages
  double Zoom() const { return zoom_; }  // 1 = 96 pixels per inch
  void SetZoom(double zoom);             // clamped to 0.25 .. 4

  // The print dialog, then the prepared pages on the chosen printer. A printer given with
  // SetPrinter (kept by the caller) is offered instead of the default one.
  void Print();
  void SetPrinter(QPrinter* printer) { printer_ = printer; }
  // The report's PDF export with its dialogs (or one with default settings).
  void ExportPdf();

  QAbstractButton* Button(const char* object_name) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class PageView;
  QToolBar* BuildToolBar();
  void Refresh();

  TReport* report_;
  QPrinter* printer_ = nullptr;
  int page_ = 0;
  double zoom_ = 1.0;
  QScrollArea* scroll_ = nullptr;
  PageView* view_ = nullptr;
  QComboBox* zoom_box_ = nullptr;
  QLineEdit* page_edit_ = nullptr;
  QLabel* page_count_ = nullptr;
  QLabel* status_ = nullptr;
};
