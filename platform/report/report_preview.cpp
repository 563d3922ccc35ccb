// The report preview window.
#include "platform/report/report_preview.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/report/report_output.h"
#include "platform/report/report_pdf_export.h"

namespace {

// Shows one prepared page at a time in a modal window and keeps the tool bar, status line and
// drawing in step with two values, the current page and the zoom. Buttons, keys and callers change
// these through SetPageNo and SetZoom, which clamp the value and call Refresh; Refresh updates the
// controls, sets the page view's minimum size and asks for a repaint. The page view reads page and
// zoom back from the window when it paints. The pointer here holds the preview constructed last,
// until that one is destroyed.
TReportPreview* g_active = nullptr;
constexpr int kDeskMargin = 16;  // grey space around the paper, screen pixels
// Must stay in ascending order, since the zoom buttons search it for the nearest step. Its ends
// match the limits in SetZoom.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};

QString ZoomText(double z) { return QString::number(std::lround(z * 100)) + "%"; }

}  // namespace

// The current page on a grey desk with a shadow, at the preview's zoom.
class TReportPreview::PageView : public QWidget {
 public:
  explicit PageView(TReportPreview* preview) : preview_(preview) {
    setAutoFillBackground(false);
  }

  QSize PaperPixels() const {
    const TReport* r = preview_->report_;
    if (r->PreparedPageCount() == 0) return QSize(0, 0);
    const QSizeF mm = r->PreparedPage(preview_->page_)->paper_mm;
    // Zoom 1 means 96 pixels per 25.4 mm, about 3.78 per mm, so A4 (210 x 297 mm) comes to 794 x
    // 1123 pixels.
    const double px_per_mm = preview_->zoom_ * 96.0 / 25.4;
    return QSize(static_cast<int>(std::lround(mm.width() * px_per_mm)),
                 static_cast<int>(std::lround(mm.height() * px_per_mm)));
  }
  QSize sizeHint() const override {
    return PaperPixels() + QSize(2 * kDeskMargin, 2 * kDeskMargin);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const TReport* r = preview_->report_;
    if (r->PreparedPageCount() == 0) return;
    const QSize paper = PaperPixels();
    // Centres the paper in a wider view but keeps the desk margin: 794 pixels in a view of 1000
    // start at 103, in one of 800 at 16 rather than 3.
    const int x = std::max(kDeskMargin, (width() - paper.width()) / 2);
    const QRect page(x, kDeskMargin, paper.width(), paper.height());
    painter.fillRect(page.translated(4, 4), QColor(0x40, 0x40, 0x40));
    r->DrawPreparedPage(painter, preview_->page_, QRectF(page));
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawRect(page.adjusted(0, 0, -1, -1));
  }

 private:
  TReportPreview* preview_;
};

TReportPreview::TReportPreview(TReport* report, QWidget* parent)
    : QDialog(parent), report_(report), zoom_(report->initial_zoom) {
  setObjectName("ReportPreview");
  setWindowTitle(report->title.isEmpty() ? QString("Preview") : report->title);
  setModal(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildToolBar());

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("PageArea");
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  view_ = new PageView(this);
  scroll_->setWidget(view_);
  // Lets the view grow with the window; the minimum size set in Refresh is what makes scroll bars
  // appear.
  scroll_->setWidgetResizable(true);
  layout->addWidget(scroll_, 1);

  status_ = new QLabel(this);
  status_->setObjectName("StatusLabel");
  status_->setContentsMargins(8, 3, 8, 3);
  layout->addWidget(status_);

  // The paper's width at the initial zoom, and as high as the screen allows.
  QSize wanted = view_->sizeHint() + QSize(40, 0);
  wanted.setHeight(1000);
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize avail = s->availableGeometry().size();
    // A4 at zoom 1 asks for 866 x 1000; an available area of 1920 x 1040 limits that to 866 x 980.
    if (avail.width() > 200 && avail.height() > 200)
      wanted = wanted.boundedTo(avail - QSize(40, 60));
  }
  resize(wanted);
  // Comes after all widgets are built, since view_ and status_ are used there without a null
  // check.
  Refresh();
  g_active = this;
}

TReportPreview::~TReportPreview() {
  if (g_active == this) g_active = nullptr;
}

TReportPreview* TReportPreview::Active() { return g_active; }

