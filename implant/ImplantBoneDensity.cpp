// The bone density sampler: grey values on cylinders about a planted implant's long axis.
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "implant/ImplantManager.h"
#include "platform/core/VolumeLock.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"

namespace {

// Pi as a single-precision number: the count of points per ring follows from it.
constexpr double kSinglePrecisionPi = 3.1415927410125732;

}  // namespace

// Lays rings of points around the implant, moves them into the volume with the crown handle's
// matrix and averages the probed values. Modes 0 and 1 give one mean per ring along the axis, over
// shells going inward or outward; mode 2 gives one mean per angle on the surface. A bad argument
// leaves the result untouched, while an exit after the reset leaves it empty.
void ImplantManager::SampleBoneDensity(int index, double length, double thickness,
                                       vtkDoubleArray* result, int mode,
                                       vtkImageData* volume) const {
  if (index < 0 || index >= Count || !result || !(length > 0) || !volume) return;
  const ImplantNode* node = GetNode(index);
  if (!node) return;
  result->Reset();
  result->SetNumberOfComponents(1);
  const double s = volume->GetSpacing()[0];
  // Half the mean of the two diameters: 4.5 and 3.5 mm give 2 mm. The taper is ignored.
  const double radius = (node->record.OcclusalDiameter + node->record.ApicalDiameter) / 4;
  if (!(s > 0) || !(radius > 0)) return;
  // The angle that advances about one spacing along the ring. Radius 2 and spacing 0.25 give 0.124
  // rad, so perRing is cut from 50.5 to 50.
  const double step = std::atan(s / radius);
  // Going inward stops at the axis, so that r cannot turn negative. Mode 2 takes one spacing,
  // which makes exactly one shell.
  const double depth = mode == 0 ? std::min(thickness, radius) : mode == 1 ? thickness : s;
  const int shells = static_cast<int>(depth / s);
  const int rings = static_cast<int>(length / s);
  const int perRing = static_cast<int>(kSinglePrecisionPi / step * 2);
  if (shells <= 0 || rings <= 0 || perRing <= 0) return;  // nothing to average

  vtkMatrix4x4* pose = node->CrownRep->GetHandleMatrix();
  std::vector<double> sums(mode == 2 ? perRing : rings, 0.0);
  for (int k = 0; k < shells; ++k) {
    const double r = mode == 0 ? radius - k * s : radius + k * s;
    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(static_cast<vtkIdType>(rings) * perRing);
    vtkNew<vtkCellArray> vertices;
    vertices->InsertNextCell(static_cast<vtkIdType>(rings) * perRing);
    for (int j = 0; j < rings; ++j) {
      // Length 10 and spacing 0.25 give 40 rings, from -5 to 4.75 about the handle's origin.
      const double z = j * s - length / 2;
      for (int p = 0; p < perRing; ++p) {
        const double model[4] = {r * std::cos(p * step), r * std::sin(p * step), z, 1};
        double world[4];
        pose->MultiplyPoint(model, world);
        const vtkIdType id = static_cast<vtkIdType>(j) * perRing + p;
        points->SetPoint(id, world);
        vertices->InsertCellPoint(id);
      }
    }
    vtkNew<vtkPolyData> shell;
    shell->SetPoints(points);
    shell->SetVerts(vertices);
    vtkNew<vtkProbeFilter> probe;
    probe->SetInputData(shell);
    probe->SetSourceData(volume);
    {
      plat::VolumeLockGuard lock;
      probe->Update();
    }
    vtkDataArray* values = probe->GetOutput()->GetPointData()->GetScalars();
    if (!values) return;
    for (int j = 0; j < rings; ++j)
      for (int p = 0; p < perRing; ++p)
        sums[mode == 2 ? p : j] += values->GetComponent(static_cast<vtkIdType>(j) * perRing + p, 0);
  }
  // In mode 2 each angle has collected one value per ring; otherwise each ring has collected
  // perRing values from every shell.
  const double count = mode == 2 ? static_cast<double>(rings) : static_cast<double>(shells) * perRing;
  for (double sum : sums) result->InsertNextValue(sum / count);
}
