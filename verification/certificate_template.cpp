// The certificate template, object by object. Positions are the designer's pixels (96 per inch)
// inside the page margins.
#include "verification/certificate_template.h"

#include <QImage>
#include <algorithm>

#include "platform/report/report_table.h"
#include "platform/vcl/sys_utils.h"

namespace {

// 210 mm less the side margins of 20 and 19.9 mm leaves 170.1 mm, and 170.1 / 25.4 * 96 is about
// 643 px. The column widths of each table add up to the same number, so a new margin means
// changing them too.
constexpr double kPageWidthPx = 643;  // printable width of A4 with these margins

// The maker's address block below the logo (a placeholder maker).
const char* const kAddressLines =
    "Melvane Medical Systems\n"
    "1 Placeholder Street\n"
    "Exampletown EX1 2MP\n"
    "Tel. +00 00 0000 0000";

ReportFont Arial(int px, bool bold = false) {
  ReportFont f;
  f.family = "Arial";
  f.pixel_size = px;
  f.bold = bold;
  return f;
}

// Takes its box in pixels and converts it through PxRect. The object is returned so that the
// caller can set what the parameters do not cover, such as the footer's vertical alignment.
TReportMemo* AddText(TReportPage& page, const char* name, const QString& text, QRectF px,
                     ReportFont font, ReportHAlign align = ReportHAlign::kLeft) {
  auto* m = page.Add<TReportMemo>(name);
  m->SetBounds(PxRect(px.x(), px.y(), px.width(), px.height()));
  m->text = text;
  m->font = font;
  m->h_align = align;
  return m;
}

TReportPicture* AddPicture(TReportPage& page, const char* name, const char* resource, QRectF px) {
  auto* p = page.Add<TReportPicture>(name);
  p->SetBounds(PxRect(px.x(), px.y(), px.width(), px.height()));
  // QImage reports no error for a resource it cannot load; the picture is then a null image.
  p->picture = QImage(resource);
  return p;
}

// A row gives its top, its height and its cells; a cell gives its text and, where it is to be
// filled in, an object name. The second row starts at 302, one pixel above the first row's lower
// edge (265 + 38 = 303).
void AddCustomerTable(TReportPage& page, ReportTableStyle style) {
  AddReportTable(page, "CustomerTable", 0, {189, 265, 189},
                 {{265, 38, {{"Facility"}, {"Address"}, {"Country"}}},
                  {302, 76,
                   {{"", "MemoCustomerHospitalName"},
                    {"", "MemoCustomerHospitalAddress"},
                    {"", "MemoCustomerHospitalCountry"}}}},
                 style);
}

void AddUserTable(TReportPage& page, ReportTableStyle style) {
  AddReportTable(page, "UserTable", 0, {189, 265, 189},
                 {{454, 38, {{"User Name"}, {"E-Mail Address"}, {"Probe Serial Number "}}},
                  {491, 76,
                   {{"", "MemoUserUserName"},
                    {"", "MemoUserEmailAddress"},
                    {"", "MemoUserProbeSerialNumberCalibrated"}}}},
                 style);
}

void AddResultTable(TReportPage& page, ReportTableStyle style) {
  std::vector<ReportTableRow> rows;
  rows.push_back({643, 38, {{"Slice#"}, {"Expected "}, {"Measured"}, {"Result"}}});
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    // Rows follow each other without a gap: row 1 starts at 643 + 38 = 681, and row 6 starts at
    // 871 and ends at 909, above the footer at 949. More than one further row would run into the
    // footer.
    rows.push_back({643.0 + 38.0 * i, 38,
                    {{QString::number(i)},
                     {"1111/2222"},
                     {"0", "MemoMeasuredVolume" + n},
                     {"-", "MemoResultVolume" + n}}});
  }
  AddReportTable(page, "ResultTable", 0, {76, 155, 208, 204}, rows, style);
}

}  // namespace

