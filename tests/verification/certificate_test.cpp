// The certificate template (its objects, pictures, page and export settings), the gesture that
// opens its preview, and the certificate as it comes out on paper and in a PDF file.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/report_pdf_export.h"
#include "platform/report/report_preview.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/sys_utils.h"
#include "tests/report/modal_driver.h"
#include "tests/report/qt_app.h"
#include "tests/support/test_support.h"
#include "verification/certificate.h"
#include "verification/certificate_template.h"

namespace {

// Design pixels of a length in millimetres.
double Px(double mm) { return MmToPx(mm); }

// Compares the built template with a table of expected objects, then checks the memos whose text
// or style does not fit the table.
TEST(CertificateTemplate, HoldsEveryObjectAtItsPlace) {
  testsupport::QtApp();
  TReport report;
  BuildCertificateTemplate(report);
  const struct {
    const char* name;
    double x, y, w, h;  // design pixels inside the margins; w or h < 0: not checked
    const char* text;   // null: not a text
    bool bold;
    ReportHAlign align;
  } rows[] = {
      {"PictureLogo", 0, 0, 151, 42, nullptr, false, ReportHAlign::kLeft},
      {"MemoTitle", 189, 38, 265, -1, "Verification Debugger", true, ReportHAlign::kCenter},
      {"PictureBand", 0, 110, 643, 15, nullptr, false, ReportHAlign::kLeft},
      {"MemoProbeFirmware", 246, 132, 398, 25, "Probe Firmware", true, ReportHAlign::kRight},
      {"MemoProbeSerialNumber1", -1, 170, -1, -1, nullptr, true, ReportHAlign::kRight},
      {"MemoVerificationDate", -1, 208, -1, -1, "Verification Date: [Date]", true,
       ReportHAlign::kRight},
      {"MemoCustomerHeading", 0, 227, 643, -1, "Customer Information", true, ReportHAlign::kCenter},
      {"CustomerTable_r0c0", 0, 265, 189, 38, "Facility", false, ReportHAlign::kCenter},
      {"CustomerTable_r0c1", 189, 265, 265, 38, "Address", false, ReportHAlign::kCenter},
      {"CustomerTable_r0c2", 454, 265, 189, 38, "Country", false, ReportHAlign::kCenter},
      {"MemoCustomerHospitalName", 0, 302, 189, 76, "", false, ReportHAlign::kCenter},
      {"MemoCustomerHospitalAddress", 189, 302, 265, 76, "", false, ReportHAlign::kCenter},
      {"MemoCustomerHospitalCountry", 454, 302, 189, 76, "", false, ReportHAlign::kCenter},
      {"MemoUserHeading", 0, 416, 643, -1, "User Information", true, ReportHAlign::kCenter},
      {"UserTable_r0c0", 0, 454, 189, 38, "User Name", false, ReportHAlign::kCenter},
      {"UserTable_r0c1", 189, 454, 265, 38, "E-Mail Address", false, ReportHAlign::kCenter},
      {"UserTable_r0c2", 454, 454, 189, 38, "Probe Serial Number ", false, ReportHAlign::kCenter},
      {"MemoUserUserName", 0, 491, 189, 76, "", false, ReportHAlign::kCenter},
      {"MemoUserEmailAddress", 189, 491, 265, 76, "", false, ReportHAlign::kCenter},
      {"MemoUserProbeSerialNumberCalibrated", 454, 491, 189, 76, "", false, ReportHAlign::kCenter},
      {"MemoTestResultOverall", 0, 605, 643, -1, "Verification Result : ", true,
       ReportHAlign::kCenter},
      {"ResultTable_r0c0", 0, 643, 76, 38, "Slice#", false, ReportHAlign::kCenter},
      {"ResultTable_r0c1", 76, 643, 155, 38, "Expected ", false, ReportHAlign::kCenter},
      {"ResultTable_r0c2", 231, 643, 208, 38, "Measured", false, ReportHAlign::kCenter},
      {"ResultTable_r0c3", 439, 643, 204, 38, "Result", false, ReportHAlign::kCenter},
      {"ResultTable_r1c0", 0, 681, 76, 38, "1", false, ReportHAlign::kCenter},
      {"ResultTable_r6c1", 76, 871, 155, 38, "1111/2222", false, ReportHAlign::kCenter},
      {"MemoMeasuredVolume1", 231, 681, 208, 38, "0", false, ReportHAlign::kCenter},
      {"MemoMeasuredVolume6", 231, 871, 208, 38, "0", false, ReportHAlign::kCenter},
      {"MemoResultVolume3", 439, 757, 204, 38, "-", false, ReportHAlign::kCenter},
      {"MemoPageFooter", 0, -1, 643, -1, "Page [Page#] of [TotalPages#]", false,
       ReportHAlign::kRight},
  };
  for (const auto& row : rows) {
    // Adds the object's name to any failure below, since the checks themselves show just numbers.
    SCOPED_TRACE(row.name);
    TReportObject* o = report.FindObject(row.name);
    // An ASSERT leaves the whole test, so after a missing object the remaining rows are not
    // checked.
    ASSERT_NE(o, nullptr);
    const QRectF b = o->Bounds();
    // A negative x or y means "not checked" as well, as for the serial number's x and the footer's
    // y.
    if (row.x >= 0) {
      // Bounds are in millimetres and the table in design pixels. The tiny tolerance absorbs
      // floating-point conversion and nothing more: a shift of a tenth of a pixel fails.
      EXPECT_NEAR(Px(b.left()), row.x, 1e-9);
    }
    if (row.y >= 0) {
      EXPECT_NEAR(Px(b.top()), row.y, 1e-9);
    }
    if (row.w >= 0) {
      EXPECT_NEAR(Px(b.width()), row.w, 1e-9);
    }
    if (row.h >= 0) {
      EXPECT_NEAR(Px(b.height()), row.h, 1e-9);
    }
    if (auto* picture = dynamic_cast<TReportPicture*>(o)) {
      EXPECT_FALSE(picture->picture.isNull()) << "picture not compiled in";
      // A picture has no text, font or frame to compare, so the other columns of its row are
      // unused.
      continue;
    }
    auto* memo = dynamic_cast<TReportMemo*>(o);
    ASSERT_NE(memo, nullptr);
    // Null skips the comparison, but "" does not: the empty customer and user cells must really be
    // empty. The serial number has null because its digits are checked by pattern below.
    if (row.text) {
      EXPECT_EQ(memo->text.toStdString(), row.text);
    }
    EXPECT_EQ(memo->font.bold, row.bold);
    EXPECT_EQ(memo->h_align, row.align);
    EXPECT_EQ(memo->font.family.toStdString(), "Arial");
    // Table headers and the empty cells under them are framed; the other texts are not.
    const bool cell = std::string(row.name).find("Table_") != std::string::npos ||
                      (row.text && !*row.text) || std::string(row.name).find("Volume") != std::string::npos;
    // A row counts as a cell in one of three ways: "Table_" in its name, an empty text such as
    // MemoUserUserName's, or "Volume" in its name such as MemoMeasuredVolume1, whose text is "0".
    // The null test has to come before the text is dereferenced.
    EXPECT_EQ(memo->frame.sides, cell ? kFrameAll : kFrameNone);
  }

  auto* serial = dynamic_cast<TReportMemo*>(report.FindObject("MemoProbeSerialNumber1"));
  ASSERT_NE(serial, nullptr);
  const std::string s = serial->text.toStdString();
  // The prefix has 21 characters, so the whole text must have 26. The size is asserted first
  // because the digit search below starts at position 21.
  ASSERT_EQ(s.size(), std::string("Probe Serial Number: ").size() + 5) << s;
  // rfind with position 0 can match at the start alone, which makes this a "starts with" test.
  EXPECT_EQ(s.rfind("Probe Serial Number: ", 0), 0u);
  // Finding no character outside 0-9 from position 21 on means that all five remaining ones are
  // digits.
  EXPECT_EQ(s.find_first_not_of("0123456789", 21), std::string::npos) << s;

  // The loop has already asserted that MemoTitle exists and is a memo, so the cast needs no check
  // here. MemoDemo is not in the table and gets its own.
  auto* title = dynamic_cast<TReportMemo*>(report.FindObject("MemoTitle"));
  EXPECT_EQ(title->font.pixel_size, 19);
  auto* demo = dynamic_cast<TReportMemo*>(report.FindObject("MemoDemo"));
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->text.toStdString(), "");
  EXPECT_EQ(demo->font.pixel_size, 60);
  EXPECT_EQ(demo->font.color, QColor(Qt::red));
  EXPECT_EQ(demo->rotation_deg, -45);
  EXPECT_FALSE(demo->word_wrap);
  EXPECT_FALSE(demo->allow_expressions);
}

