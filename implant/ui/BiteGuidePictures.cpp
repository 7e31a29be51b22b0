#include "implant/ui/BiteGuidePictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace bitepictures {
namespace {

const QColor kBackground(0, 0, 0);
const QColor kBone(205, 190, 160);
const QColor kTooth(245, 242, 230);
const QColor kOutline(120, 105, 80);

/// One row of teeth meeting the bite line at y: hanging above it (upper, down) or standing
/// below it.
void DrawTeeth(QPainter& p, double left, double right, double y, int count, double height,
               bool down) {
  const double width = (right - left) / count;
  for (int i = 0; i < count; ++i) {
    // Front teeth longer than the molars at the sides.
    const double middle = std::abs(i - (count - 1) / 2.0) / (count / 2.0);
    const double h = height * (1.1 - 0.3 * middle);
    const QRectF crown(left + i * width + 1, down ? y - h : y, width - 2, h);
    p.drawRoundedRect(crown, width * 0.3, width * 0.3);
  }
}

/// One view of the jaws: the maxilla's box, the mandible's outline (its last corner joined
/// to the first by a curve through bend), and the two rows of teeth.
struct JawView {
  QRectF maxilla;
  std::vector<QPointF> mandible;
  QPointF bend;
  double upperLeft, upperRight, lowerLeft, lowerRight;
  int teeth;
};

// From the front: mandible with its chin. From the side: its ramus rising at the back.
const JawView kFront{{22, 14, 116, 34}, {{28, 96}, {22, 70}, {138, 70}, {132, 96}}, {80, 118},
                     30, 130, 34, 126, 10};
const JawView kSide{{16, 18, 100, 30},
                    {{20, 98}, {16, 70}, {120, 70}, {126, 22}, {142, 22}, {146, 96}},
                    {80, 110}, 20, 112, 22, 114, 7};

void DrawJaws(QPainter& p, const JawView& view) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kBone);
  p.drawRoundedRect(view.maxilla, 13, 13);
  QPainterPath mandible(view.mandible.front());
  for (size_t i = 1; i < view.mandible.size(); ++i) mandible.lineTo(view.mandible[i]);
  mandible.quadTo(view.bend, view.mandible.front());
  p.drawPath(mandible);
  p.setBrush(kTooth);
  DrawTeeth(p, view.upperLeft, view.upperRight, 59, view.teeth, 13, true);
  DrawTeeth(p, view.lowerLeft, view.lowerRight, 61, view.teeth, 12, false);
}

}  // namespace

QPixmap Picture(int id) {
  if (id != kFrontView && id != kSideView) return {};
  QPixmap picture(kWidth, kHeight);
  picture.fill(kBackground);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawJaws(painter, id == kFrontView ? kFront : kSide);
  return picture;
}

}  // namespace bitepictures
