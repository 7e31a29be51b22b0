/*
 * Keeps an interval inside bounds, draws it as a bar with two thumbs, and lets the mouse and the
 * arrow keys move it. ValueToPixel places the values for both painting and hit testing, so the two
 * agree. The setters for bounds and interval go through Normalize, which leaves min_ <= lower_ <=
 * upper_ <= max_; the drag and key code clamps against the same limits. The parent learns of
 * changes by posted messages, sent through the timer for drags and directly for keys and clamping.
 */
#include "platform/ui/CRangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/RegisteredMessages.h"

namespace plat {

CRangeSlider::CRangeSlider(WindowBase* parent, int controlId) : Window(parent, controlId) {
  setFocusPolicy(Qt::StrongFocus);
  // One notification 10 ms after the last move of a drag, not one per move.
  notifyTimer_.setSingleShot(true);
  notifyTimer_.setInterval(10);
  // The part comes from the timer's property, not from dragged_, because a button release within
  // the 10 ms sets dragged_ to kNone before this runs.
  connect(&notifyTimer_, &QTimer::timeout, this, [this] {
    Notify(static_cast<Part>(notifyTimer_.property("part").toInt()),
           static_cast<LPARAM>(GetSafeHwnd()));
  });
}

UINT CRangeSlider::RangeChangedMessage() {
  static const UINT message =
      RegisterWindowMessage(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider");
  return message;
}

void CRangeSlider::Notify(Part part, LPARAM lParam) {
  if (WindowBase* parent = GetParentWindow())
    PostMessage(parent->GetSafeHwnd(), RangeChangedMessage(), static_cast<WPARAM>(part), lParam);
}

// Needs min_ <= max_, as std::clamp does. Swapping the ends does not count as clamping: with
// bounds 0 to 1, the interval (0.8, 0.2) gives false, while (0.5, 1.5) becomes 0.5 to 1 and gives
// true, on which the callers notify the parent.
bool CRangeSlider::Normalize() {
  if (lower_ > upper_) std::swap(lower_, upper_);
  const double lower = std::clamp(lower_, min_, max_);
  const double upper = std::clamp(upper_, min_, max_);
  const bool clamped = lower != lower_ || upper != upper_;
  lower_ = lower;
  upper_ = upper;
  return clamped;
}

void CRangeSlider::SetMinMax(double first, double second) {
  min_ = std::min(first, second);
  max_ = std::max(first, second);
  if (Normalize()) Notify(kWhole, 0);
  update();
}

void CRangeSlider::GetMinMax(double& min, double& max) const {
  min = min_;
  max = max_;
}

void CRangeSlider::SetRange(double first, double second) {
  lower_ = first;
  upper_ = second;
  if (Normalize()) Notify(kWhole, 0);
  update();
}

void CRangeSlider::GetRange(double& lower, double& upper) const {
  lower = lower_;
  upper = upper_;
}

void CRangeSlider::SetVisualMinMax(double first, double second) {
  visualMin_ = std::min(first, second);
  visualMax_ = std::max(first, second);
  update();
}

void CRangeSlider::GetVisualMinMax(double& min, double& max) const {
  min = visualMin_;
  max = visualMax_;
}

void CRangeSlider::SetVisualMode(bool on) {
  visualMode_ = on;
  update();
}

void CRangeSlider::SetVerticalMode(bool vertical) {
  vertical_ = vertical;
  update();
}

int CRangeSlider::Length() const { return vertical_ ? height() : width(); }

// At least 1 even in a tiny widget, because mouseMoveEvent divides by it.
int CRangeSlider::TrackLength() const { return std::max(1, Length() - 2 * kThumb); }

int CRangeSlider::Along(const QPoint& point) const { return vertical_ ? point.y() : point.x(); }

// At a length of 216 the track is 200 pixels, so 0.25 in bounds 0 to 1 lands at 8 + 50 = 58. Equal
// bounds give the track's start instead of a division by zero.
int CRangeSlider::ValueToPixel(double value) const {
  const double span = max_ - min_;
  const double fraction = span > 0 ? (value - min_) / span : 0.0;
  return kThumb + static_cast<int>(std::lround(fraction * TrackLength()));
}

CRangeSlider::Part CRangeSlider::HitTest(int along) const {
  const int lower = ValueToPixel(lower_), upper = ValueToPixel(upper_);
  // With the interval at pixels 58 to 158, 50 to 57 is the lower thumb, 158 to 165 the upper and
  // 58 to 157 the whole. The thumbs lie outside the interval, so both can still be grabbed when it
  // is empty.
  if (along >= lower - kThumb && along < lower) return kLower;
  if (along >= upper && along < upper + kThumb) return kUpper;
  if (along >= lower && along < upper) return kWhole;
  return kNone;
}

void CRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragged_ = HitTest(Along(event->pos()));
  dragStart_ = Along(event->pos());
  lowerAtStart_ = lower_;
  upperAtStart_ = upper_;
}

void CRangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragged_ == kNone) return;
  // The distance is taken from the press and added to the values saved there, so rounding does not
  // build up from move to move.
  const double delta = (Along(event->pos()) - dragStart_) * (max_ - min_) / TrackLength();
  switch (dragged_) {
    case kLower: lower_ = std::clamp(lowerAtStart_ + delta, min_, upper_); break;
    case kUpper: upper_ = std::clamp(upperAtStart_ + delta, lower_, max_); break;
    case kWhole: {
      // One limited shift for both ends keeps the interval's width: 0.2 to 0.5 in bounds 0 to 1
      // with a delta of 0.7 shifts by 0.5, to 0.7 to 1.
      const double shift = std::clamp(delta, min_ - lowerAtStart_, max_ - upperAtStart_);
      lower_ = lowerAtStart_ + shift;
      upper_ = upperAtStart_ + shift;
      break;
    }
    case kNone: break;
  }
  update();
  notifyTimer_.setProperty("part", static_cast<int>(dragged_));
  notifyTimer_.start();
}

