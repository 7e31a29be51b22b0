#pragma once
// One graph of the bone density dialog: the inside or outside profile (mean grey value from
// the occlusal to the apical end) or the ring around the implant (a polar plot), each against
// the density classes D1 to D4. The first paint fixes how many samples it draws.
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class CImplantBoneDensityDisplay : public QWidget {
 public:
  static constexpr int kMaxSamples = 1000;
  int AxisMax = 2200;
  int LimitD2 = 1250;
  int LimitD3 = 850;
  int LimitD4 = 350;
  int AxisMin = -1100;
  QColor CurveColor{0, 100, 200};

  CImplantBoneDensityDisplay(QWidget* parent, int controlId);

  void SetMode(int mode);  ///< 0 inside profile, 1 outside profile, 2 ring
  int GetMode() const { return Mode; }
  void SetLength(double length);  ///< mm, the length axis of the profiles
  /// Copies GetSampleCount() values (fewer given: the rest on the axis; none: every sample on
  /// the axis) and repaints.
  void SetData(const std::vector<double>& values);
  /// 0 until the first paint: 72 for the ring, the plot's pixel rows for a profile (at most
  /// 1000).
  int GetSampleCount() const { return SampleCount; }
  const std::array<double, kMaxSamples>& GetSamples() const { return Samples; }

  /// Samples of a profile drawn in a display `height` pixels high.
  static int ProfileSampleCount(int height);
  /// The six labels of the length axis for an implant of `length` mm.
  static std::vector<std::string> LengthLabels(double length);
  /// The five values of the value axis ticks.
  std::vector<int> ValueTicks() const;

  /// Draws the graph into an image of the widget's size (and sets the sample count).
  QImage Paint();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintRing(QPainter& painter, int width, int height, int fw, int fh);
  void PaintProfile(QPainter& painter, int width, int height, int fw, int fh);

  int Mode = 2;
  double Length = 12.5;
  int SampleCount = 0;
  std::array<double, kMaxSamples> Samples;
};