TEST(CertificateTemplate, OneVisibleA4PageWithItsFooterAndDate) {
  testsupport::QtApp();
  TReport report;
  BuildCertificateTemplate(report);
  ASSERT_EQ(report.PageCount(), 2);
  // The second page is part of the template but hidden, which is why two pages here become one
  // prepared page below.
  EXPECT_FALSE(report.Page(1)->visible);
  const TReportPage* page = report.Page(0);
  EXPECT_EQ(page->paper_mm, QSizeF(210, 297));
  // QMarginsF takes left, top, right and bottom, so 19.9 is the right margin. The printable width
  // is 210 - 20 - 19.9 = 170.1 mm, about 643 design pixels, the width of the full-width objects.
  EXPECT_EQ(page->margins_mm, QMarginsF(20, 20, 19.9, 20));
  // The footer sits at the bottom of the printable area.
  const QRectF footer = report.FindObject("MemoPageFooter")->Bounds();
  // No Px here: Bounds is in millimetres, so the footer may miss the bottom edge by up to 1 mm.
  EXPECT_NEAR(footer.bottom(), page->PrintableRect().height(), 1.0);

  report.PrepareReport();
  ASSERT_EQ(report.PreparedPageCount(), 1);
  // The context of the first prepared page supplies the values for the bracketed fields, so the
  // report has to be prepared before it is taken.
  const ReportTextContext c = report.TextContext(0);
  auto text = [&](const char* name) {
    return dynamic_cast<TReportMemo*>(report.FindObject(name))->DisplayText(c).toStdString();
  };
  EXPECT_EQ(text("MemoPageFooter"), "Page 1 of 1");
  EXPECT_EQ(text("MemoVerificationDate"),
            "Verification Date: " + QDate::currentDate().toString("yyyy-MM-dd").toStdString());
}

