#pragma once
// A circle at constant z: Resolution points evenly spaced counter-clockwise (seen from +z)
// on a circle of Radius around Center, starting at +x, joined into one closed polyline, or
// into one polygon when Polying is on. Handle glyphs of nerve points, implant sections and
// the oblique slice tool.
#include <vtkPolyDataAlgorithm.h>

class vtkRoundSource : public vtkPolyDataAlgorithm {
 public:
  static vtkRoundSource* New();
  vtkTypeMacro(vtkRoundSource, vtkPolyDataAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Radius in world units, clamped to 0..1e299; default 0.5.
  vtkSetClampMacro(Radius, double, 0.0, 1e299);
  vtkGetMacro(Radius, double);

  /// Centre in world units; its z is the z of every point.
  vtkSetVector3Macro(Center, double);
  vtkGetVectorMacro(Center, double, 3);

  /// Number of points, clamped to 2..512; default 30.
  vtkSetClampMacro(Resolution, int, 2, 512);
  vtkGetMacro(Resolution, int);

  /// 0: one closed polyline (the last id repeats the first); non-zero: one polygon.
  vtkSetMacro(Polying, int);
  vtkGetMacro(Polying, int);
  vtkBooleanMacro(Polying, int);

 protected:
  vtkRoundSource();
  ~vtkRoundSource() override = default;
  int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;

  double Radius = 0.5;
  double Center[3] = {0, 0, 0};
  int Resolution = 30;
  int Polying = 0;

 public:
  vtkRoundSource(const vtkRoundSource&) = delete;
  void operator=(const vtkRoundSource&) = delete;
};
