// The certificate preview in the running verification program: Shift + left click on the version
// label opens it only with a probe attached and only once; from it the certificate goes to PDF.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/report/report_preview.h"
#include "tests/report/modal_driver.h"
#include "tests/verification_app/program_host.h"
#include "verification/certificate.h"

namespace {

using verifytest::ProgramHost;

// A mouse press on the version label as the window system delivers it. Returns when the handler
// has returned (after the preview it may open has closed).
void PressVersionLabel(TFormMain* f, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QWidget* w = f->LabelSoftwareVersion->Widget();
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, modifiers);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton,
                      modifiers);
  QApplication::sendEvent(w, &release);
}

// Presses the label and reports how many previews opened meanwhile; each is closed at once.
int PreviewsOpenedBy(TFormMain* f, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  int opened = 0;
  TReportPreview* last = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TReportPreview* p = TReportPreview::Active();
    if (p && p != last) {
      ++opened;
      last = p;
      p->reject();
    }
  });
  poll.start(5);
  PressVersionLabel(f, button, modifiers);
  return opened;
}

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(CertificatePreview, OpensOnlyWithShiftLeftClickWhileAProbeIsAttached) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  host.probe->Unplug();
  f->Show();
  ASSERT_TRUE(host.WaitFor([&] { return PreviousProbeState == 0; }, 5000));
  EXPECT_EQ(PreviewsOpenedBy(f, Qt::LeftButton, Qt::ShiftModifier), 0) << "no probe";

  host.probe->Replug();
  ASSERT_TRUE(host.WaitFor([&] {
    return f->ProgressBarProbeAttached->State() == pbsNormal && f->Button1->EnabledInParents();
  }));
  ASSERT_EQ(f->LabelSoftwareVersion->Tag(), 1);
  const struct {
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int previews;
    const char* what;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, 0, "without Shift"},
      {Qt::RightButton, Qt::ShiftModifier, 0, "right button"},
      {Qt::LeftButton, Qt::ControlModifier, 0, "Ctrl instead of Shift"},
      {Qt::LeftButton, Qt::ShiftModifier, 1, "Shift + left"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(PreviewsOpenedBy(f, row.button, row.modifiers), row.previews) << row.what;
  EXPECT_EQ(ReportPreviewBusy, 0);
}

// With the preview open: one page, a second Shift-click opens nothing, the window renders, and the
// export writes a one-page A4 PDF under the offered name.
TEST(CertificatePreview, ShowsOnePageOnceAndExportsIt) {
  ProgramHost host("tank");
  TFormMain* f = host.form;
  ASSERT_TRUE(host.ShowAndAttach());
  testsupport::TempDir out;
  const std::string pdf = out.File("MelvaneCalibrationCertificate.PDF");

  int pages = 0, second_previews = -1;
  std::string offered;
  bool exported = false;
  testsupport::WhenFound<TReportPreview>([] { return TReportPreview::Active(); }, [&](TReportPreview* p) {
    pages = p->PageCount();
    EXPECT_TRUE(p->isModal());
    EXPECT_EQ(p->parentWidget(), f->Widget());
    QDir().mkpath("renders");
    p->grab().save("renders/certificate_preview.png");

    // The label pressed again while the preview is open.
    second_previews = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (TReportPreview* q = TReportPreview::Active(); q && q != p) {
        ++second_previews;
        q->reject();
      }
    });
    watch.start(5);
    PressVersionLabel(f, Qt::LeftButton, Qt::ShiftModifier);
    watch.stop();

    testsupport::WhenModal<QFileDialog>([&](QFileDialog* d) {
      if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) offered = name->text().toStdString();
      d->selectFile(QString::fromStdString(pdf));
      static_cast<QDialog*>(d)->accept();
    });
    p->Button("ExportButton")->click();
    exported = std::filesystem::exists(pdf);
    p->Button("CloseButton")->click();
  });
  PressVersionLabel(f, Qt::LeftButton, Qt::ShiftModifier);

  EXPECT_EQ(pages, 1);
  EXPECT_EQ(second_previews, 0);
  EXPECT_EQ(ReportPreviewBusy, 0);
  EXPECT_EQ(offered, "MelvaneCalibrationCertificate.PDF");
  ASSERT_TRUE(exported);
  const std::string info = Shell("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_NE(Shell("pdftotext -q '" + pdf + "' -").find("Verification Debugger"), std::string::npos);
  // The program goes on: the probe is still shown attached, the instructions usable.
  EXPECT_EQ(f->LabelProbeAttached->Caption(), "Probe Attached");
  EXPECT_TRUE(f->Button1->EnabledInParents());
}

}  // namespace
