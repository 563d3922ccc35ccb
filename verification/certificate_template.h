// The certificate template: one A4 page of the maker's logo and address, the title, the probe and
// date lines, the customer and user tables and the result table, plus a second page that is never
// shown; and the settings of its PDF export.
#pragma once

#include <QString>
#include <string>

#include "platform/report/report.h"
#include "platform/report/report_pdf_export.h"

// Picture resources of the template.
inline constexpr const char* kCertificateLogo = ":/forms/verification/certificate_logo.png";
inline constexpr const char* kCertificateBand = ":/forms/verification/certificate_band.png";

// Fills the empty `report` with the certificate template. The pictures come from the program's
// compiled-in forms; a missing one leaves its object empty.
void BuildCertificateTemplate(TReport& report);

// The QDate pattern of a date format in the platform's notation ("YYYY-MM-DD", "dd/mm/yy"): runs
// of y, m and d in either letter case are year, month and day; text in single or double quotes
// and every other character are shown as they stand.
QString CertificateDatePattern(const std::string& short_date_format);

// The certificate's PDF export settings.
void SetupCertificatePdfExport(TReportPdfExport& pdf_export);
