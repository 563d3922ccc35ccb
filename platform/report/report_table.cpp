// Tables built from framed text cells.
#include "platform/report/report_table.h"

// Turns rows of texts into framed memos that the page owns, moving x right by each column width
// and returning the cells row by row. The column widths set the number of cells: a short row is
// filled with empty ones and surplus cells are ignored.
std::vector<TReportMemo*> AddReportTable(TReportPage& page, const std::string& name,
                                         double left_px,
                                         const std::vector<double>& column_widths_px,
                                         const std::vector<ReportTableRow>& rows,
                                         const ReportTableStyle& style) {
  std::vector<TReportMemo*> cells;
  for (size_t r = 0; r < rows.size(); ++r) {
    double x = left_px;
    for (size_t c = 0; c < column_widths_px.size(); ++c) {
      const ReportTableCell* given = c < rows[r].cells.size() ? &rows[r].cells[c] : nullptr;
      // An unnamed cell in row 0, column 2 of table "items" becomes "items_r0c2".
      std::string cell_name = given && !given->name.empty()
                                  ? given->name
                                  : name + "_r" + std::to_string(r) + "c" + std::to_string(c);
      auto* memo = page.Add<TReportMemo>(cell_name);
      memo->SetBounds(PxRect(x, rows[r].top_px, column_widths_px[c], rows[r].height_px));
      memo->text = given ? given->text : QString();
      memo->font = style.font;
      memo->h_align = style.h_align;
      memo->v_align = style.v_align;
      memo->frame.sides = kFrameAll;
      cells.push_back(memo);
      x += column_widths_px[c];
    }
  }
  return cells;
}
