/*
 * Builds the ring anew at each pipeline request: one loop fills points, normals and ids together,
 * and the single cell made from the ids goes out as a line or a polygon.
 */
#include "widgets/vtkRoundSource.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

vtkStandardNewMacro(vtkRoundSource);

// A source has no input; the base class would otherwise expect one on its port.
vtkRoundSource::vtkRoundSource() { this->SetNumberOfInputPorts(0); }

int vtkRoundSource::RequestData(vtkInformation*, vtkInformationVector**,
                                vtkInformationVector* outputVector) {
  vtkPolyData* output = vtkPolyData::GetData(outputVector);
  if (!output) {
    vtkErrorMacro(<< "RequestData: no output polydata");
    return 0;
  }
  const int count = this->Resolution;
  // The clamp on Resolution keeps the divisor at 2 or more. With 30 points the step is 12 degrees
  // and the last point lies at 348, so the start is not duplicated as a point.
  const double step = 6.283185308 / count;

  vtkNew<vtkPoints> points;
  points->Allocate(count, 1000);
  // Users take the "Normals" as the points' offsets from the origin, not as unit normals.
  vtkNew<vtkFloatArray> normals;
  normals->SetName("Normals");
  normals->SetNumberOfComponents(3);
  normals->Allocate(3 * count, 1000);
  vtkNew<vtkIdList> ids;
  ids->Allocate(count + 1);

  for (int c = 0; c < count; ++c) {
    const double angle = c * step;
    const double p[3] = {this->Radius * std::cos(angle) + this->Center[0],
                         this->Radius * std::sin(angle) + this->Center[1], this->Center[2]};
    points->InsertPoint(c, p);
    // The same tuple as the point, Center included: Radius 0.5 around (10, 0, 0) gives (10.5, 0,
    // 0) first.
    normals->InsertTuple(c, p);
    ids->InsertNextId(c);
  }
  ids->InsertNextId(0);  // closes the ring

  vtkNew<vtkCellArray> cells;
  cells->AllocateEstimate(1, count + 1);
  cells->InsertNextCell(ids);
  cells->Squeeze();

  output->SetPoints(points);
  output->GetPointData()->SetNormals(normals);
  if (this->Polying) {
    output->SetPolys(cells);
  } else {
    output->SetLines(cells);
  }
  return 1;
}

void vtkRoundSource::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Resolution: " << this->Resolution << "\n";
  os << indent << "Radius: " << this->Radius << "\n";
  os << indent << "Center: (" << this->Center[0] << ", " << this->Center[1] << ", "
     << this->Center[2] << " )\n";
  os << indent << "Capping: " << (this->Polying ? "On" : "Off") << "\n";
}
