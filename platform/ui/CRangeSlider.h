#pragma once
// The range slider kit: a bar with bounds and an interval between two thumbs, horizontal
// or vertical (minimum at the left or top), with optional visual marks. After a drag it
// posts the registered RANGE_CHANGED message to its parent: wParam 0 the lower thumb
// moved, 1 the upper, 2 the whole interval; lParam this slider's handle (GetSafeHwnd)
// after a drag or a key, 0 when the slider clamped its interval.
#include <QTimer>

#include "platform/ui/Window.h"

namespace plat {

class CRangeSlider : public Window {
 public:
  enum Part { kLower = 0, kUpper = 1, kWhole = 2, kNone = -1 };

  CRangeSlider(WindowBase* parent, int controlId);

  /// The number registered for "RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider".
  static UINT RangeChangedMessage();

  /// Bounds in either order (the slider orders them); the interval is clamped into them.
  void SetMinMax(double first, double second);
  void GetMinMax(double& min, double& max) const;
  /// The interval in either order, clamped into the bounds.
  void SetRange(double first, double second);
  void GetRange(double& lower, double& upper) const;
  /// The marked span drawn in the bar while the visual mode is on (either order).
  void SetVisualMinMax(double first, double second);
  void GetVisualMinMax(double& min, double& max) const;
  void SetVisualMode(bool on);
  bool GetVisualMode() const { return visualMode_; }
  void SetVerticalMode(bool vertical);
  bool GetVerticalMode() const { return vertical_; }

  /// Pixel position along the bar (x, or y when vertical) of a value; the thumbs lie
  /// just outside the interval: the lower one before it, the upper one after it.
  int ValueToPixel(double value) const;
  /// Thumb depth along the bar in pixels.
  static constexpr int kThumb = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Length() const;
  int TrackLength() const;
  int Along(const QPoint& point) const;
  Part HitTest(int along) const;
  /// Orders and clamps the interval; true when clamping changed it.
  bool Normalize();
  void Notify(Part part, LPARAM lParam);

  double min_ = 0, max_ = 1;
  double lower_ = 0, upper_ = 1;
  double visualMin_ = 0, visualMax_ = 1;
  bool visualMode_ = false;
  bool vertical_ = false;
  Part dragged_ = kNone;
  int dragStart_ = 0;
  double lowerAtStart_ = 0, upperAtStart_ = 0;
  QTimer notifyTimer_;
};

}  // namespace plat
