/*
 * Turns a mouse drag into a signed distance along a fixed axis and moves an arrow by it. The line
 * source holds the axis and the arrow actor's origin holds the handle position, so
 * SetTranslationAxis must set both before Translate is used. Translate projects the whole drag on
 * the axis, moves the arrow by the difference from the last step and leaves that step in
 * Displacement. The line is a guide, hidden until it is asked for.
 */
#include "widgets/vtkZeTranslationRepresentation.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkArrowSource.h>
#include <vtkCellPicker.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>

vtkStandardNewMacro(vtkZeTranslationRepresentation);

vtkZeTranslationRepresentation::vtkZeTranslationRepresentation() {
  this->Property->SetLineWidth(0.9);

  this->ArrowSource->SetTipRadius(0.2);
  this->ArrowSource->SetTipResolution(10);
  this->ArrowMapper->SetInputConnection(this->ArrowSource->GetOutputPort());
  this->ArrowActor->SetMapper(this->ArrowMapper);
  this->ArrowActor->SetProperty(this->Property);

  this->LineSource->SetPoint1(0, 0, 0);
  this->LineSource->SetPoint2(1, 0, 0);
  this->LineSource->SetResolution(1);
  this->LineMapper->SetInputConnection(this->LineSource->GetOutputPort());
  this->LineActor->SetMapper(this->LineMapper);
  this->LineActor->SetProperty(this->Property);
  this->LineActor->VisibilityOff();

  // The guide line is not put in the pick list here; the arrow is the part to grab.
  this->Picker->AddPickList(this->ArrowActor);
}

vtkZeTranslationRepresentation::~vtkZeTranslationRepresentation() = default;

// The line is centred on start, reaching 25 units to either side, while the arrow sits at end.
// Only the direction from start to end counts for the line, not their distance.
void vtkZeTranslationRepresentation::SetTranslationAxis(const double start[3],
                                                        const double end[3]) {
  const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  this->PlaceAxisLine(start, d, 50.0);
  this->PlaceArrow(end, d, 8.0);
}

void vtkZeTranslationRepresentation::SetAxisLineVisibility(int on) {
  this->LineActor->SetVisibility(on ? 1 : 0);
}

void vtkZeTranslationRepresentation::PlaceAxisLine(const double center[3],
                                                   const double direction[3], double length) {
  double u[3] = {direction[0], direction[1], direction[2]};
  vtkMath::Normalize(u);
  const double half = length / 2;
  // Point 1 must be the one on the positive side: Translate takes point 1 minus point 2 as the
  // axis, and swapping them would reverse its sign. A zero direction makes both points equal, and
  // Translate then measures 0.
  this->LineSource->SetPoint1(center[0] + half * u[0], center[1] + half * u[1],
                              center[2] + half * u[2]);
  this->LineSource->SetPoint2(center[0] - half * u[0], center[1] - half * u[1],
                              center[2] - half * u[2]);
}

// Unlike its namesake in the rotation handle this also sets the handle position, so callers need
// no separate SetWorldPosition.
void vtkZeTranslationRepresentation::PlaceArrow(const double position[3], const double direction[3],
                                                double scale) {
  double p[3] = {position[0], position[1], position[2]};
  this->SetWorldPosition(p);
  PoseArrow(this->ArrowActor, position, direction, scale);
}

// Here p1 is the start of the drag and p2 the current point, so Measure is the total and not the
// step.
void vtkZeTranslationRepresentation::Translate(const double* p1, const double* p2) {
  this->PreviousMeasure = this->Measure;
  const double v[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  double u[3];
  const double* a = this->LineSource->GetPoint1();
  const double* b = this->LineSource->GetPoint2();
  for (int i = 0; i < 3; ++i) u[i] = a[i] - b[i];
  vtkMath::Normalize(u);

  // Movement across the axis drops out. Along x, a drag of (3, 4, 0) measures 3; if the next is
  // (5, 1, 0), Measure is 5 and Displacement is (2, 0, 0).
  this->Measure = vtkMath::Dot(u, v);
  double position[3];
  // This points into the actor, whose origin PlaceArrow overwrites, so the new position is
  // computed in full before that call.
  const double* origin = this->ArrowActor->GetOrigin();
  for (int i = 0; i < 3; ++i) {
    this->Displacement[i] = u[i] * (this->Measure - this->PreviousMeasure);
    position[i] = origin[i] + this->Displacement[i];
  }
  this->PlaceArrow(position, u, 8.0);
  this->ShowLabelAt(position);
}

void vtkZeTranslationRepresentation::GetFocus(double focus[3]) {
  this->ArrowActor->GetOrigin(focus);
}

// The actor's origin is where GetFocus and the next Translate step read the position, so it must
// change together with the base class's value.
void vtkZeTranslationRepresentation::SetWorldPosition(double position[3]) {
  this->ArrowActor->SetOrigin(position);
  this->vtkHandleRepresentation::SetWorldPosition(this->ArrowActor->GetOrigin());
}

void vtkZeTranslationRepresentation::UpdateGeometry() { this->ArrowSource->Update(); }

void vtkZeTranslationRepresentation::ApplyProperty(vtkProperty* property) {
  this->ArrowActor->SetProperty(property);
  this->LineActor->SetProperty(property);
}

void vtkZeTranslationRepresentation::GetActors(vtkPropCollection* props) {
  this->ArrowActor->GetActors(props);
}

void vtkZeTranslationRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  this->ArrowActor->ReleaseGraphicsResources(window);
  this->LineActor->ReleaseGraphicsResources(window);
  this->LabelActor->ReleaseGraphicsResources(window);
}

// Line and label are drawn by hand and so need their visibility tested here. The returned value is
// the arrow's alone.
int vtkZeTranslationRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (this->LineActor->GetVisibility()) {
    this->LineActor->RenderOpaqueGeometry(viewport);
  }
  if (this->LabelActor->GetVisibility()) {
    this->LabelActor->RenderOverlay(viewport);
  }
  return this->ArrowActor->RenderOpaqueGeometry(viewport);
}

int vtkZeTranslationRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (this->LineActor->GetVisibility()) {
    this->LineActor->RenderTranslucentPolygonalGeometry(viewport);
  }
  if (this->LabelActor->GetVisibility()) {
    this->LabelActor->RenderOverlay(viewport);
  }
  return this->ArrowActor->RenderTranslucentPolygonalGeometry(viewport);
}