void CRangeSlider::mouseReleaseEvent(QMouseEvent*) { dragged_ = kNone; }

void CRangeSlider::keyPressEvent(QKeyEvent* event) {
  const double step = (max_ - min_) / 100.0;
  double shift = 0;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: shift = -step; break;
    case Qt::Key_Right:
    case Qt::Key_Down: shift = step; break;
    default: Window::keyPressEvent(event); return;
  }
  // The interval stops at a bound without shrinking; the parent is notified even when the shift
  // left is 0.
  shift = std::clamp(shift, min_ - lower_, max_ - upper_);
  lower_ += shift;
  upper_ += shift;
  update();
  Notify(kWhole, static_cast<LPARAM>(GetSafeHwnd()));
}

void CRangeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Window));
  // Everything is laid out along x; a vertical slider swaps the axes.
  if (vertical_) painter.setTransform(QTransform(0, 1, 1, 0, 0, 0));
  const int depth = vertical_ ? width() : height();
  const QRect track(kThumb, depth / 4, TrackLength(), depth / 2);
  painter.fillRect(track, colours.color(QPalette::Base));
  if (visualMode_) {
    // The marks may reach beyond the bounds, so they are cut to them here; a span wholly outside
    // gives a negative width, drawn as 0.
    const int from = ValueToPixel(std::max(visualMin_, min_)),
              to = ValueToPixel(std::min(visualMax_, max_));
    painter.fillRect(QRect(from, depth / 4, std::max(0, to - from), depth / 2),
                     colours.color(QPalette::Midlight));
  }
  const int lower = ValueToPixel(lower_), upper = ValueToPixel(upper_);
  painter.fillRect(QRect(lower, depth / 4, std::max(0, upper - lower), depth / 2),
                   colours.color(QPalette::Highlight));
  painter.setPen(colours.color(QPalette::Dark));
  painter.setBrush(colours.color(QPalette::Button));
  painter.drawPolygon(QPolygon(
      {QPoint(lower - kThumb, 0), QPoint(lower, depth / 2), QPoint(lower - kThumb, depth - 1)}));
  painter.drawPolygon(QPolygon(
      {QPoint(upper + kThumb, 0), QPoint(upper, depth / 2), QPoint(upper + kThumb, depth - 1)}));
}

}  // namespace plat