TEST(CertificateDatePattern, ReadsThePlatformsDateFormat) {
  // Day and month both have one digit, so a pattern that mixes up d with dd or m with mm shows:
  // "d/m/yy" gives 7/3/26, "dd.mm.yyyy" gives 07.03.2026.
  const QDate day(2026, 3, 7);
  const struct {
    const char* format;
    const char* shown;
  } cases[] = {
      {"YYYY-MM-DD", "2026-03-07"},  // what the program's timer sets
      {"yyyy-mm-dd", "2026-03-07"},  // letter case does not matter
      {"d/m/yy", "7/3/26"},
      {"dd.mm.yyyy", "07.03.2026"},
      {"mmm d, yyyy", "Mar 7, 2026"},
      {"'Year' yyyy, \"day\" d", "Year 2026, day 7"},  // quoted text is kept, y and d in it too
      {"yyyy ap", "2026 ap"},        // letters that are no field stay as they are
  };
  // The pattern is judged by the date it produces, not by its spelling. In Qt's patterns M is the
  // month and m the minutes, so the month letter has to change case on the way. The C locale keeps
  // "Mar" in English on any machine.
  for (const auto& row : cases)
    EXPECT_EQ(QLocale::c().toString(day, CertificateDatePattern(row.format)).toStdString(), row.shown)
        << row.format;
}

