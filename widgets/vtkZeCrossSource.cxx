/*
 * Builds the marker's line geometry as a VTK source: an update of the pipeline runs RequestData,
 * which fills fresh points and lines from Center and the ring table and hands them to the output.
 */
#include "widgets/vtkZeCrossSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

vtkStandardNewMacro(vtkZeCrossSource);

// The base class expects one input port; with none, the pipeline can run this source without a
// connection.
vtkZeCrossSource::vtkZeCrossSource() { this->SetNumberOfInputPorts(0); }

int vtkZeCrossSource::RequestData(vtkInformation*, vtkInformationVector**,
                                  vtkInformationVector* outputVector) {
  vtkPolyData* output = vtkPolyData::GetData(outputVector);
  if (!output) {
    vtkErrorMacro(<< "RequestData: no output polydata");
    return 0;
  }
  vtkNew<vtkPoints> points;
  points->Allocate(2 * SegmentCount);
  vtkNew<vtkCellArray> lines;
  lines->AllocateEstimate(SegmentCount, 2);

  // Direction of cell i is i mod 4: +x, -x, +y, -y.
  constexpr double kDirection[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int cell = 0; cell < SegmentCount; ++cell) {
    // Cell 6 is in ring 1 with direction 6 mod 4 = 2 (+y), so around a centre at the origin it
    // runs from (0, 15) to (0, 40). The representation relies on this numbering: it takes picked
    // cells below 4 as the inner ring and colours cells by their index mod 4.
    const int ring = cell / 4;
    const double* dir = kDirection[cell % 4];
    const double inner = RingBounds[ring];
    const double outer = RingBounds[ring + 1];
    const vtkIdType ids[2] = {
        points->InsertNextPoint(Center[0] + inner * dir[0], Center[1] + inner * dir[1], PlaneZ),
        points->InsertNextPoint(Center[0] + outer * dir[0], Center[1] + outer * dir[1], PlaneZ)};
    lines->InsertNextCell(2, ids);
  }
  output->SetPoints(points);
  output->SetLines(lines);
  return 1;
}

void vtkZeCrossSource::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Resolution: " << this->Resolution << "\n";
  os << indent << "Radius: " << this->Radius << "\n";
  os << indent << "Center: (" << this->Center[0] << ", " << this->Center[1] << ", "
     << this->Center[2] << ")\n";
}
