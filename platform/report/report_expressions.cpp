// Expansion of the report's text expressions.
#include "platform/report/report_expressions.h"

QString ExpandReportExpressions(const QString& text, const ReportTextContext& context) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf('[', i);
    if (open < 0) break;
    const qsizetype close = text.indexOf(']', open + 1);
    if (close < 0) break;
    out += QStringView(text).mid(i, open - i);
    const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
    if (name == u"Date") {
      out += context.date.toString(context.date_format);
    } else if (name == u"Page#") {
      out += QString::number(context.page);
    } else if (name == u"TotalPages#") {
      out += QString::number(context.total_pages);
    } else {
      // Not ours: keep the opening bracket and look for expressions after it, so that "[[Date]"
      // still expands the inner one.
      out += '[';
      i = open + 1;
      continue;
    }
    i = close + 1;
  }
  out += QStringView(text).mid(i);
  return out;
}
