/*
 * Draws one density graph into an image and copies that to the widget. Painting also sets the
 * sample count, from the mode and the height, and SetData copies just that many values into the
 * fixed array; so the order is paint, ask for the count, compute the values, set them, and the
 * repaint shows them. The ring and the profile share the samples and the axis limits, and both map
 * AxisMin to zero distance and AxisMax to the full extent.
 */
#include "implant/ui/CImplantBoneDensityDisplay.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/ui/ControlId.h"

namespace {

const QColor kGrey(150, 150, 150);

}  // namespace

CImplantBoneDensityDisplay::CImplantBoneDensityDisplay(QWidget* parent, int controlId)
    : QWidget(parent) {
  plat::SetControlId(this, controlId);
  // The same number as the default AxisMin, so until data arrives the ring shrinks to its centre
  // and a profile lies on its axis.
  Samples.fill(-1100);
  // Lets Qt skip erasing the background, which holds because paintEvent covers the whole widget
  // with its image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CImplantBoneDensityDisplay::SetMode(int mode) {
  Mode = mode;
  update();
}

void CImplantBoneDensityDisplay::SetLength(double length) {
  Length = length;
  update();
}

// Before the first paint the count is 0 and the values given are not kept. An empty vector resets
// the whole array, including samples beyond the present count that a taller display would draw
// later.
void CImplantBoneDensityDisplay::SetData(const std::vector<double>& values) {
  if (values.empty()) Samples.fill(AxisMin);  // nothing to show: the curve on the axis
  for (int q = 0; q < SampleCount; ++q)
    Samples[q] = q < static_cast<int>(values.size()) ? values[q] : AxisMin;
  update();
}

// The plot runs from 1/7 to 6/7 of the height, both end rows counted: height 210 gives rows 30 to
// 180, so 151 samples. Height 1400 would give 1001 and is cut to 1000, the size of the array.
int CImplantBoneDensityDisplay::ProfileSampleCount(int height) {
  const double top = height / 7.0, bottom = 6.0 * height / 7.0;
  return std::clamp(static_cast<int>(bottom - top + 1), 0, kMaxSamples);
}

// Four characters are kept, so the decimals shrink as the number grows: 12.5 mm gives 0.00, 2.50,
// 5.00, 7.50, 10.0 and 12.5.
std::vector<std::string> CImplantBoneDensityDisplay::LengthLabels(double length) {
  std::vector<std::string> labels;
  for (int q = 0; q <= 5; ++q)
    labels.push_back(QString::asprintf("%.2f", q * length / 5).left(4).toStdString());
  return labels;
}

// Steps of a fifth of the span, without the upper end: the default limits give -1100, -440, 220,
// 880 and 1540.
std::vector<int> CImplantBoneDensityDisplay::ValueTicks() const {
  std::vector<int> ticks;
  for (int q = 0; q <= 4; ++q) ticks.push_back(static_cast<int>((AxisMax - AxisMin) * q / 5.0 + AxisMin));
  return ticks;
}

QImage CImplantBoneDensityDisplay::Paint() {
  // At least one pixel each way, since a painter cannot work on an image of zero size.
  const int width = std::max(1, this->width()), height = std::max(1, this->height());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int fw = metrics.averageCharWidth(), fh = metrics.height();
  if (Mode == 2)
    PaintRing(painter, width, height, fw, fh);
  else
    PaintProfile(painter, width, height, fw, fh);
  return image;
}

void CImplantBoneDensityDisplay::paintEvent(QPaintEvent*) {
  const QImage image = Paint();
  QPainter(this).drawImage(0, 0, image);
}

void CImplantBoneDensityDisplay::PaintRing(QPainter& painter, int width, int height, int fw, int fh) {
  SampleCount = 72;
  const int g = static_cast<int>(std::min(width, height) * 0.45);
  const int cx = width / 2, cy = height / 2;
  const double span = AxisMax - AxisMin;
  std::vector<QPoint> curve;
  // The angle is negative because y grows downwards: the samples run anticlockwise from the right.
  // Sample 0 points to L, 18 to A, 36 to R and 54 to P, 5 degrees apart.
  for (int q = 0; q < 72; ++q) {
    const double angle = -q * 2 * 3.1415926 / 72;
    const double distance = (Samples[q] - AxisMin) / span * g;
    curve.emplace_back(cx + static_cast<int>(distance * std::cos(angle)),
                       cy + static_cast<int>(distance * std::sin(angle)));
  }
  painter.setPen(QPen(CurveColor, 2));
  painter.drawPolygon(curve.data(), static_cast<int>(curve.size()));
  painter.setPen(QPen(kGrey, 1));
  const int rings[] = {-900, LimitD4, LimitD3, LimitD2, AxisMax};
  for (int value : rings) {
    // Multiplies before dividing to keep the whole-number result fine: with g = 90, the limit 350
    // gives 1450 * 90 / 3300 = 39 pixels and AxisMax gives 90.
    const int r = (value - AxisMin) * g / (AxisMax - AxisMin);
    painter.drawEllipse(QPoint(cx, cy), r, r);
  }
  painter.setPen(Qt::white);
  const int ascent = painter.fontMetrics().ascent();
  const int limits[] = {LimitD4, LimitD3, LimitD2, AxisMax};
  int inner = 0;
  // Goes outwards from the centre, so the names fall from D4 to D1. Each stands halfway between
  // two rings: with g = 90, D4 is 19 pixels above the centre and D1 is 77.
  for (int i = 0; i < 4; ++i) {
    const int outer = (limits[i] - AxisMin) * g / (AxisMax - AxisMin);
    const int y = cy - (inner + outer) / 2;
    painter.drawText(cx - fw, y - fh / 2 + ascent, QStringLiteral("D%1").arg(4 - i));
    inner = outer;
  }
  painter.drawText(width / 2, ascent, QStringLiteral("A"));
  painter.drawText(width - 10, height / 2 + ascent, QStringLiteral("L"));
  painter.drawText(width / 2, height - 15 + ascent, QStringLiteral("P"));
  painter.drawText(0, height / 2 + ascent, QStringLiteral("R"));
}

