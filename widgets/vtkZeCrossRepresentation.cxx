#include "widgets/vtkZeCrossRepresentation.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkUnsignedCharArray.h>

#include "widgets/HandleDragPoints.h"
#include "widgets/vtkZeCrossSource.h"

vtkStandardNewMacro(vtkZeCrossRepresentation);

namespace {
struct Rgb {
  unsigned char r, g, b;
};
struct ViewColours {
  int viewId;
  Rgb x, y;  // segments along the view's x axis, along its y axis
};
// The colours of the other two views' labels: axial blue, sagittal red, coronal green.
constexpr ViewColours kViewColours[] = {
    {3048, {0, 255, 0}, {255, 0, 0}},
    {3049, {0, 0, 255}, {0, 255, 0}},
    {3050, {0, 0, 255}, {255, 0, 0}},
};
constexpr ViewColours kOtherView = {0, {255, 255, 255}, {128, 128, 128}};
}  // namespace

vtkZeCrossRepresentation::vtkZeCrossRepresentation() {
  this->Mapper->ScalarVisibilityOn();  // the cells carry their colours
  this->Property->SetAmbient(1.0);
  this->Property->SetAmbientColor(1.0, 1.0, 1.0);
  this->Property->SetLineWidth(1.0);
  this->CrossSource->Update();
  this->SetHandle(this->CrossSource->GetOutput());
  // The mapper draws the cross's own segments, moved by the actor's matrix: a move changes the
  // matrix, not the points the GL buffers were made from. The transformed copy stays for the
  // bounds and the centre.
  this->Mapper->SetInputData(this->CrossSource->GetOutput());
  this->Actor->SetUserMatrix(this->HandleTransformMatrix);
  this->SetViewColors(3048);
}

vtkZeCrossRepresentation::~vtkZeCrossRepresentation() = default;

void vtkZeCrossRepresentation::SetViewColors(int viewId) {
  ViewColours colours = kOtherView;
  for (const ViewColours& entry : kViewColours) {
    if (entry.viewId == viewId) colours = entry;
  }
  vtkNew<vtkUnsignedCharArray> scalars;
  scalars->SetNumberOfComponents(3);
  scalars->SetNumberOfTuples(vtkZeCrossSource::SegmentCount);
  for (int cell = 0; cell < vtkZeCrossSource::SegmentCount; ++cell) {
    const Rgb& c = cell % 4 < 2 ? colours.x : colours.y;  // directions +x, -x, +y, -y
    const unsigned char tuple[3] = {c.r, c.g, c.b};
    scalars->SetTypedTuple(cell, tuple);
  }
  vtkPolyData* handle = this->GetHandle();
  handle->GetCellData()->SetScalars(scalars);
  handle->Modified();
}

int vtkZeCrossRepresentation::ComputeInteractionState(int X, int Y, int) {
  this->VisibilityOn();  // only a visible actor can be picked
  if (this->GetAssemblyPath(X, Y, 0.0, this->HandlePicker)) {
    this->InteractionState = vtkHandleRepresentation::Nearby;
    this->MoveAxis = -1;
    this->PickMode = this->HandlePicker->GetCellId() < 4 ? PickInnerRing : PickOuterRings;
    // No axis constraint may ever arise during the drag.
    this->ConstrainedOff();
  } else {
    this->InteractionState = vtkHandleRepresentation::Outside;
    this->PickMode = PickNothing;
    if (this->ActiveRepresentation) this->VisibilityOff();
  }
  return this->InteractionState;
}

void vtkZeCrossRepresentation::GetHandleCenter(double center[3]) {
  this->ComputeTransformedCenter(center);
}

double* vtkZeCrossRepresentation::GetHandleCenter() {
  this->ComputeTransformedCenter(this->HandleCenter);
  return this->HandleCenter;
}

void vtkZeCrossRepresentation::ResetHandle() {
  this->WorldPosition->SetValue(0.0, 0.0, 0.0);
  this->WorldPositionTime.Modified();
  this->HandleTransformMatrix->Identity();
  this->UpdateHandle();
}

void vtkZeCrossRepresentation::StartWidgetInteraction(double eventPos[2]) {
  this->Superclass::StartWidgetInteraction(eventPos);
  this->GrabOffset[0] = this->GrabOffset[1] = 0;
  if (this->InteractionState != vtkHandleRepresentation::Nearby || !this->Renderer) return;
  double unused[4], pointer[4];
  zewidgets::DragPointsAtPickDepth(this->Renderer, this->LastPickPosition, eventPos, eventPos,
                                   unused, pointer);
  double position[3];
  this->GetWorldPosition(position);
  this->GrabOffset[0] = position[0] - pointer[0];
  this->GrabOffset[1] = position[1] - pointer[1];
}

void vtkZeCrossRepresentation::MoveFocusRequest(const double*, const double* p2, const double*,
                                                double requestedDisplayPos[3]) {
  double target[4] = {p2[0] + this->GrabOffset[0], p2[1] + this->GrabOffset[1], 0.0, 1.0};
  this->Renderer->SetWorldPoint(target);
  this->Renderer->WorldToDisplay();
  this->Renderer->GetDisplayPoint(requestedDisplayPos);
}

void vtkZeCrossRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ViewId: " << this->ViewId << "\n";
  os << indent << "PickMode: " << this->PickMode << "\n";
  os << indent << "MoveAxis: " << this->MoveAxis << "\n";
}
