#pragma once
// The geometry of the cross marker: twelve two-point line segments in three rings around
// Center, at z 0.0001 whatever Center's z, nothing within 2 units of the centre.
#include <vtkPolyDataAlgorithm.h>

class vtkZeCrossSource : public vtkPolyDataAlgorithm {
 public:
  static vtkZeCrossSource* New();
  vtkTypeMacro(vtkZeCrossSource, vtkPolyDataAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Stored and printed only; the rings do not depend on it. Clamped to 0..1e299.
  vtkSetClampMacro(Radius, double, 0.0, 1e299);
  vtkGetMacro(Radius, double);

  /// Centre of the cross in world units; only x and y place the segments.
  vtkSetVector3Macro(Center, double);
  vtkGetVectorMacro(Center, double, 3);

  /// Stored and printed only. Clamped to 2..512.
  vtkSetClampMacro(Resolution, int, 2, 512);
  vtkGetMacro(Resolution, int);

  /// Distances from the centre that bound the rings: cells 4r..4r+3 run from RingBounds[r]
  /// to RingBounds[r+1], in the directions +x, -x, +y, -y.
  static constexpr double RingBounds[4] = {2.0, 15.0, 40.0, 200.0};
  static constexpr int SegmentCount = 12;
  /// z of every point, so the cross lies just in front of the slice image at z 0.
  static constexpr double PlaneZ = 0.0001;

 protected:
  vtkZeCrossSource();
  ~vtkZeCrossSource() override = default;
  int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;

  int Resolution = 30;
  double Radius = 5.0;
  double Center[3] = {0, 0, 0};

 public:
  vtkZeCrossSource(const vtkZeCrossSource&) = delete;
  void operator=(const vtkZeCrossSource&) = delete;
};