void CImplantBoneDensityDisplay::PaintProfile(QPainter& painter, int width, int height, int fw,
                                              int fh) {
  const double top = height / 7.0, bottom = 6.0 * height / 7.0;
  SampleCount = ProfileSampleCount(height);
  const int x0 = 6 * fw;
  const double plotWidth = 0.95 * width - x0;
  const double span = AxisMax - AxisMin;
  QPolygon curve;
  // The curve starts and ends on the axis, so its first and last samples are joined to it by a
  // line.
  curve << QPoint(x0, static_cast<int>(top));
  // One sample per pixel row, top to bottom. A grey value of 550 lies 1650 of 3300 above AxisMin
  // and so is drawn at half the plot's width.
  for (int q = 0; q < SampleCount; ++q)
    curve << QPoint(static_cast<int>(static_cast<int>(Samples[q] - AxisMin) / span * plotWidth + x0),
                    static_cast<int>(q + top));
  curve << QPoint(x0, static_cast<int>(SampleCount + top - 1));
  painter.setPen(QPen(CurveColor, 2));
  painter.drawPolyline(curve);

  const int ascent = painter.fontMetrics().ascent();
  painter.setPen(Qt::white);
  painter.drawText(0, ascent, QStringLiteral("Occlusal"));
  painter.drawText(width / 2 - (Mode == 0 ? 6 * fw / 2 : 7 * fw / 2), ascent,
                   Mode == 0 ? QStringLiteral("Inside") : QStringLiteral("Outside"));
  painter.drawText(0, height - fh + ascent, QStringLiteral("Apical"));
  painter.setPen(QPen(kGrey, 1));
  painter.drawLine(x0, static_cast<int>(top), x0, static_cast<int>(bottom));
  const std::vector<std::string> labels = LengthLabels(Length);
  for (int q = 0; q <= 5; ++q) {
    // The six marks fall on sevenths of the height, so the first and last meet the ends of the
    // plot: 30 and 180 for a height of 210.
    const int y = (q + 1) * height / 7;
    painter.setPen(QPen(kGrey, 1));
    painter.drawLine(x0, y, 5 * fw, y);
    painter.setPen(Qt::white);
    painter.drawText(0, y - fh / 2 + ascent, QString::fromStdString(labels[q]));
  }
  const int right = static_cast<int>(0.95 * width);
  painter.setPen(QPen(kGrey, 1));
  painter.drawLine(x0, static_cast<int>(bottom), right, static_cast<int>(bottom));
  // The curve's mapping in whole pixels, shared by ticks, class limits and class names so that
  // they line up.
  const auto xOf = [&](int value) { return x0 + (right - x0) * (value - AxisMin) / (AxisMax - AxisMin); };
  for (int value : ValueTicks()) {
    const int x = xOf(value);
    painter.setPen(QPen(kGrey, 1));
    painter.drawLine(x, static_cast<int>(bottom), x, static_cast<int>(bottom + fh / 3));
    painter.setPen(Qt::white);
    painter.drawText(x, static_cast<int>(bottom) + ascent, QString::number(value));
  }
  const int limits[] = {LimitD4, LimitD3, LimitD2};
  for (int value : limits) {
    painter.setPen(QPen(kGrey, 1));
    painter.drawLine(xOf(value), static_cast<int>(top), xOf(value), static_cast<int>(bottom));
  }
  // Five edges enclose four bands; the lowest values, at the left, are D4 and the highest D1.
  const int bounds[] = {x0, xOf(LimitD4), xOf(LimitD3), xOf(LimitD2), xOf(AxisMax)};
  painter.setPen(Qt::white);
  for (int i = 0; i < 4; ++i)
    painter.drawText((bounds[i] + bounds[i + 1]) / 2 - fw, static_cast<int>(top) + ascent,
                     QStringLiteral("D%1").arg(4 - i));
}
