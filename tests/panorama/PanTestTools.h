#pragma once
// Shared fixtures of the panorama tests: point lists, the ramp volume and independent samplers.
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <memory>

inline vtkSmartPointer<vtkPoints> MakePoints(
    std::initializer_list<std::initializer_list<double>> list) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (const auto& p : list) {
    const double* v = p.begin();
    points->InsertNextPoint(v[0], v[1], p.size() > 2 ? v[2] : 0.0);
  }
  return points;
}

/// A straight line of n points along x from x0 in steps of `step`, at height z.
inline vtkSmartPointer<vtkPoints> StraightCurve(int n, double x0, double step, double y = 0,
                                                double z = 0) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (int i = 0; i < n; ++i) points->InsertNextPoint(x0 + i * step, y, z);
  return points;
}

/// v = x + 10 y + 100 z (index units) plus `offset`, spacing (0.5, 0.4, 0.3), centred on the
/// world origin.
template <typename T>
vtkSmartPointer<vtkImageData> RampVolume(int dx, int dy, int dz, int offset, int type) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(dx, dy, dz);
  volume->SetSpacing(0.5, 0.4, 0.3);
  volume->SetOrigin(-0.5 * (dx - 1) * 0.5, -0.5 * (dy - 1) * 0.4, -0.5 * (dz - 1) * 0.3);
  volume->AllocateScalars(type, 1);
  T* v = static_cast<T*>(volume->GetScalarPointer());
  for (int k = 0; k < dz; ++k)
    for (int j = 0; j < dy; ++j)
      for (int i = 0; i < dx; ++i) *v++ = static_cast<T>(i + 10 * j + 100 * k + offset);
  return volume;
}

/// Continuous voxel index of a world point along one axis.
inline double ContinuousIndex(vtkImageData* volume, const double x[3], int axis) {
  return (x[axis] - volume->GetOrigin()[axis]) / volume->GetSpacing()[axis];
}

/// True when an index is so close to a whole number that either neighbouring cell is right.
inline bool NearWhole(double index) { return std::fabs(index - std::round(index)) < 1e-6; }

/// Result of an independent sampler: the value, or "ambiguous" near a cell face or a half.
struct Expected {
  bool inside = false;
  bool ambiguous = false;
  double value = 0;
};

/// Nearest sampler written from the rule: inside when each continuous index is in
/// [0, dim - 1]; the cell's lower corner, dim - 2 on the upper face.
inline Expected ExpectNearest(vtkImageData* volume, const double x[3]) {
  Expected e;
  int idx[3];
  const int* dim = volume->GetDimensions();
  for (int a = 0; a < 3; ++a) {
    const double c = ContinuousIndex(volume, x, a);
    if (NearWhole(c)) e.ambiguous = true;
    if (c < -1e-6 || c > dim[a] - 1 + 1e-6) {
      e.inside = false;
      return e;
    }
    idx[a] = std::min(static_cast<int>(std::floor(std::max(c, 0.0))), dim[a] - 2);
  }
  e.inside = true;
  e.value = volume->GetScalarComponentAsDouble(idx[0], idx[1], idx[2], 0);
  return e;
}

/// Trilinear sampler written from the definition, rounded half away from zero.
inline Expected ExpectTrilinear(vtkImageData* volume, const double x[3]) {
  Expected e;
  const int* dim = volume->GetDimensions();
  double c[3];
  for (int a = 0; a < 3; ++a) {
    c[a] = ContinuousIndex(volume, x, a);
    if (c[a] < -1e-6 || c[a] > dim[a] - 1 + 1e-6) return e;
    c[a] = std::clamp(c[a], 0.0, dim[a] - 1.0);
  }
  e.inside = true;
  double sum = 0;
  for (int corner = 0; corner < 8; ++corner) {
    double w = 1;
    int idx[3];
    for (int a = 0; a < 3; ++a) {
      const int lower = std::min(static_cast<int>(std::floor(c[a])), dim[a] - 2);
      const double f = c[a] - lower;
      const int up = (corner >> a) & 1;
      idx[a] = lower + up;
      w *= up ? f : 1 - f;
    }
    sum += w * volume->GetScalarComponentAsDouble(idx[0], idx[1], idx[2], 0);
  }
  const double frac = std::fabs(sum - std::trunc(sum));
  e.ambiguous = std::fabs(frac - 0.5) < 1e-6;
  e.value = sum >= 0 ? std::floor(sum + 0.5) : std::ceil(sum - 0.5);
  return e;
}

/// Sets the study fields the panorama reads; restores them when it goes out of scope.
class StudyScope {
 public:
  StudyScope(double pixelSpacing, double sliceThickness);
  ~StudyScope();
  StudyScope(const StudyScope&) = delete;
  StudyScope& operator=(const StudyScope&) = delete;
  static void SetWeightedLayers(int weighted);             ///< PAN_GENERATION_WEIGHTED
  static void SetNerveSettings(double radius, int color);  ///< NERVE_LINE_RADIUS, _COLOR

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};
