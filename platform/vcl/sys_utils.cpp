// Upper-case conversion through Qt's Unicode tables.
#include "platform/vcl/sys_utils.h"

#include <QString>

// Converts through QString, so the result can differ in length: "ß" becomes "SS", and AnsiSameText
// finds "ß" equal to "ss".
std::string AnsiUpperCase(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

bool AnsiSameText(const std::string& a, const std::string& b) {
  return AnsiUpperCase(a) == AnsiUpperCase(b);
}

std::string ShortDateFormat = "YYYY-MM-DD";
std::string ShortTimeFormat = "HH:MM:SS";
