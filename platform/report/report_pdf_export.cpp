// PDF export: the dialogs and the file.
#include "platform/report/report_pdf_export.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>

#include "platform/report/pdf_info.h"
#include "platform/report/report_output.h"

namespace {

// Writes a prepared report to a PDF and runs the dialogs that lead up to it. ExecuteDialogs
// settles the path and the overwrite question, then hands over to ExportToFile, which asks
// nothing. There the pages are painted into a draft in a temporary folder, UpdatePdfInfo puts the
// document information into that draft, and the finished bytes are copied to the target. Title,
// author, subject and creator go into both the XMP packet and the information entries.
QByteArray XmlEscaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

// The document's XMP packet, carrying the same information as the information dictionary.
QByteArray XmpMetadata(const TReportPdfExport& e) {
  QByteArray x;
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  x += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  x += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
       "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
  x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(e.title) +
       "</rdf:li></rdf:Alt></dc:title>\n";
  x += "<dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(e.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
  x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(e.subject) +
       "</rdf:li></rdf:Alt></dc:description>\n";
  x += "<pdf:Producer>" + XmlEscaped(kReportComponentName) + "</pdf:Producer>\n";
  x += "<xmp:CreatorTool>" + XmlEscaped(e.creator) + "</xmp:CreatorTool>\n";
  x += "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return x;
}

QString PdfDate(const QDateTime& t) {
  return "D:" + t.toString("yyyyMMddHHmmss");
}

}  // namespace

bool TReportPdfExport::ExportToFile(const TReport& report, const QString& path) const {
  // Checked before anything is opened, so an empty report or path creates no file.
  if (report.PreparedPageCount() == 0 || path.isEmpty()) return false;
  // Written beside the target first, so that a failure leaves an existing file as it was.
  QSaveFile target(path);
  // A QSaveFile that is never committed throws its data away when destroyed, so the early returns
  // below need no clean-up.
  if (!target.open(QIODevice::WriteOnly)) return false;
  QTemporaryDir work;
  if (!work.isValid()) return false;
  const QString draft = work.filePath("export.pdf");
  {
    // The block ends the writer's life before UpdatePdfInfo and the read below open the draft,
    // which must be complete on disk by then.
    QPdfWriter writer(draft);
    writer.setResolution(resolution_dpi);
    writer.setTitle(title);
    writer.setCreator(creator);
    writer.setDocumentXmpMetadata(XmpMetadata(*this));
    if (!PaintPreparedPages(report, writer)) return false;
  }
  const std::vector<PdfInfoEntry> info = {
      {"Title", title},
      {"Author", author},
      {"Subject", subject},
      {"Creator", creator},
      {"Producer", kReportComponentName},
      {"CreationDate", PdfDate(QDateTime::currentDateTime())},
  };
  if (!UpdatePdfInfo(draft, info)) return false;
  QFile finished(draft);
  if (!finished.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = finished.readAll();
  // A short write counts as a failure; the target is replaced only by the commit that follows.
  if (target.write(bytes) != bytes.size()) return false;
  return target.commit();
}

TReportPdfExport::Result TReportPdfExport::ExecuteDialogs(const TReport& report, QWidget* parent) {
  QFileDialog dialog(parent, kSaveCaption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(kFilter);
  // Added to a name typed without an extension: "Report" becomes "Report.pdf", and the check for
  // an existing file below sees the full name.
  dialog.setDefaultSuffix("pdf");
  // Our own overwrite question follows, as the export's setting decides.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDirectory(default_folder.isEmpty() ? QDir::currentPath() : default_folder);
  dialog.selectFile(default_file_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return Result::kCancelled;
  const QString path = dialog.selectedFiles().first();

  // With the prompt switched off an existing file is replaced without a question, since the
  // dialog's own check is off as well.
  if (overwrite_prompt && QFileInfo::exists(path)) {
    const auto answer = QMessageBox::question(
        parent, kOverwriteCaption,
        QString("The file \"%1\" already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // A refusal ends as a cancel, so the failure warning below is not shown.
    if (answer != QMessageBox::Yes) return Result::kCancelled;
  }
  if (!ExportToFile(report, path)) {
    QMessageBox::warning(parent, kSaveCaption,
                         QString("The file \"%1\" could not be written.").arg(path));
    return Result::kFailed;
  }
  return Result::kExported;
}
