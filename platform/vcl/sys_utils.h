// Text helpers of the platform's run-time library that depend on the locale's letter rules.
#pragma once

#include <string>

#include "platform/os/platform_api.h"

// `text` (UTF-8) in upper case by the full Unicode letter rules ("é" becomes "É"). Any thread.
BELMARIN_API std::string AnsiUpperCase(const std::string& text);
// True when both texts are equal once both are in upper case.
BELMARIN_API bool AnsiSameText(const std::string& a, const std::string& b);

// The process-wide short date and time formats that date texts are formatted with (the report's
// date, for one). User-interface thread.
BELMARIN_API extern std::string ShortDateFormat;
BELMARIN_API extern std::string ShortTimeFormat;