QToolBar* TReportPreview::BuildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName("PreviewToolBar");
  bar->setMovable(false);
  // Groups left out here leave zoom_box_, page_edit_ and page_count_ null, so other code has to
  // check them.
  const TPreviewButtons shown = report_->preview_buttons;
  auto add = [bar](const char* name, const QString& text, const QString& tip, auto fn) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, bar, fn);
    bar->addWidget(b);
    return b;
  };
  if (shown & pbPrint) add("PrintButton", "Print...", "Print the report", [this] { Print(); });
  if (shown & pbExport)
    add("ExportButton", "PDF...", "Export the report to a PDF file", [this] { ExportPdf(); });
  if (shown & pbZoom) {
    bar->addSeparator();
    add("ZoomOutButton", QString::fromUtf8("\u2212"), "Zoom out", [this] {
      double next = kZoomSteps[0];
      // The steps rise, so the last one below the zoom wins: 1.0 goes to 0.75 and 0.25 stays. The
      // small tolerance keeps a step from counting as below itself.
      for (double z : kZoomSteps)
        if (z < zoom_ - 1e-9) next = z;
      SetZoom(next);
    });
    zoom_box_ = new QComboBox(bar);
    zoom_box_->setObjectName("ZoomBox");
    zoom_box_->setEditable(false);
    for (double z : kZoomSteps) zoom_box_->addItem(ZoomText(z), z);
    // The activated signal comes from the user's choice alone, so Refresh can set the index
    // without calling back into SetZoom.
    connect(zoom_box_, &QComboBox::activated, this,
            [this](int i) { SetZoom(zoom_box_->itemData(i).toDouble()); });
    bar->addWidget(zoom_box_);
    add("ZoomInButton", "+", "Zoom in", [this] {
      double next = kZoomSteps[std::size(kZoomSteps) - 1];
      for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it > zoom_ + 1e-9) next = *it;
      SetZoom(next);
    });
  }
  if (shown & pbNavigator) {
    bar->addSeparator();
    add("FirstPageButton", "|<", "First page", [this] { SetPageNo(0); });
    add("PriorPageButton", "<", "Previous page", [this] { SetPageNo(page_ - 1); });
    page_edit_ = new QLineEdit(bar);
    page_edit_->setObjectName("PageEdit");
    page_edit_->setFixedWidth(40);
    page_edit_->setAlignment(Qt::AlignCenter);
    page_edit_->setValidator(new QIntValidator(1, 9999, page_edit_));
    // The field counts from 1 and page_ from 0; 50 typed in a 12-page report becomes 49 and is
    // clamped to 11.
    connect(page_edit_, &QLineEdit::editingFinished, this,
            [this] { SetPageNo(page_edit_->text().toInt() - 1); });
    bar->addWidget(page_edit_);
    page_count_ = new QLabel(bar);
    page_count_->setObjectName("PageCountLabel");
    page_count_->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(page_count_);
    add("NextPageButton", ">", "Next page", [this] { SetPageNo(page_ + 1); });
    add("LastPageButton", ">|", "Last page", [this] { SetPageNo(PageCount() - 1); });
  }
  if (shown & pbClose) {
    bar->addSeparator();
    add("CloseButton", "Close", "Close the preview", [this] { reject(); });
  }
  return bar;
}

void TReportPreview::Refresh() {
  const int count = PageCount();
  if (zoom_box_) {
    int index = zoom_box_->findData(zoom_);
    // A zoom between the steps, such as 1.25, gets an entry of its own at the end of the list,
    // which then stays.
    if (index < 0) {
      zoom_box_->addItem(ZoomText(zoom_), zoom_);
      index = zoom_box_->count() - 1;
    }
    zoom_box_->setCurrentIndex(index);
  }
  if (page_edit_) page_edit_->setText(QString::number(page_ + 1));
  if (page_count_) page_count_->setText(QString("of %1").arg(count));
  auto enable = [this](const char* name, bool on) {
    if (QAbstractButton* b = Button(name)) b->setEnabled(on);
  };
  enable("FirstPageButton", page_ > 0);
  enable("PriorPageButton", page_ > 0);
  enable("NextPageButton", page_ + 1 < count);
  enable("LastPageButton", page_ + 1 < count);
  enable("PrintButton", count > 0);
  enable("ExportButton", count > 0);
  status_->setText(QString("Page %1 of %2    Zoom %3").arg(page_ + 1).arg(count).arg(ZoomText(zoom_)));
  // The scroll area never squeezes the paper; it scrolls instead.
  view_->setMinimumSize(view_->sizeHint());
  view_->update();
}

void TReportPreview::SetPageNo(int page) {
  // The inner max keeps the upper limit at 0 for a report without pages, as std::clamp needs its
  // limits in order.
  page_ = std::clamp(page, 0, std::max(0, PageCount() - 1));
  Refresh();
}

void TReportPreview::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  Refresh();
}

void TReportPreview::Print() {
  if (PageCount() == 0) return;
  QPrinter own(QPrinter::HighResolution);
  // The local printer serves when none was set; choices made in the dialog change whichever
  // printer is in use.
  QPrinter* printer = printer_ ? printer_ : &own;
  QPrintDialog dialog(printer, this);
  dialog.setWindowTitle("Print");
  dialog.setMinMax(1, PageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  PrintReport(*report_, *printer);
}

void TReportPreview::ExportPdf() {
  if (PageCount() == 0) return;
  TReportPdfExport defaults;
  TReportPdfExport* e = report_->PdfExport() ? report_->PdfExport() : &defaults;
  e->ExecuteDialogs(*report_, this);
}

// Goes by the object names given in BuildToolBar; after renaming one there, Refresh would silently
// stop enabling and disabling it.
QAbstractButton* TReportPreview::Button(const char* object_name) const {
  return findChild<QAbstractButton*>(object_name);
}

void TReportPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: SetPageNo(page_ + 1); return;
    case Qt::Key_PageUp: SetPageNo(page_ - 1); return;
    // Without Ctrl, Home and End go on to QDialog like other keys; Escape closes the window there.
    case Qt::Key_Home: if (event->modifiers() & Qt::ControlModifier) { SetPageNo(0); return; } break;
    case Qt::Key_End: if (event->modifiers() & Qt::ControlModifier) { SetPageNo(PageCount() - 1); return; } break;
    default: break;
  }
  QDialog::keyPressEvent(event);
}
