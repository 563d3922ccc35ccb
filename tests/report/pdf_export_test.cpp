// PDF export: the file's pages and paper, its document information, the export's dialogs and what
// a failed write leaves behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/report/pdf_info.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/report_pdf_export.h"
#include "tests/report/modal_driver.h"
#include "tests/report/qt_app.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::WhenModal;

// Output of a command line (tools of poppler-utils).
std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// The value of one "Key:   value" line of pdfinfo.
std::string PdfInfoField(const std::string& path, const std::string& key) {
  const std::string all = "\n" + Shell("pdfinfo '" + path + "' 2>&1");
  const size_t at = all.find("\n" + key + ":");
  if (at == std::string::npos) return "<missing>";
  size_t v = all.find_first_not_of(' ', at + key.size() + 2);
  return all.substr(v, all.find('\n', v) - v);
}

// Whether pdfinfo gives the paper of an A4 page (it rounds the points: "595 x 842 pts (A4)").
bool IsA4(const std::string& page_size) {
  double w = 0, h = 0;
  if (std::sscanf(page_size.c_str(), "%lf x %lf pts", &w, &h) != 2) return false;
  return std::abs(w - 595.276) < 0.5 && std::abs(h - 841.89) < 0.5;
}

void OnePageReport(TReport& report) {
  auto* text = report.AddPage("Page1")->Add<TReportMemo>("Text");
  text->text = "Hello";
  text->SetBounds(QRectF(0, 0, 50, 10));
  report.AddPage("Hidden")->visible = false;
  report.PrepareReport();
}

TEST(TReportPdfExport, WritesOneA4PageWithItsDocumentInformation) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  OnePageReport(report);
  TReportPdfExport e;
  e.title = "Title (with brackets)";
  e.subject = "Subject \xC3\xA9";  // é: texts are written as UTF-16
  e.author = "Some Author";
  const std::string path = dir.File("out.pdf");
  ASSERT_TRUE(e.ExportToFile(report, QString::fromStdString(path)));

  EXPECT_EQ(PdfInfoField(path, "Pages"), "1");
  EXPECT_PRED1(IsA4, PdfInfoField(path, "Page size"));
  EXPECT_EQ(PdfInfoField(path, "Title"), "Title (with brackets)");
  EXPECT_EQ(PdfInfoField(path, "Subject"), "Subject \xC3\xA9");
  EXPECT_EQ(PdfInfoField(path, "Author"), "Some Author");
  EXPECT_EQ(PdfInfoField(path, "Creator"), kReportComponentName);
  EXPECT_EQ(PdfInfoField(path, "Encrypted"), "no");  // printing, changing, copying all allowed
  // The file is still a sound PDF that a renderer reads without complaint.
  EXPECT_NE(Shell("pdftotext -q '" + path + "' - 2>&1").find("Hello"), std::string::npos);
  EXPECT_EQ(Shell("pdfinfo '" + path + "' 2>&1 >/dev/null"), "");
}

TEST(TReportPdfExport, FailedWriteLeavesAnExistingFileAsItWas) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  TReportPdfExport e;
  dir.Write("old.pdf", "old content");
  // Nothing prepared: nothing to write.
  EXPECT_FALSE(e.ExportToFile(report, QString::fromStdString(dir.File("old.pdf"))));
  EXPECT_EQ(testsupport::ReadFile(dir.File("old.pdf")), "old content");
  OnePageReport(report);
  EXPECT_FALSE(e.ExportToFile(report, QString::fromStdString(dir.File("missing/folder/x.pdf"))));
}

TEST(UpdatePdfInfo, RefusesWhatIsNoClassicPdf) {
  testsupport::TempDir dir;
  const struct {
    const char* content;
    const char* what;
  } cases[] = {
      {"", "empty"},
      {"%PDF-1.4\nno trailer here\n", "no trailer"},
      {"%PDF-1.4\ntrailer\n<< /Root 1 0 R >>\nstartxref\n9\n%%EOF\n", "no /Size"},
      {"%PDF-1.4\ntrailer\n<< /Size 3 >>\nstartxref\n99999\n%%EOF\n", "xref beyond the end"},
  };
  for (const auto& row : cases) {
    dir.Write("f.pdf", row.content);
    EXPECT_FALSE(UpdatePdfInfo(QString::fromStdString(dir.File("f.pdf")), {{"Author", "x"}}))
        << row.what;
    EXPECT_EQ(testsupport::ReadFile(dir.File("f.pdf")), row.content) << row.what;
  }
}

TEST(PdfTextString, WritesUtf16InHex) {
  EXPECT_EQ(PdfTextString(QString::fromUtf8("A\xC3\xA9)")).toStdString(), "<FEFF004100E90029>");
}

// The export's dialogs: the save dialog offers the default name, an existing file is replaced
// only after Yes.
TEST(TReportPdfExport, AsksForTheFileAndBeforeReplacingOne) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  OnePageReport(report);
  TReportPdfExport e;
  e.default_file_name = "Default.PDF";
  e.default_folder = QString::fromStdString(dir.path());
  const std::string target = dir.File("Default.PDF");

  // First export: the dialog's offered name is accepted as it is; no question.
  std::string offered;
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) offered = name->text().toStdString();
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_EQ(e.ExecuteDialogs(report, nullptr), TReportPdfExport::Result::kExported);
  EXPECT_EQ(offered, "Default.PDF");
  ASSERT_TRUE(std::filesystem::exists(target));

  // Again, answering No: the file stays as it is.
  dir.Write("Default.PDF", "keep me");
  bool asked = false;
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      asked = true;
      box->button(QMessageBox::No)->click();
    });
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_EQ(e.ExecuteDialogs(report, nullptr), TReportPdfExport::Result::kCancelled);
  EXPECT_TRUE(asked);
  EXPECT_EQ(testsupport::ReadFile(target), "keep me");

  // And answering Yes: replaced by the report.
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    WhenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_EQ(e.ExecuteDialogs(report, nullptr), TReportPdfExport::Result::kExported);
  EXPECT_EQ(testsupport::ReadFile(target).rfind("%PDF-", 0), 0u);

  // Cancelling the save dialog writes nothing.
  std::filesystem::remove(target);
  WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(e.ExecuteDialogs(report, nullptr), TReportPdfExport::Result::kCancelled);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(PrintReport, PrintsThePreparedPagesOnTheFullPaper) {
  testsupport::QtApp();
  testsupport::TempDir dir;
  TReport report;
  OnePageReport(report);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
  ASSERT_TRUE(PrintReport(report, printer));
  EXPECT_EQ(PdfInfoField(dir.File("printed.pdf"), "Pages"), "1");
  EXPECT_PRED1(IsA4, PdfInfoField(dir.File("printed.pdf"), "Page size"));
}

}  // namespace
