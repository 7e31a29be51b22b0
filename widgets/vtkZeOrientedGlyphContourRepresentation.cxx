#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointPlacer.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "widgets/vtkZeBezierContourLineInterpolator.h"

vtkStandardNewMacro(vtkZeOrientedGlyphContourRepresentation);

namespace {

std::string FormatMeasure(const char* format, double value) {
  const int size = std::snprintf(nullptr, 0, format, value);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(static_cast<size_t>(size));
  return text;
}

}  // namespace

vtkZeOrientedGlyphContourRepresentation::vtkZeOrientedGlyphContourRepresentation() {
  // VTK's constructor made its own Bezier interpolator and the focal plane placer; the
  // measurements take the program's interpolator and keep the placer.
  vtkNew<vtkZeBezierContourLineInterpolator> interpolator;
  this->SetLineInterpolator(interpolator);

  LabelActor = vtkSmartPointer<vtkTextActor3D>::New();
  LabelActor->SetScale(0.4, 0.4, 0.4);
  vtkTextProperty* text = LabelActor->GetTextProperty();
  text->SetFontFamilyAsString("Times");
  text->SetFontSize(12);
  text->ItalicOn();
  text->BoldOn();

  // Highlight(0) before any tool saved its colours restores the construction colours.
  UpdateColors();
}

vtkZeOrientedGlyphContourRepresentation::~vtkZeOrientedGlyphContourRepresentation() = default;

void vtkZeOrientedGlyphContourRepresentation::UpdateColors() {
  this->Property->GetColor(NodeColor);
  this->LinesProperty->GetColor(LinesColor);
  LabelActor->GetTextProperty()->GetColor(LabelColor);
}

void vtkZeOrientedGlyphContourRepresentation::Highlight(int highlight) {
  if (highlight) {
    this->Property->SetColor(1.0, 0.0, 0.0);
    this->LinesProperty->SetColor(1.0, 0.0, 0.0);
    LabelActor->GetTextProperty()->SetColor(1.0, 0.0, 0.0);
  } else {
    this->Property->SetColor(NodeColor);
    this->LinesProperty->SetColor(LinesColor);
    LabelActor->GetTextProperty()->SetColor(LabelColor);
  }
  if (this->Renderer && this->Renderer->GetRenderWindow()) {
    this->Renderer->GetRenderWindow()->Render();
  }
}

void vtkZeOrientedGlyphContourRepresentation::UpdateMeasureLabel() {
  const int nodes = this->GetNumberOfNodes();
  if (nodes == 0) {
    MeasureValue = 0.0f;
    return;
  }
  double value = 0.0;
  const char* format = "D:%0.2f";
  if (AreaMode == 0) {
    value = LengthAlongLines();
  } else {
    if (!this->GetClosedLoop()) this->ClosedLoopOn();
    value = AreaInsideContour();
    format = "A:%0.2f";
  }
  MeasureValue = static_cast<float>(value);

  double lastNode[3];
  this->GetNthNodeWorldPosition(nodes - 1, lastNode);
  // The text shows the value kept: the measure list and the film read that one, and the
  // double could round to other digits than its single-precision copy.
  LabelActor->SetInput(FormatMeasure(format, MeasureValue).c_str());
  LabelActor->SetPosition(lastNode);
}

double vtkZeOrientedGlyphContourRepresentation::LengthAlongLines() {
  vtkPolyData* lines = this->GetContourRepresentationAsPolyData();
  if (!lines || !lines->GetPoints() || !lines->GetLines() ||
      lines->GetLines()->GetNumberOfCells() == 0) {
    return 0.0;
  }
  vtkIdType count = 0;
  const vtkIdType* ids = nullptr;
  lines->GetLines()->GetCellAtId(0, count, ids);
  double length = 0.0;
  double previous[3];
  double current[3];
  for (vtkIdType i = 1; i < count; ++i) {
    lines->GetPoint(ids[i - 1], previous);
    lines->GetPoint(ids[i], current);
    length += std::sqrt(vtkMath::Distance2BetweenPoints(previous, current));
  }
  return length;
}

double vtkZeOrientedGlyphContourRepresentation::AreaInsideContour() {
  const int nodes = this->GetNumberOfNodes();
  if (nodes < 3) return 0.0;
  // The points in the order the lines are drawn through them: each node, then the points
  // its interpolator put between it and the next node; the last step returns to node 0.
  double twiceArea = 0.0;
  double first[3];
  double previous[3];
  double current[3];
  this->GetNthNodeWorldPosition(0, first);
  std::copy_n(first, 3, previous);
  const auto step = [&twiceArea, &previous](const double* to) {
    twiceArea += previous[0] * to[1] - previous[1] * to[0];
    std::copy_n(to, 3, previous);
  };
  for (int i = 0; i < nodes; ++i) {
    this->GetNthNodeWorldPosition(i, current);
    step(current);  // node 0 steps to itself, adding nothing
    const int between = this->GetNumberOfIntermediatePoints(i);
    for (int j = 0; j < between; ++j) {
      this->GetIntermediatePointWorldPosition(i, j, current);
      step(current);
    }
  }
  step(first);
  return std::fabs(twiceArea) / 2.0;
}

