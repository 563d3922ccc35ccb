// Drawing of report pages: what lands where on the paper, at several resolutions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>

#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/report_table.h"
#include "tests/report/qt_app.h"

namespace {

QApplication& App() { return testsupport::QtApp(); }

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }
// Device pixel of a position in millimetres from the paper's corner.
int Px(double mm, double dpi) { return static_cast<int>(std::floor(mm / 25.4 * dpi)); }

// A 100 x 100 mm page with 10 mm margins.
TReportPage* SmallPage(TReport& report, const char* name = "Page1") {
  TReportPage* page = report.AddPage(name);
  page->paper_mm = QSizeF(100, 100);
  page->margins_mm = QMarginsF(10, 10, 10, 10);
  return page;
}

TEST(TReport, PreparesVisiblePagesAndNumbersThem) {
  TReport report;
  TReportPage* first = SmallPage(report, "First");
  // Hidden pages drop out of both the list and the numbering: three pages are added, but "Last"
  // becomes prepared page 1 and prints as page 2 of 2.
  SmallPage(report, "Hidden")->visible = false;
  SmallPage(report, "Last");
  auto* footer = first->Add<TReportMemo>("Footer");
  footer->text = "Page [Page#] of [TotalPages#]";

  report.PrepareReport();
  report.PrepareReport();  // a second preparation replaces the first
  ASSERT_EQ(report.PreparedPageCount(), 2);
  EXPECT_EQ(report.PreparedPage(0)->Name(), "First");
  EXPECT_EQ(report.PreparedPage(1)->Name(), "Last");
  // TextContext takes a zero-based index, while the page number it carries starts at one.
  EXPECT_EQ(footer->DisplayText(report.TextContext(0)).toStdString(), "Page 1 of 2");
  EXPECT_EQ(report.TextContext(1).page, 2);
  EXPECT_EQ(report.TextContext(0).date, QDate::currentDate());

  // With expressions off the memo shows its text as typed. DisplayText works from the current
  // setting, so no new preparation is needed.
  footer->allow_expressions = false;
  EXPECT_EQ(footer->DisplayText(report.TextContext(0)).toStdString(),
            "Page [Page#] of [TotalPages#]");
}

TEST(TReportMemo, FrameSidesLandOnTheRectangleAtEveryResolution) {
  App();
  TReport report;
  TReportPage* page = SmallPage(report);
  // Rectangle 20..60 mm wide, 30..50 mm high on the paper (margins added).
  auto* all = page->Add<TReportMemo>("All");
  all->SetBounds(QRectF(10, 20, 40, 20));
  all->frame.sides = kFrameAll;
  auto* bottom = page->Add<TReportMemo>("BottomOnly");
  bottom->SetBounds(QRectF(10, 60, 40, 10));  // paper 70..80 mm
  bottom->frame.sides = kFrameBottom;
  report.PrepareReport();

  // The same millimetre positions are checked at each resolution, so an offset or scale fixed in
  // pixels would show up at one of them.
  for (double dpi : {96.0, 150.0, 300.0}) {
    SCOPED_TRACE(dpi);
    const QImage img = RenderPreparedPage(report, 0, dpi);
    // 100 mm is 377.95 pixels at 96 dpi and 1181.1 at 300 dpi, so the widths are 378 and 1181.
    ASSERT_EQ(img.width(), std::lround(100 / 25.4 * dpi));
    // 40 mm is the centre of the first rectangle both ways (20..60 and 30..50). The second memo
    // spans the same columns, so mid_x serves for both.
    const int mid_x = Px(40, dpi), mid_y = Px(40, dpi);
    // Each side is dark somewhere within a pixel of its position, and the inside is white.
    auto dark_near_x = [&](double mm, int y) {
      // A line centred on an edge may round to either neighbouring pixel, hence the tolerance of
      // one pixel each way.
      for (int x = Px(mm, dpi) - 1; x <= Px(mm, dpi) + 1; ++x)
        if (Dark(img, x, y)) return true;
      return false;
    };
    auto dark_near_y = [&](int x, double mm) {
      for (int y = Px(mm, dpi) - 1; y <= Px(mm, dpi) + 1; ++y)
        if (Dark(img, x, y)) return true;
      return false;
    };
    EXPECT_TRUE(dark_near_x(20, mid_y));
    EXPECT_TRUE(dark_near_x(60, mid_y));
    EXPECT_TRUE(dark_near_y(mid_x, 30));
    EXPECT_TRUE(dark_near_y(mid_x, 50));
    EXPECT_FALSE(Dark(img, mid_x, mid_y));
    EXPECT_FALSE(Dark(img, Px(15, dpi), mid_y));  // margin area
    // Only the bottom side of the second memo.
    EXPECT_TRUE(dark_near_y(mid_x, 80));
    EXPECT_FALSE(dark_near_y(mid_x, 70));
    // 75 mm is halfway down the second memo, where a left side would cross if it were drawn.
    EXPECT_FALSE(dark_near_x(20, Px(75, dpi)));
  }
}

