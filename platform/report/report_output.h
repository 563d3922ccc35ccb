// Output of a prepared report: to a printer, to a PDF file, to an image.
#pragma once

#include <QImage>
#include <QString>

#include "platform/report/report.h"

class QPagedPaintDevice;
class QPrinter;

// Draws every prepared page of `report` on `device`, one device page each, the paper filling the
// device's whole page (the report's own margins apply). The device's page layout is set to each
// page's paper size. False when no painter could be opened on the device.
BELMARIN_API bool PaintPreparedPages(const TReport& report, QPagedPaintDevice& device);

// Prints the prepared pages on `printer` (its page set to full-page mode). False on failure.
BELMARIN_API bool PrintReport(const TReport& report, QPrinter& printer);

// Prepared page `i` rendered at `dots_per_inch` on white.
BELMARIN_API QImage RenderPreparedPage(const TReport& report, int i, double dots_per_inch);
