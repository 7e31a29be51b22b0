#pragma once
// The image chains of the three oblique views on the UI thread: per view a cubic reslice of
// the volume, a 256-colour window/level table, a colour map and an image actor. Scene points of
// a view map to world by its reslice axes (the output is not re-centred).
#include <array>

#include <vtkImageActor.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkSmartPointer.h>
#include <vtkWindowLevelLookupTable.h>

class vtkImageData;

namespace ctslices {

class ObliquePipelines {
 public:
  /// Makes the objects on first use; later calls keep them.
  void Build();
  bool Built() const { return views_[0].reslice != nullptr; }

  /// Shows the plane with these direction cosines (x, y, normal by rows) and origin in view
  /// `view` (0..2): the reslice runs under VolumeLock, the table takes the output's scalar
  /// range and the window (at least 0.00001) and level, the actor the colour map's output.
  void ShowPlane(int view, vtkImageData* volume, const double cosines[9], const double origin[3],
                 double window, double level);
  /// Moves view's plane (same volume and table) and reslices under VolumeLock.
  void MovePlane(int view, const double* cosines, const double origin[3]);

  vtkImageReslice* Reslice(int view) const { return views_[view].reslice; }
  vtkWindowLevelLookupTable* LookupTable(int view) const { return views_[view].table; }
  vtkImageMapToColors* ColorMap(int view) const { return views_[view].colorMap; }
  vtkImageActor* Actor(int view) const { return views_[view].actor; }
  /// The reslice axes of a view, row-major (identity before its first plane).
  void Axes(int view, double axes[16]) const;

 private:
  struct View {
    vtkSmartPointer<vtkImageReslice> reslice;
    vtkSmartPointer<vtkWindowLevelLookupTable> table;
    vtkSmartPointer<vtkImageMapToColors> colorMap;
    vtkSmartPointer<vtkImageActor> actor;
  };
  std::array<View, 3> views_;
};

}  // namespace ctslices
