// The report preview, driven through its tool bar as a user drives it.
#include "platform/report/report_preview.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

#include "platform/report/report_pdf_export.h"
#include "tests/report/modal_driver.h"
#include "tests/report/qt_app.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::WhenFound;
using testsupport::WhenModal;

// Three template pages, the middle one hidden: two prepared pages.
void ThreePages(TReport& report) {
  for (const char* name : {"One", "Hidden", "Two"}) {
    TReportPage* page = report.AddPage(name);
    auto* text = page->Add<TReportMemo>("Text");
    text->SetBounds(QRectF(0, 0, 120, 20));
    // The numbers count prepared pages, not template pages: with the middle page hidden, the memo
    // on "Two" expands to "Page 2 of 2: Two".
    text->text = QString("Page [Page#] of [TotalPages#]: ") + name;
    text->font.pixel_size = 30;
    text->frame.sides = kFrameAll;
  }
  report.Page(1)->visible = false;
}

// Runs `act` once the report's preview is open.
void WhenPreviewOpen(std::function<void(TReportPreview*)> act) {
  // ShowReport does not return until the preview closes, so this must be called before it, and
  // `act` has to close the preview or the test stays inside ShowReport.
  WhenFound<TReportPreview>([] { return TReportPreview::Active(); }, std::move(act));
}

void Click(TReportPreview* p, const char* name) {
  QAbstractButton* b = p->Button(name);
  // A failed ASSERT leaves only Click, not the test that called it; the message then names the
  // missing button.
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

TEST(TReportPreview, ShowsThePreparedPagesAndMovesBetweenThem) {
  testsupport::QtApp();
  TReport report;
  ThreePages(report);
  report.title = "Preview Test";
  bool ran = false;
  WhenPreviewOpen([&](TReportPreview* p) {
    ran = true;
    EXPECT_TRUE(p->isModal());
    EXPECT_EQ(p->windowTitle().toStdString(), "Preview Test");
    EXPECT_EQ(p->PageCount(), 2);
    EXPECT_EQ(p->PageNo(), 0);
    EXPECT_EQ(p->findChild<QLabel*>("PageCountLabel")->text().toStdString(), "of 2");
    EXPECT_FALSE(p->Button("PriorPageButton")->isEnabled());
    Click(p, "NextPageButton");
    EXPECT_EQ(p->PageNo(), 1);
    // The move buttons are disabled at the ends: page 0 has no prior page, and page 1 of two has
    // no next one.
    EXPECT_FALSE(p->Button("NextPageButton")->isEnabled());
    Click(p, "FirstPageButton");
    EXPECT_EQ(p->PageNo(), 0);
    Click(p, "LastPageButton");
    EXPECT_EQ(p->PageNo(), 1);
    p->SetPageNo(7);  // clamped
    EXPECT_EQ(p->PageNo(), 1);

    // Zoom steps from the initial 100 %, with the box following.
    EXPECT_EQ(p->Zoom(), 1.0);
    Click(p, "ZoomInButton");
    EXPECT_EQ(p->Zoom(), 1.5);
    EXPECT_EQ(p->findChild<QComboBox*>("ZoomBox")->currentText().toStdString(), "150%");
    Click(p, "ZoomOutButton");
    // The first step out returns from 150 % to 100 %, the second reaches 75 %.
    Click(p, "ZoomOutButton");
    EXPECT_EQ(p->Zoom(), 0.75);
    // Six further steps out from 75 % have to come to rest at 25 %.
    for (int i = 0; i < 6; ++i) Click(p, "ZoomOutButton");
    EXPECT_EQ(p->Zoom(), 0.25);
    p->SetZoom(1.0);
    Click(p, "CloseButton");
  });
  report.ShowReport(nullptr);
  // The checks sit inside the action, so without this flag a preview that never ran it would pass
  // unnoticed.
  EXPECT_TRUE(ran);
  EXPECT_EQ(TReportPreview::Active(), nullptr);
}

TEST(TReportPreview, RendersThePageOnItsDesk) {
  testsupport::QtApp();
  TReport report;
  ThreePages(report);
  QImage shot;
  WhenPreviewOpen([&](TReportPreview* p) {
    QDir().mkpath("renders");
    // The picture is taken while the dialog is open but kept outside the lambda, so the checks can
    // run after ShowReport has returned.
    shot = p->grab().toImage();
    shot.save("renders/report_preview.png");
    p->reject();
  });
  report.ShowReport(nullptr);
  ASSERT_FALSE(shot.isNull());
  // Grey desk at the left edge below the tool bar, white paper in the middle, dark text and frame.
  const int y = shot.height() / 2;
  EXPECT_EQ(QColor(shot.pixel(4, y)).name().toStdString(), "#808080");
  // pixel() returns alpha in the top byte; the mask leaves only the colour to compare.
  EXPECT_EQ(shot.pixel(shot.width() / 2, y) & 0xFFFFFF, 0xFFFFFFu);
  int dark = 0;
  // Each comparison adds 0 or 1. The desk's #808080 has grey value 128, so the limit of 80 keeps
  // it out of the count.
  for (int yy = 0; yy < shot.height(); ++yy)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, yy)) < 80;
  EXPECT_GT(dark, 500);
}

TEST(TReportPreview, ExportsThroughTheReportsPdfExport) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  ThreePages(report);
  TReportPdfExport pdf;
  pdf.default_file_name = "Exported.PDF";
  pdf.default_folder = QString::fromStdString(dir.path());
  report.SetPdfExport(&pdf);
  WhenPreviewOpen([&](TReportPreview* p) {
    // The action for the file dialog is set up before the click, because the click runs the export
    // and its dialog loop.
    WhenModal<QFileDialog>([p](QFileDialog* d) {
      // QFileDialog::accept is protected, while QDialog::accept is public and virtual: the cast
      // makes the call compile, and the file dialog's own accept still runs.
      static_cast<QDialog*>(d)->accept();
      // Back in the preview once the export's dialog loop has ended.
      WhenFound<TReportPreview>([] { return testsupport::OpenModal<QFileDialog>() ? nullptr : TReportPreview::Active(); },
                                [](TReportPreview* q) { q->reject(); });
    });
    Click(p, "ExportButton");
  });
  report.ShowReport(nullptr);
  // rfind with position 0 can match only at the start, so this is a prefix test. A file that was
  // not written reads as empty and gives npos, which fails.
  EXPECT_EQ(testsupport::ReadFile(dir.File("Exported.PDF")).rfind("%PDF-", 0), 0u);
}

TEST(TReportPreview, PrintsThroughThePrintDialog) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  ThreePages(report);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
  bool dialog_seen = false;
  WhenPreviewOpen([&](TReportPreview* p) {
    // This printer writes a PDF into the scratch folder, so the result can be read back without a
    // real device.
    p->SetPrinter(&printer);
    WhenModal<QPrintDialog>([&](QPrintDialog* d) {
      dialog_seen = true;
      d->accept();
      // The lookup gives null while the print dialog is still open, so the preview is rejected
      // only after that dialog has gone.
      WhenFound<TReportPreview>([] { return testsupport::OpenModal<QPrintDialog>() ? nullptr : TReportPreview::Active(); },
                                [](TReportPreview* q) { q->reject(); });
    });
    Click(p, "PrintButton");
  });
  report.ShowReport(nullptr);
  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(testsupport::ReadFile(dir.File("printed.pdf")).rfind("%PDF-", 0), 0u);
}

}  // namespace
