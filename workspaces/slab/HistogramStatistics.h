#pragma once
// Grey values of an image sampled at the points of a curve: maximum, minimum and mean.
class vtkImageData;
class vtkPolyData;
class vtkProbeFilter;

struct HistogramStatistics {
  int count = 0;
  double minimum = 0;
  double maximum = 0;
  double mean = 0;  ///< 0 without points
};

/// Probes the image, moved so that its centre is at the origin as the views show it, at the
/// sample points (outside points give 0 and count). The probe keeps its output for the plot.
HistogramStatistics ProbeCurveStatistics(vtkProbeFilter* probe, vtkPolyData* samples,
                                         vtkImageData* image);