// Columns of dark pixels in the rows of `rect`.
std::pair<int, int> InkColumns(const QImage& img, const QRect& rect) {
  // The starting values are crossed on purpose: without ink the result stays lo = width, hi = -1,
  // so lo > hi tells the caller that nothing was drawn.
  int lo = img.width(), hi = -1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (Dark(img, x, y)) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

TEST(TReportMemo, AlignsItsText) {
  App();
  const struct {
    ReportHAlign align;
    const char* what;
  } cases[] = {
      {ReportHAlign::kLeft, "left"},
      {ReportHAlign::kCenter, "centre"},
      {ReportHAlign::kRight, "right"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    TReport report;
    TReportPage* page = SmallPage(report);
    auto* memo = page->Add<TReportMemo>("Text");
    memo->SetBounds(PxRect(0, 0, 300, 30));  // 300 px at 96 dpi from the margin (37.8 px)
    memo->text = "IIIIIIIIII";
    memo->font.pixel_size = 20;
    memo->h_align = row.align;
    report.PrepareReport();
    // Rendering at 96 dpi makes one unit of PxRect one image pixel, so the gaps below can be
    // compared with the 300 pixel width directly.
    const QImage img = RenderPreparedPage(report, 0, 96);
    const int left = static_cast<int>(MmToPx(10));
    const auto [lo, hi] = InkColumns(img, QRect(left, left, 300, 30));
    ASSERT_LE(lo, hi) << "no text drawn";
    // hi is the last inked column, inclusive. With left = 37 the memo ends at column 336, and ink
    // there gives a right gap of 0.
    const int gap_left = lo - left, gap_right = left + 300 - 1 - hi;
    // Ten narrow letters fill less than half of the 300 pixels, so aligned text leaves over 150
    // free on the far side. Centring allows 4 pixels of difference for rounding and the letters'
    // own side space.
    switch (row.align) {
      case ReportHAlign::kLeft: EXPECT_LE(gap_left, 6); EXPECT_GT(gap_right, 150); break;
      case ReportHAlign::kRight: EXPECT_LE(gap_right, 6); EXPECT_GT(gap_left, 150); break;
      case ReportHAlign::kCenter: EXPECT_NEAR(gap_left, gap_right, 4); break;
    }
  }
}

TEST(TReportMemo, RotatesClockwiseForNegativeAngles) {
  App();
  TReport report;
  TReportPage* page = SmallPage(report);
  auto* bar = page->Add<TReportMemo>("Bar");
  bar->SetBounds(QRectF(20, 35, 40, 10));  // centre at paper 50, 50 mm
  bar->fill = Qt::black;
  bar->rotation_deg = -45;
  report.PrepareReport();
  const QImage img = RenderPreparedPage(report, 0, 96);
  // At 96 dpi c is 188 and d is 45. The point (c + d, c + d) lies about 17 mm from the centre
  // along the diagonal, inside the bar's half length of 20 mm.
  const int c = Px(50, 96), d = Px(12, 96);
  EXPECT_TRUE(Dark(img, c, c));
  EXPECT_TRUE(Dark(img, c + d, c + d));   // right end turned down
  EXPECT_TRUE(Dark(img, c - d, c - d));
  EXPECT_FALSE(Dark(img, c + d, c - d));  // not up
  // An unturned bar would still cover a point 18 mm to the right. Turned by 45 degrees, its axis
  // passes about 12.7 mm away, well beyond the half height of 5 mm.
  EXPECT_FALSE(Dark(img, c + Px(18, 96), c));  // nor left lying
}

TEST(TReportPicture, FillsItsRectangle) {
  App();
  TReport report;
  TReportPage* page = SmallPage(report);
  auto* pic = page->Add<TReportPicture>("Picture");
  pic->SetBounds(QRectF(10, 10, 20, 10));  // paper 20..40 x 20..30 mm
  // Two pixels by one has the same 2:1 shape as the 20 x 10 mm rectangle, so the picture fills it
  // whether or not the proportions are kept.
  pic->picture = QImage(2, 1, QImage::Format_RGB32);
  pic->picture.fill(QColor(200, 0, 0));
  report.PrepareReport();
  const QImage img = RenderPreparedPage(report, 0, 300);
  EXPECT_EQ(QColor(img.pixel(Px(30, 300), Px(25, 300))).red(), 200);
  EXPECT_EQ(QColor(img.pixel(Px(21, 300), Px(21, 300))).green(), 0);
  // These two points lie 2 mm outside the right and bottom edges, where the paper must stay white.
  EXPECT_EQ(img.pixel(Px(42, 300), Px(25, 300)), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(Px(30, 300), Px(32, 300)), qRgb(255, 255, 255));
}

TEST(AddReportTable, NamesItsCellsAndFramesEachOne) {
  TReport report;
  TReportPage* page = SmallPage(report);
  const auto cells = AddReportTable(*page, "T", 10, {50, 70},
                                    {{0, 20, {{"A"}, {"B", "CellB"}}}, {20, 40, {{"C"}}}}, {});
  // Two rows of two columns give four cells in row order, although the second row lists only one.
  // ASSERT is needed because the indices below rely on it.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(page->FindAs<TReportMemo>("CellB"), cells[1]);
  // A cell without a name of its own is named from the prefix, row and column, both counted from
  // zero.
  EXPECT_EQ(cells[0]->Name(), "T_r0c0");
  EXPECT_EQ(cells[3]->Name(), "T_r1c1");
  EXPECT_EQ(cells[3]->text.toStdString(), "");  // missing cell is empty
  const QRectF b = cells[3]->Bounds();
  // Second column: the table's left 10 plus the first column's width 50.
  EXPECT_DOUBLE_EQ(MmToPx(b.left()), 60);
  EXPECT_DOUBLE_EQ(MmToPx(b.top()), 20);
  EXPECT_DOUBLE_EQ(MmToPx(b.width()), 70);
  EXPECT_DOUBLE_EQ(MmToPx(b.height()), 40);
  for (TReportMemo* c : cells) EXPECT_EQ(c->frame.sides, kFrameAll) << c->Name();
}

}  // namespace