bool vtkZeOrientedGlyphContourRepresentation::ActiveNodeCanBePlaced(const double eventPos[2]) {
  const int operation = this->CurrentOperation;
  if (operation != vtkContourRepresentation::Translate &&
      operation != vtkContourRepresentation::Shift &&
      operation != vtkContourRepresentation::Scale) {
    return false;
  }
  double reference[3];
  if (!this->GetActiveNodeWorldPosition(reference) || !this->PointPlacer) return false;
  double display[2] = {eventPos[0] + this->InteractionOffset[0],
                       eventPos[1] + this->InteractionOffset[1]};
  double world[3];
  double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return this->PointPlacer->ComputeWorldPosition(this->Renderer, display, reference, world,
                                                 orientation) != 0;
}

void vtkZeOrientedGlyphContourRepresentation::WidgetInteraction(double eventPos[2]) {
  const bool placed = ActiveNodeCanBePlaced(eventPos);
  this->Superclass::WidgetInteraction(eventPos);
  if (placed) UpdateMeasureLabel();
}

void vtkZeOrientedGlyphContourRepresentation::PlaceLabelOnTop(vtkViewport* viewport) {
  auto* renderer = vtkRenderer::SafeDownCast(viewport);
  if (!this->AlwaysOnTop || !renderer || !renderer->GetActiveCamera()) {
    if (LabelActor->GetUserMatrix()) LabelActor->SetUserMatrix(nullptr);
    return;
  }
  vtkCamera* camera = renderer->GetActiveCamera();
  double towardsCamera[3];
  double position[3];
  double focalPoint[3];
  camera->GetPosition(position);
  camera->GetFocalPoint(focalPoint);
  vtkMath::Subtract(position, focalPoint, towardsCamera);
  if (vtkMath::Normalize(towardsCamera) == 0.0) return;
  double range[2];
  camera->GetClippingRange(range);
  // A thousandth of the depth range is far above the depth buffer's resolution and far
  // below anything a user could see as a shift.
  const double lift = 1e-3 * (range[1] - range[0]);
  vtkNew<vtkMatrix4x4> shift;
  for (int i = 0; i < 3; ++i) shift->SetElement(i, 3, lift * towardsCamera[i]);
  LabelActor->SetUserMatrix(shift);
}

void vtkZeOrientedGlyphContourRepresentation::GetActors(vtkPropCollection* props) {
  this->Superclass::GetActors(props);
  LabelActor->GetActors(props);
}

void vtkZeOrientedGlyphContourRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  this->Superclass::ReleaseGraphicsResources(window);
  LabelActor->ReleaseGraphicsResources(window);
}

// The label's text lies on a transparent ground: it is drawn once, blended, after the
// slice and the contour. Drawn in the opaque and translucent passes it came out striped and
// dark on the slice image.
int vtkZeOrientedGlyphContourRepresentation::RenderOverlay(vtkViewport* viewport) {
  int count = this->Superclass::RenderOverlay(viewport);
  if (LabelActor->GetVisibility())
    count += LabelActor->RenderTranslucentPolygonalGeometry(viewport);
  return count;
}

int vtkZeOrientedGlyphContourRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  int count = this->Superclass::RenderOpaqueGeometry(viewport);
  if (LabelActor->GetVisibility()) PlaceLabelOnTop(viewport);
  return count;
}

int vtkZeOrientedGlyphContourRepresentation::RenderTranslucentPolygonalGeometry(
    vtkViewport* viewport) {
  return this->Superclass::RenderTranslucentPolygonalGeometry(viewport);
}

vtkTypeBool vtkZeOrientedGlyphContourRepresentation::HasTranslucentPolygonalGeometry() {
  return this->Superclass::HasTranslucentPolygonalGeometry();
}

void vtkZeOrientedGlyphContourRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NodeColor: (" << NodeColor[0] << ", " << NodeColor[1] << ", " << NodeColor[2]
     << ")\n";
  os << indent << "LinesColor: (" << LinesColor[0] << ", " << LinesColor[1] << ", " << LinesColor[2]
     << ")\n";
  os << indent << "LabelColor: (" << LabelColor[0] << ", " << LabelColor[1] << ", " << LabelColor[2]
     << ")\n";
}
