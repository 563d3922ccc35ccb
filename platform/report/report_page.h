// One page of a report template: paper size and margins in millimetres, and the objects on it,
// drawn in the order they were added.
#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_objects.h"

class BELMARIN_API TReportPage {
 public:
  explicit TReportPage(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  QSizeF paper_mm{210.0, 297.0};  // A4 portrait
  QMarginsF margins_mm{10.0, 10.0, 10.0, 10.0};
  bool visible = true;

  // The printable area inside the margins, in millimetres from the paper's corner.
  QRectF PrintableRect() const {
    return QRectF(QPointF(0, 0), paper_mm).marginsRemoved(margins_mm);
  }

  // Adds an object of kind T named `name`; the page owns it.
  template <typename T>
  T* Add(const std::string& name) {
    objects_.push_back(std::make_unique<T>(name));
    return static_cast<T*>(objects_.back().get());
  }
  // The object named `name`, or null.
  TReportObject* Find(const std::string& name) const;
  template <typename T>
  T* FindAs(const std::string& name) const {
    return dynamic_cast<T*>(Find(name));
  }
  const std::vector<std::unique_ptr<TReportObject>>& Objects() const { return objects_; }

  // Draws the paper (white) and its visible objects into `paper_rect`, given in the painter's
  // current units; the page is scaled to fill it. User-interface thread or any thread that owns
  // the painter.
  void Draw(QPainter& painter, const QRectF& paper_rect, const ReportTextContext& context) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<TReportObject>> objects_;
};
