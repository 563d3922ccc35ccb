// The report's text expressions: "[Date]" (the date the report was prepared, in the report's date
// format), "[Page#]" (the page's number, from 1) and "[TotalPages#]" (the number of prepared
// pages). Any other bracketed text is kept as it stands.
#pragma once

#include <QDate>
#include <QString>

#include "platform/os/platform_api.h"

struct ReportTextContext {
  QDate date;
  QString date_format = "yyyy-MM-dd";  // QDate::toString pattern
  int page = 1;
  int total_pages = 1;
};

// `text` with every known expression replaced by its value. Any thread.
BELMARIN_API QString ExpandReportExpressions(const QString& text, const ReportTextContext& context);
