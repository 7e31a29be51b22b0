#pragma once
// The histogram window (dialog 148): grey values of an image along a curve, plotted over the
// distance along it, with their maximum, minimum and mean. Closing hides it and tells its
// owner (the tool it shows is done).
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QPoint>

#include <functional>

#include "platform/ui/Dialog.h"
#include "workspaces/slab/HistogramStatistics.h"

class vtkImageData;
class vtkPolyData;
class vtkProbeFilter;
class vtkRenderer;
class vtkXYPlotActor;

namespace plat {
class VtkViewHost;
}

class CHistDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 148;
  static constexpr int kPlotArea = 1117;
  static constexpr int kMaximumText = 1376;
  static constexpr int kMinimumText = 1377;
  static constexpr int kMeanText = 1378;

  explicit CHistDlg(plat::WindowBase* parent = nullptr);
  ~CHistDlg() override;

  /// The points where the image is sampled (the tool copies its curve into it).
  vtkPolyData* GetSamples() const { return samples_; }
  /// The image to sample; null keeps the previous one.
  void SetImage(vtkImageData* image);
  vtkImageData* GetImage() const { return image_; }
  /// The grey-value range of the volume, given before the window is first shown.
  void SetVolumeRange(double minimum, double maximum) {
    volumeRange_[0] = minimum;
    volumeRange_[1] = maximum;
  }
  const double* GetVolumeRange() const { return volumeRange_; }
  /// Statistics, plot set-up and a first render.
  void Refresh();
  /// Statistics and the plot's value range, then a render.
  void ComputeStatistics();
  vtkXYPlotActor* GetPlot() const { return plot_; }
  vtkRenderer* GetRenderer() const { return renderer_; }
  const HistogramStatistics& GetStatistics() const { return statistics_; }
  /// Run after the user closed the window (it is hidden then, not gone).
  void SetClosedAction(std::function<void()> action) { closed_ = std::move(action); }

 protected:
  /// The close box and Escape hide the window and run the closed action.
  void OnCancel() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void UpdateStatistics();

  vtkNew<vtkPolyData> samples_;
  plat::VtkViewHost* plotArea_;
  vtkNew<vtkProbeFilter> probe_;
  vtkNew<vtkXYPlotActor> plot_;
  vtkSmartPointer<vtkImageData> image_;
  vtkNew<vtkRenderer> renderer_;
  QPoint dragPoint_{0, 0};
  HistogramStatistics statistics_;
  double volumeRange_[2] = {0, 0};
  std::function<void()> closed_;
};
