#include "implant/ImplantModelFile.h"

#include <algorithm>
#include <cmath>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "implant/StlFileIO.h"
#include "implant/vtkZeSTLReader.h"

namespace {

/// The relative rounding of a model's numbers: floats (about 6e-8), or a text of six
/// significant digits. Corners on one line but for it are on that line.
constexpr double kNumberRounding = 1e-6;

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

/// Whether any triangle of the surface has area: corners neither on one point nor on one line,
/// beyond what the rounding of their numbers moves them.
bool HasArea(vtkPolyData* surface) {
  vtkPoints* points = surface->GetPoints();
  auto cells = vtk::TakeSmartPointer(surface->GetPolys()->NewIterator());
  for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell()) {
    vtkIdType size = 0;
    const vtkIdType* ids = nullptr;
    cells->GetCurrentCell(size, ids);
    if (size != 3) continue;
    double a[3], b[3], c[3];
    points->GetPoint(ids[0], a);
    points->GetPoint(ids[1], b);
    points->GetPoint(ids[2], c);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    double largest = 0;
    for (const double* corner : {a, b, c})
      for (int i = 0; i < 3; ++i) largest = std::max(largest, std::abs(corner[i]));
    // A corner off by d changes the cross product by at most 2 d (|u| + |v|).
    const double roundingArea = 4 * kNumberRounding * largest * (Length(u) + Length(v));
    if (Length(n) > roundingArea) return true;
  }
  return false;
}

bool LaidOutWhole(const StlFileLayout& layout) {
  if (layout.ascii) return true;
  return layout.binary && layout.bytesAfterFacets == 0 &&
         (layout.countField == layout.wholeFacets || layout.descrambled);
}

/// Whether every corner is within reach of the origin.
bool WithinReach(vtkPolyData* surface) {
  double bounds[6];
  surface->GetPoints()->GetBounds(bounds);
  for (const double bound : bounds)
    if (!(std::abs(bound) <= kImplantModelReachMm)) return false;
  return true;
}

/// Whether the extent from low to high is within kImplantModelFitFactor of the size, either
/// way. Each end may be off by the rounding of its number: a model made at exactly the factor
/// is taken however its floats or its text rounded (4.3 mm times 7 is 30.1000004 as floats).
bool Fits(double low, double high, double size) {
  const double rounding = kNumberRounding * (std::abs(low) + std::abs(high));
  const double extent = high - low;
  return (extent + rounding) * kImplantModelFitFactor >= size &&
         extent - rounding <= size * kImplantModelFitFactor;
}

/// Whether the surface has its row's length along z and its diameter across.
bool FitsRow(vtkPolyData* surface, const ImplantModelSizes& row) {
  double bounds[6];
  surface->GetPoints()->GetBounds(bounds);
  const double diameter = std::max(row.occlusal, row.apical);
  return Fits(bounds[0], bounds[1], diameter) && Fits(bounds[2], bounds[3], diameter) &&
         Fits(bounds[4], bounds[5], row.length);
}

}  // namespace

vtkSmartPointer<vtkPolyData> ReadImplantModel(vtkZeSTLReader* reader, const std::string& path,
                                              const ImplantModelSizes& row,
                                              ImplantModelVerdict* verdict) {
  ImplantModelVerdict ignored;
  ImplantModelVerdict& told = verdict ? *verdict : ignored;
  told = ImplantModelVerdict::NoModel;
  if (!reader) return nullptr;
  // "File type not recognized" of a file that is no STL is the answer, not news for the log.
  vtkNew<vtkCallbackCommand> quiet;
  const unsigned long quietTag = reader->AddObserver(vtkCommand::WarningEvent, quiet);
  // The file as it is now: a merge may have replaced the one the reader read last.
  reader->Modified();
  vtkSmartPointer<vtkPolyData> surface = ImportStlSurface(reader, path);
  reader->RemoveObserver(quietTag);
  if (!surface || !LaidOutWhole(reader->GetFileLayout()) || !HasArea(surface)) return nullptr;
  if (!WithinReach(surface)) {
    told = ImplantModelVerdict::BeyondReach;
    return nullptr;
  }
  if (!FitsRow(surface, row)) {
    told = ImplantModelVerdict::OtherSize;
    return nullptr;
  }
  told = ImplantModelVerdict::Sound;
  return surface;
}

ImplantModelVerdict JudgeModelFile(const std::string& path, const ImplantModelSizes& row) {
  vtkNew<vtkZeSTLReader> reader;
  ImplantModelVerdict verdict;
  (void)ReadImplantModel(reader, path, row, &verdict);
  return verdict;
}
