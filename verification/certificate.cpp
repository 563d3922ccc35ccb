// The certificate preview and the version label's gesture that opens it.
#include "verification/certificate.h"

#include "platform/report/report.h"
#include "platform/report/report_pdf_export.h"
#include "platform/vcl/forms.h"
#include "verification/certificate_template.h"

uint8_t ReportPreviewBusy = 0;

void ShowCertificatePreview(TForm* owner) {
  TReport report;
  BuildCertificateTemplate(report);
  TReportPdfExport pdf_export;
  SetupCertificatePdfExport(pdf_export);
  report.SetPdfExport(&pdf_export);
  report.ShowReport(owner ? owner->Widget() : nullptr);
}

void HandleVersionLabelMouseDown(TForm* owner, const TControl* version_label, TMouseButton button,
                                 TShiftState shift) {
  if (!version_label || version_label->Tag() != 1 || ReportPreviewBusy) return;
  ReportPreviewBusy = 1;
  // Cleared however the preview ends, so that a failure cannot lock the gesture for good.
  struct Clear {
    ~Clear() { ReportPreviewBusy = 0; }
  } clear;
  if (button == mbLeft && (shift & ssShift)) ShowCertificatePreview(owner);
}