TEST(CertificateTemplate, DateLineFollowsTheShortDateFormat) {
  testsupport::QtApp();
  // ShortDateFormat is shared by the whole process. Left changed, it would upset the test above,
  // which expects yyyy-MM-dd.
  const std::string saved = ShortDateFormat;
  ShortDateFormat = "DD/MM/YYYY";
  TReport report;
  BuildCertificateTemplate(report);
  // Restored before the report is prepared, so the DD/MM/YYYY expected below can come only from
  // the format in force while the template was built.
  ShortDateFormat = saved;
  report.PrepareReport();
  auto* date = dynamic_cast<TReportMemo*>(report.FindObject("MemoVerificationDate"));
  EXPECT_EQ(date->DisplayText(report.TextContext(0)).toStdString(),
            "Verification Date: " + QDate::currentDate().toString("dd/MM/yyyy").toStdString());
}

TEST(CertificatePdfExport, SettingsOfTheExport) {
  TReportPdfExport e;
  // Fills in a fresh export object. The PDF test further down uses the same call and finds the
  // subject again in the written file.
  SetupCertificatePdfExport(e);
  EXPECT_EQ(e.default_file_name.toStdString(), "MelvaneCalibrationCertificate.PDF");
  EXPECT_EQ(e.subject.toStdString(), "Melvane Calibration Certificate PDF export");
  EXPECT_EQ(e.author.toStdString(), kReportComponentName);
  EXPECT_TRUE(e.overwrite_prompt);
}

// A window with a version label, as the verification window has one.
struct LabelHost {
  // QtApp comes first because Qt widgets cannot be created without an application object. The form
  // has no owner, so the destructor deletes it; the label is created with the form as its owner
  // and is not deleted separately.
  LabelHost() {
    testsupport::QtApp();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 200, 50);
    label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("Ver: 1.2");
  }
  ~LabelHost() { delete form; }
  TForm* form;
  TLabel* label;
};

// Calls the gesture and reports whether a preview opened (and how many pages it had); an open
// preview is closed at once.
bool OpensPreview(LabelHost& host, TMouseButton button, TShiftState shift, int* pages = nullptr) {
  bool opened = false;
  QTimer poll;
  // Runs inside the event loop of the open preview, while the gesture call below is still blocked.
  // The captured locals stay valid because the timer is destroyed before this function returns.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (TReportPreview* p = TReportPreview::Active()) {
      opened = true;
      if (pages) *pages = p->PageCount();
      // Closing the preview is what lets the blocked gesture call return.
      p->reject();
    }
  });
  // Has to start before the gesture: once a preview is open, nothing after that call runs until it
  // is closed. When no preview opens, the call simply returns, `opened` stays false and `pages` is
  // left untouched.
  poll.start(5);
  HandleVersionLabelMouseDown(host.form, host.label, button, shift);
  return opened;
}

