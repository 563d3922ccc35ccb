/*
 * Checks how ExpandReportExpressions fills bracketed names from a ReportTextContext. One table of
 * texts runs against a single fixed context, and a second test changes only the date and its
 * format.
 */
#include "platform/report/report_expressions.h"

#include <gtest/gtest.h>

namespace {

TEST(ExpandReportExpressions, ReplacesKnownNamesOnly) {
  ReportTextContext c;
  c.date = QDate(2026, 3, 7);
  c.page = 2;
  c.total_pages = 5;
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Page [Page#] of [TotalPages#]", "Page 2 of 5"},
      {"Verification Date: [Date]", "Verification Date: 2026-03-07"},
      {"[Date][Date]", "2026-03-072026-03-07"},     // back to back
      {"[date] [PAGE#]", "[date] [PAGE#]"},         // names are case-sensitive
      {"[Unknown] [Page#]", "[Unknown] 2"},         // other brackets stay
      {"[[Page#]]", "[2]"},                         // nested brackets
      {"[Page#", "[Page#"},                         // not closed
      {"a ] b [", "a ] b ["},                       // stray brackets
      {"", ""},
  };
  for (const auto& row : cases)
    EXPECT_EQ(ExpandReportExpressions(QString::fromUtf8(row.text), c).toStdString(), row.expected)
        << row.text;
}

// The table above leaves date_format alone and gets year-month-day, so this covers a caller's own
// format. Day 1 also shows that dd pads to 01.
TEST(ExpandReportExpressions, DateFollowsTheFormat) {
  ReportTextContext c;
  c.date = QDate(2026, 12, 1);
  c.date_format = "dd.MM.yyyy";
  EXPECT_EQ(ExpandReportExpressions("[Date]", c).toStdString(), "01.12.2026");
}

}  // namespace
