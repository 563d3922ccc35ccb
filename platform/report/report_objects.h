// The objects a report page holds: texts (with expressions), pictures, and tables built from
// framed texts. Positions are in millimetres from the top-left corner of the page's printable
// area (inside the margins); the pixel helpers convert the designer's 96-per-inch pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/platform_api.h"

class QPainter;
struct ReportTextContext;

// Millimetres of `px` design pixels (96 per inch), and back.
constexpr double PxToMm(double px) { return px * 25.4 / 96.0; }
constexpr double MmToPx(double mm) { return mm * 96.0 / 25.4; }
// A rectangle given in design pixels, in millimetres.
inline QRectF PxRect(double left, double top, double width, double height) {
  return QRectF(PxToMm(left), PxToMm(top), PxToMm(width), PxToMm(height));
}

struct ReportFont {
  QString family = "Arial";
  int pixel_size = 13;  // design pixels (1/96 inch)
  bool bold = false;
  bool italic = false;
  QColor color = Qt::black;
};

// Frame sides as a bit set.
using ReportFrameSides = unsigned;
constexpr ReportFrameSides kFrameNone = 0;
constexpr ReportFrameSides kFrameLeft = 1;
constexpr ReportFrameSides kFrameTop = 2;
constexpr ReportFrameSides kFrameRight = 4;
constexpr ReportFrameSides kFrameBottom = 8;
constexpr ReportFrameSides kFrameAll = 15;

struct ReportFrame {
  ReportFrameSides sides = kFrameNone;
  double width_px = 1.0;
  QColor color = Qt::black;
};

enum class ReportHAlign { kLeft, kCenter, kRight };
enum class ReportVAlign { kTop, kCenter, kBottom };

class BELMARIN_API TReportObject {
 public:
  explicit TReportObject(std::string name) : name_(std::move(name)) {}
  virtual ~TReportObject();
  const std::string& Name() const { return name_; }
  QRectF Bounds() const { return bounds_; }  // millimetres inside the margins
  void SetBounds(const QRectF& mm) { bounds_ = mm; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  // Draws the object; the painter's units are millimetres with the printable area's corner at 0.
  virtual void Draw(QPainter& painter, const ReportTextContext& context) const = 0;

 private:
  std::string name_;
  QRectF bounds_;
  bool visible_ = true;
};

// A text in a rectangle: font, alignment, optional frame and fill, word wrap, rotation about the
// rectangle's centre, and the expressions "[Date]", "[Page#]", "[TotalPages#]" when allowed.
class BELMARIN_API TReportMemo : public TReportObject {
 public:
  using TReportObject::TReportObject;
  QString text;
  ReportFont font;
  ReportHAlign h_align = ReportHAlign::kLeft;
  ReportVAlign v_align = ReportVAlign::kTop;
  ReportFrame frame;
  QColor fill = Qt::transparent;
  bool word_wrap = true;
  bool allow_expressions = true;
  double rotation_deg = 0;  // counter-clockwise positive, as the designer shows it
  double gap_x_px = 2;      // inner distance of the text from the left and right edges
  double gap_y_px = 1;      // from the top and bottom edges

  // The text as shown on a page: the expressions expanded when allowed.
  QString DisplayText(const ReportTextContext& context) const;
  void Draw(QPainter& painter, const ReportTextContext& context) const override;
};

// A picture stretched over its rectangle (smoothly scaled for every resolution).
class BELMARIN_API TReportPicture : public TReportObject {
 public:
  using TReportObject::TReportObject;
  QImage picture;
  void Draw(QPainter& painter, const ReportTextContext& context) const override;
};