TEST(HandleVersionLabelMouseDown, OpensOnlyOnShiftLeftClickWithAProbe) {
  LabelHost host;
  const struct {
    intptr_t tag;  // 1: probe attached
    TMouseButton button;
    TShiftState shift;
    bool opens;
    const char* what;
  } cases[] = {
      {1, mbLeft, ssShift | ssLeft, true, "Shift + left click with a probe"},
      {1, mbLeft, ssShift | ssCtrl | ssLeft, true, "Ctrl held as well"},
      {1, mbLeft, ssLeft, false, "no Shift"},
      {1, mbRight, ssShift | ssRight, false, "right button"},
      {1, mbMiddle, ssShift | ssMiddle, false, "middle button"},
      {0, mbLeft, ssShift | ssLeft, false, "no probe"},
      {2, mbLeft, ssShift | ssLeft, false, "Tag other than 1"},
  };
  for (const auto& row : cases) {
    // The gesture reads the probe state from the label's Tag, so it is set before each call. The
    // last two cases differ from the first in this value alone.
    host.label->SetTag(row.tag);
    int pages = 0;
    EXPECT_EQ(OpensPreview(host, row.button, row.shift, &pages), row.opens) << row.what;
    if (row.opens) {
      // One page, because the template's hidden second page is not prepared.
      EXPECT_EQ(pages, 1) << row.what;
    }
    // The busy count must be back at 0 whether the click opened a preview or was refused; a count
    // left behind would affect the next case.
    EXPECT_EQ(ReportPreviewBusy, 0) << row.what;
  }
}

TEST(HandleVersionLabelMouseDown, ASecondClickWhileOpenOpensNoSecondPreview) {
  LabelHost host;
  host.label->SetTag(1);
  TReportPreview* first = nullptr;
  bool second = false, busy_inside = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TReportPreview* p = TReportPreview::Active();
    if (!p) return;
    if (!first) {
      // Set before the nested click, because the branch below recognises a second preview by its
      // being different from this one.
      first = p;
      busy_inside = ReportPreviewBusy == 1;
      // A second preview would block here until closed; the poll closes any other one.
      HandleVersionLabelMouseDown(host.form, host.label, mbLeft, ssShift | ssLeft);
      // Ends the outer gesture call, which has been blocked since the test made it.
      first->reject();
    } else if (p != first) {
      second = true;
      p->reject();
    }
  });
  poll.start(5);
  HandleVersionLabelMouseDown(host.form, host.label, mbLeft, ssShift | ssLeft);
  // Without this check the test could pass with no preview at all, as `second` would then be false
  // too.
  EXPECT_NE(first, nullptr);
  EXPECT_TRUE(busy_inside);
  EXPECT_FALSE(second);
  EXPECT_EQ(ReportPreviewBusy, 0);
}

// ---- The certificate on paper ----

std::string Shell(const std::string& command) {
  // Collects what the command writes to standard output. Its exit status is dropped, and an empty
  // string is also the result when popen fails, so callers judge by the text or by the files
  // produced.
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Waits for the command to end, so a file it writes is complete when Shell returns.
  pclose(p);
  return out;
}

