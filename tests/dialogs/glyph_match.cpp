// The glyph check of rendered labels.
#include "tests/dialogs/glyph_match.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <vector>

#include "platform/vcl/forms.h"
#include "platform/vcl/std_controls.h"

namespace dialogtest {

namespace {

// Pixels that differ clearly from the background colour (taken at the top-left corner).
std::vector<bool> Ink(const QImage& image) {
  QRgb bg = image.pixel(0, 0);
  std::vector<bool> ink(static_cast<size_t>(image.width() * image.height()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb p = image.pixel(x, y);
      int d = std::abs(qRed(p) - qRed(bg)) + std::abs(qGreen(p) - qGreen(bg)) +
              std::abs(qBlue(p) - qBlue(bg));
      ink[static_cast<size_t>(y * image.width() + x)] = d > 96;
    }
  return ink;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? double(both) / double(either) : 0.0;
}

// The caption drawn as a label draws it, on the background and in the colour of the render.
QImage DrawCaption(const QImage& like, TCustomLabel* label, const QString& text) {
  QImage out(like.size(), QImage::Format_RGB32);
  out.fill(like.pixel(0, 0));
  QPainter p(&out);
  p.setFont(label->Font()->ToQFont());
  // The text colour: the render's pixel farthest from the background.
  QRgb bg = like.pixel(0, 0), pen = bg;
  int far = -1;
  for (int y = 0; y < like.height(); ++y)
    for (int x = 0; x < like.width(); ++x) {
      QRgb c = like.pixel(x, y);
      int d = std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
              std::abs(qBlue(c) - qBlue(bg));
      if (d > far) {
        far = d;
        pen = c;
      }
    }
  p.setPen(QColor(pen));
  int flags = (label->Alignment() == taCenter ? Qt::AlignHCenter
               : label->Alignment() == taRightJustify ? Qt::AlignRight
                                                      : Qt::AlignLeft) |
              (label->Layout() == taVerticalCenter ? Qt::AlignVCenter
               : label->Layout() == taAlignBottom  ? Qt::AlignBottom
                                                   : Qt::AlignTop);
  p.drawText(QRect(0, 0, out.width(), out.height()), flags, text);
  return out;
}

}  // namespace

GlyphMatch MatchLabelGlyphs(TForm* form, TCustomLabel* label, const std::string& png) {
  QImage render(QString::fromStdString(png));
  QPoint at = label->Widget()->mapTo(form->Widget(), QPoint(0, 0));
  QImage crop = render.copy(at.x(), at.y(), label->Width(), label->Height());
  QString text = QString::fromUtf8(label->Caption().c_str());
  // A private-use character that no installed font draws: its box is what a missing glyph shows.
  QString boxes(text.size(), QChar(0xE000));
  GlyphMatch m;
  std::vector<bool> shown = Ink(crop);
  m.real = Overlap(shown, Ink(DrawCaption(crop, label, text)));
  m.boxes = Overlap(shown, Ink(DrawCaption(crop, label, boxes)));
  return m;
}

}  // namespace dialogtest
