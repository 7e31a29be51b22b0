/*
 * Passes the interpolation calls to Curve and limits the two settings before they reach it. The
 * settings are stored in Curve alone, so setters, getters and printing cannot disagree.
 */
#include "widgets/vtkZeBezierContourLineInterpolator.h"

#include <vtkObjectFactory.h>

#include <algorithm>

vtkStandardNewMacro(vtkZeBezierContourLineInterpolator);

vtkZeBezierContourLineInterpolator::vtkZeBezierContourLineInterpolator() {
  Curve->SetMaximumCurveError(0.005);
  Curve->SetMaximumCurveLineSegments(100);
}

vtkZeBezierContourLineInterpolator::~vtkZeBezierContourLineInterpolator() = default;

int vtkZeBezierContourLineInterpolator::InterpolateLine(vtkRenderer* ren,
                                                        vtkContourRepresentation* rep, int idx1,
                                                        int idx2) {
  return Curve->InterpolateLine(ren, rep, idx1, idx2);
}

void vtkZeBezierContourLineInterpolator::GetSpan(int nodeIndex, vtkIntArray* nodeIndices,
                                                 vtkContourRepresentation* rep) {
  Curve->GetSpan(nodeIndex, nodeIndices, rep);
}

// Values out of range are limited, not refused: -1 becomes 0. The test uses the limited value, so
// a call that changes nothing leaves the modified time alone.
void vtkZeBezierContourLineInterpolator::SetMaximumCurveError(double error) {
  const double clamped =
      std::clamp(error, GetMaximumCurveErrorMinValue(), GetMaximumCurveErrorMaxValue());
  if (clamped == Curve->GetMaximumCurveError()) return;
  Curve->SetMaximumCurveError(clamped);
  // Curve's own modified time is not merged into this object's, so the change has to be marked
  // here.
  this->Modified();
}

double vtkZeBezierContourLineInterpolator::GetMaximumCurveError() {
  return Curve->GetMaximumCurveError();
}

// A request for 5000 is stored as 1000, and a second one then finds 1000 and returns without
// marking a change.
void vtkZeBezierContourLineInterpolator::SetMaximumCurveLineSegments(int segments) {
  const int clamped = std::clamp(segments, GetMaximumCurveLineSegmentsMinValue(),
                                 GetMaximumCurveLineSegmentsMaxValue());
  if (clamped == Curve->GetMaximumCurveLineSegments()) return;
  Curve->SetMaximumCurveLineSegments(clamped);
  this->Modified();
}

int vtkZeBezierContourLineInterpolator::GetMaximumCurveLineSegments() {
  return Curve->GetMaximumCurveLineSegments();
}

void vtkZeBezierContourLineInterpolator::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Maximum Curve Error: " << GetMaximumCurveError() << "\n";
  os << indent << "Maximum Curve Line Segments: " << GetMaximumCurveLineSegments() << "\n";
}
