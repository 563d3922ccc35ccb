// TReportPdfExport: the PDF export of a prepared report, with its settings and the dialogs the
// preview runs for it (file name, overwrite question). User-interface thread only.
#pragma once

#include <QString>

#include "platform/report/report.h"

class QWidget;

class BELMARIN_API TReportPdfExport {
 public:
  // File name the save dialog offers, in `default_folder` (empty: the current folder).
  QString default_file_name = "Report.pdf";
  QString default_folder;
  // Document information written into the file.
  QString title;
  QString subject;
  QString author = kReportComponentName;
  QString creator = kReportComponentName;
  // Ask before an existing file is replaced.
  bool overwrite_prompt = true;
  // Resolution of the PDF's drawing units; pictures are scaled to it.
  int resolution_dpi = 600;

  enum class Result { kExported, kCancelled, kFailed };

  // Asks for the file name (a save dialog offering the default name), asks before overwriting an
  // existing file when `overwrite_prompt` is set, and writes the prepared pages there. A failed
  // write is reported in a message box. Blocks in the dialogs' modal loops.
  Result ExecuteDialogs(const TReport& report, QWidget* parent);

  // Writes the prepared pages of `report` to the PDF file `path`, with the document information
  // above; no questions. False when the file cannot be written (an existing file is then left
  // unchanged).
  bool ExportToFile(const TReport& report, const QString& path) const;

  // Captions and texts of the export's dialogs.
  static constexpr const char* kSaveCaption = "Export to PDF";
  static constexpr const char* kFilter = "Adobe Acrobat files (*.pdf)";
  static constexpr const char* kOverwriteCaption = "Confirm";
};
