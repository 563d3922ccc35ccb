// Tables on a report page: rows of framed text cells side by side. Each cell is an ordinary
// framed text object of the page, so a named cell can be found and filled like any other text.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/report/report_page.h"

struct ReportTableCell {
  ReportTableCell(const char* t) : text(QString::fromUtf8(t)) {}  // NOLINT: rows read as texts
  ReportTableCell(QString t, std::string n = {}) : text(std::move(t)), name(std::move(n)) {}
  QString text;
  std::string name;  // empty: the table names it "<table>_r<row>c<column>"
};

struct ReportTableRow {
  double top_px;     // design pixels inside the margins
  double height_px;
  std::vector<ReportTableCell> cells;  // one per column; missing cells are empty
};

struct ReportTableStyle {
  ReportFont font;
  ReportHAlign h_align = ReportHAlign::kCenter;
  ReportVAlign v_align = ReportVAlign::kCenter;
};

// Adds the cells of the table to `page`, framed on all four sides, left to right from `left_px`
// with the given column widths. Returns the cells in row order.
BELMARIN_API std::vector<TReportMemo*> AddReportTable(TReportPage& page, const std::string& name,
                                                      double left_px,
                                                      const std::vector<double>& column_widths_px,
                                                      const std::vector<ReportTableRow>& rows,
                                                      const ReportTableStyle& style);