// Checks of a rendered certificate page at `dpi`: the title's ink, the dark frame lines of the
// result table where they belong, and white paper between them.
void ExpectTitleAndResultFrames(const QImage& page, double dpi) {
  ASSERT_FALSE(page.isNull());
  // Design pixels are 1/96 inch: the scale is 1 at 96 dpi and 1.5625 at 150 dpi.
  const double scale = dpi / 96.0;
  const double margin = MmToPx(20) * scale;
  // Maps a design pixel inside the margins to a pixel of the image. The table's right edge, 643,
  // lands at 75.6 + 643, so 718, at 96 dpi, and at 118.1 + 1004.7, so 1122, at 150 dpi.
  auto dev = [&](double px) { return static_cast<int>(margin + px * scale); };
  // A grey limit instead of pure black, so that a line softened by smoothing still counts.
  auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 140; };
  // Looks up to two pixels to either side, across the line's direction: along x for a vertical
  // line, along y for a horizontal one. This absorbs the truncation in dev and differences in how
  // the two renderers place a line.
  auto dark_near = [&](int x, int y, bool vertical_line) {
    for (int d = -2; d <= 2; ++d)
      if (vertical_line ? dark(x + d, y) : dark(x, y + d)) return true;
    return false;
  };
  // Title "Verification Debugger" in its box: ink across much of its width.
  int title_ink = 0;
  // The box runs from 189 to 189 + 265 = 454 across, as in the template test. Each dark pixel adds
  // 1.
  for (int y = dev(38); y < dev(66); ++y)
    for (int x = dev(189); x < dev(454); ++x) title_ink += dark(x, y);
  // Ink is an area, so the limit grows with the square of the scale: 200 pixels at 96 dpi, about
  // 488 at 150 dpi.
  EXPECT_GT(title_ink, 200 * scale * scale) << "title missing";
  // Result table: 8 horizontal lines (header top, 7 row bottoms), 5 vertical lines.
  const double columns[] = {0, 76, 231, 439, 643};
  // Rows are 38 high from 643 on, so r = 7 gives 909, the bottom of the sixth result row (871 +
  // 38).
  for (int r = 0; r <= 7; ++r) {
    const int y = dev(643 + 38.0 * r);
    // One sample point in each of the four columns, so a line missing from a single cell is
    // noticed.
    for (double x : {10.0, 150.0, 330.0, 630.0})
      EXPECT_TRUE(dark_near(dev(x), y, false)) << "horizontal line " << r << " at x " << x;
  }
  // Sampled 30 below the top of each row, 8 above its bottom, so that a horizontal line cannot be
  // mistaken for the vertical one.
  for (double x : columns)
    for (int r = 0; r < 7; ++r)
      EXPECT_TRUE(dark_near(dev(x), dev(643 + 38.0 * r + 30), true))
          << "vertical line at " << x << " row " << r;
  // Between the lines of an empty-looking part of a cell: paper.
  EXPECT_FALSE(dark(dev(300), dev(643 + 38 * 2 + 6)));
  // 940 lies 31 below the table's last line at 909. A page that came out all dark would pass the
  // line checks but fail here.
  EXPECT_FALSE(dark(dev(20), dev(940)));  // below the table, left of the footer
}

TEST(Certificate, RendersAsAPage) {
  testsupport::QtApp();
  TReport report;
  BuildCertificateTemplate(report);
  report.PrepareReport();
  const QImage page = RenderPreparedPage(report, 0, 96);
  // QImage::save does not create folders, so the folder has to exist first.
  QDir().mkpath("renders");
  page.save("renders/certificate_page.png");
  ExpectTitleAndResultFrames(page, 96);
}

TEST(Certificate, ExportsToAOnePageA4PdfThatRendersWithTitleAndFrames) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  BuildCertificateTemplate(report);
  report.PrepareReport();
  TReportPdfExport e;
  SetupCertificatePdfExport(e);
  const std::string pdf = dir.File("MelvaneCalibrationCertificate.PDF");
  ASSERT_TRUE(e.ExportToFile(report, QString::fromStdString(pdf)));

  const std::string info = Shell("pdfinfo '" + pdf + "'");
  // The newline is part of the search text, so a count that merely starts with 1, such as 12, does
  // not match.
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject:         Melvane Calibration Certificate PDF export"),
            std::string::npos) << info;

  QDir().mkpath("renders");
  const std::string png = "renders/certificate_pdf";
  // With -singlefile pdftoppm adds ".png" to the given name without a page number, hence the bare
  // name here and the suffix when loading. Error output is joined in so that a complaint makes the
  // text non-empty. A page that was not written loads as a null image of width 0 and fails the
  // size checks.
  ASSERT_EQ(Shell("pdftoppm -r 150 -png -singlefile '" + pdf + "' " + png + " 2>&1"), "");
  const QImage page(QString::fromStdString(png + ".png"));
  // 210 x 297 mm at 150 dpi, give or take the rounding of the page's points.
  ASSERT_NEAR(page.width(), 1240, 1);
  // 297 / 25.4 * 150 = 1753.9, and the width likewise 1240.2. The size is asserted first because
  // the frame checks read pixels at positions computed for a full A4 page.
  ASSERT_NEAR(page.height(), 1754, 1);
  ExpectTitleAndResultFrames(page, 150);
}

}  // namespace