void BuildCertificateTemplate(TReport& report) {
  report.title = "Verification Certificate";
  report.author = "Melvane";
  // The pattern is worked out from ShortDateFormat when the template is built, so a later change
  // of that setting shows only in a newly built report.
  report.date_format = CertificateDatePattern(ShortDateFormat);
  report.preview_buttons = pbAll;      // the preview shows the report; it has no editor
  report.initial_zoom = 1.0;

  TReportPage& page = *report.AddPage("Page1");
  page.paper_mm = QSizeF(210, 297);
  // QMarginsF takes left, top, right, bottom, so 19.9 is the right margin.
  page.margins_mm = QMarginsF(20, 20, 19.9, 20);

  const ReportFont text = Arial(13);
  const ReportFont bold = Arial(13, true);

  AddPicture(page, "PictureLogo", kCertificateLogo, {0, 0, 151, 42});
  // Left of the title, which starts at 189.
  AddText(page, "MemoAddress", kAddressLines, {0, 44, 185, 64}, text);
  AddText(page, "MemoTitle", "Verification Debugger", {189, 38, 265, 28}, Arial(19, true),
          ReportHAlign::kCenter);
  AddPicture(page, "PictureBand", kCertificateBand, {0, 110, kPageWidthPx, 15});

  AddText(page, "MemoProbeFirmware", "Probe Firmware", {246, 132, 398, 25}, bold,
          ReportHAlign::kRight);
  AddText(page, "MemoProbeSerialNumber1", "Probe Serial Number: 12345", {246, 170, 398, 25}, bold,
          ReportHAlign::kRight);
  AddText(page, "MemoVerificationDate", "Verification Date: [Date]", {246, 208, 398, 25}, bold,
          ReportHAlign::kRight);

  ReportTableStyle table;
  table.font = text;

  AddText(page, "MemoCustomerHeading", "Customer Information", {0, 227, kPageWidthPx, 25}, bold,
          ReportHAlign::kCenter);
  AddCustomerTable(page, table);
  AddText(page, "MemoUserHeading", "User Information", {0, 416, kPageWidthPx, 25}, bold,
          ReportHAlign::kCenter);
  AddUserTable(page, table);
  AddText(page, "MemoTestResultOverall", "Verification Result : ", {0, 605, kPageWidthPx, 25},
          bold, ReportHAlign::kCenter);
  AddResultTable(page, table);

  // Page footer at the bottom of the printable area (257 mm = 971 px high).
  TReportMemo* footer = AddText(page, "MemoPageFooter", "Page [Page#] of [TotalPages#]",
                                {0, 949, kPageWidthPx, 22}, text, ReportHAlign::kRight);
  footer->v_align = ReportVAlign::kBottom;

  // A large diagonal overlay text, empty in the template.
  ReportFont demo_font = Arial(60);
  demo_font.color = Qt::red;
  TReportMemo* demo = AddText(page, "MemoDemo", "", {20, 330, 600, 300}, demo_font,
                              ReportHAlign::kCenter);
  demo->v_align = ReportVAlign::kCenter;
  demo->rotation_deg = -45;
  // Without wrapping, the text stays on one line along the diagonal.
  demo->word_wrap = false;
  demo->allow_expressions = false;

  TReportPage& second = *report.AddPage("Page2");
  // `page` is still read after the second AddPage call, so this relies on the report keeping its
  // pages at fixed addresses.
  second.paper_mm = page.paper_mm;
  second.margins_mm = page.margins_mm;
  second.visible = false;
}

// Turns a Delphi-style short date format into a Qt one: "dd/mm/yyyy" becomes dd'/'MM'/'yyyy. Month
// letters must become capitals because Qt reads a small m as minutes.
QString CertificateDatePattern(const std::string& short_date_format) {
  const QString f = QString::fromStdString(short_date_format);
  QString pattern;
  QString literal;
  // Qt reads letters as fields too ("a" is the day-half), so all kept text goes out quoted.
  auto flush_literal = [&] {
    // Without this test two neighbouring fields would get '' between them, which Qt prints as a
    // quote mark.
    if (literal.isEmpty()) return;
    pattern += '\'' + literal + '\'';
    literal.clear();
  };
  for (qsizetype i = 0; i < f.size();) {
    const QChar c = f[i].toLower();
    if (f[i] == '\'' || f[i] == '"') {
      // Quoted text is shown as it stands, without its quotes.
      const qsizetype close = f.indexOf(f[i], i + 1);
      // An opening quote with no partner takes the rest of the text; `end` is then the size, and i
      // = end + 1 ends the loop.
      const qsizetype end = close < 0 ? f.size() : close;
      literal += f.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < f.size() && f[i + run].toLower() == c) ++run;
    if (c == 'y' || c == 'm' || c == 'd') {
      flush_literal();
      // One or two letters give the short year, three or more the full one.
      if (c == 'y') pattern += run <= 2 ? "yy" : "yyyy";
      // Qt knows at most four letters for a month or a day, so longer runs are cut: "mmmmm" gives
      // MMMM.
      if (c == 'm') pattern += QString(std::min<qsizetype>(run, 4), 'M');
      if (c == 'd') pattern += QString(std::min<qsizetype>(run, 4), 'd');
    } else {
      literal += f.mid(i, run);
    }
    i += run;
  }
  // Writes out text that follows the last field, such as the final dot of "d.m.yyyy.".
  flush_literal();
  return pattern;
}

// Only fills in settings and exports nothing; ShowCertificatePreview attaches the object to the
// report before showing it.
void SetupCertificatePdfExport(TReportPdfExport& pdf_export) {
  pdf_export.default_file_name = "MelvaneCalibrationCertificate.PDF";
  pdf_export.title = "Verification Certificate";
  pdf_export.subject = "Melvane Calibration Certificate PDF export";
  pdf_export.author = kReportComponentName;
  pdf_export.creator = kReportComponentName;
  pdf_export.overwrite_prompt = true;
}
