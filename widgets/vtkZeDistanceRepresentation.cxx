/*
 * Keeps two end-point handles, the line between them and the measured length in step. Positions
 * enter in display or world coordinates, go to the handle first and then through the virtual
 * PointMoved to the line, where a subclass can attach more geometry. The handles have to be cloned
 * from the prototype before a position takes effect. A subclass's build asks BuildIsCurrent first,
 * takes length and text from MeasureLine and stamps BuildTime last.
 */
#include "widgets/vtkZeDistanceRepresentation.h"

#include <vtkActor.h>
#include <vtkHandleRepresentation.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkZeDistanceRepresentation::vtkZeDistanceRepresentation() {
  // The macro's setter stores its own copy of the string, which the destructor has to free.
  this->SetLabelFormat("%-.2f");
  this->Placed = 0;
  LineSource = vtkLineSource::New();
  LineSource->SetResolution(5);
  LineMapper = vtkPolyDataMapper::New();
  LineMapper->SetInputConnection(LineSource->GetOutputPort());
  LineActor = vtkActor::New();
  LineActor->SetMapper(LineMapper);
  LineActor->GetProperty()->SetColor(0.2, 1, 0.2);
}

vtkZeDistanceRepresentation::~vtkZeDistanceRepresentation() {
  // One reference is held on each of these, including the prototype and label that a subclass
  // constructor assigns, so a subclass must not release them again.
  for (vtkHandleRepresentation* rep :
       {HandleRepresentation, Point1Representation, Point2Representation, TextRepresentation})
    if (rep) rep->Delete();
  // Setting null makes the string setter free its copy.
  this->SetLabelFormat(nullptr);
  LineSource->Delete();
  LineMapper->Delete();
  LineActor->Delete();
}

void vtkZeDistanceRepresentation::PointMoved(int point, const double world[3]) {
  if (point == 0)
    LineSource->SetPoint1(world);
  else
    LineSource->SetPoint2(world);
}

void vtkZeDistanceRepresentation::SetPointDisplay(int point, double pos[3]) {
  vtkHandleRepresentation* rep = point == 0 ? Point1Representation : Point2Representation;
  if (!rep) return;
  rep->SetDisplayPosition(pos);
  double world[3];
  // The world point is read back from the handle, so the line ends where the handle actually
  // landed.
  rep->GetWorldPosition(world);
  rep->SetWorldPosition(world);
  PointMoved(point, world);
}

void vtkZeDistanceRepresentation::SetPointWorld(int point, double pos[3]) {
  vtkHandleRepresentation* rep = point == 0 ? Point1Representation : Point2Representation;
  if (!rep) return;
  rep->SetWorldPosition(pos);
  PointMoved(point, pos);
}

// Points at (0, 0, 0) and (3, 4, 0) give Distance 5 and, with the default format, the text "5.00".
// On false both text and Distance keep their old values, so the caller must not use text.
bool vtkZeDistanceRepresentation::MeasureLine(char (&text)[512]) {
  if (!LineActor->GetVisibility()) return false;
  Distance = std::sqrt(
      vtkMath::Distance2BetweenPoints(GetPoint1WorldPosition(), GetPoint2WorldPosition()));
  // The format receives one double. Longer results are cut to 511 characters plus the terminator.
  std::snprintf(text, sizeof text, LabelFormat ? LabelFormat : "%-.2f", Distance);
  return true;
}

void vtkZeDistanceRepresentation::SetHandleRepresentation(vtkHandleRepresentation* prototype) {
  if (prototype == HandleRepresentation) return;
  // The new prototype is referenced before the old one is released. Null is accepted and just
  // drops the old one; handles already cloned stay as they are.
  if (prototype) prototype->Register(this);
  if (HandleRepresentation) HandleRepresentation->Delete();
  HandleRepresentation = prototype;
  this->Modified();
}

void vtkZeDistanceRepresentation::InstantiateHandleRepresentation() {
  if (!HandleRepresentation) return;
  for (vtkHandleRepresentation** slot : {&Point1Representation, &Point2Representation}) {
    // A handle that exists keeps its position and settings, so repeated calls are harmless.
    if (*slot) continue;
    *slot = HandleRepresentation->NewInstance();
    (*slot)->ShallowCopy(HandleRepresentation);
    // SetRenderer reaches only handles that exist when it runs; a handle cloned later gets the
    // renderer here.
    if (this->Renderer) (*slot)->SetRenderer(this->Renderer);
  }
}

void vtkZeDistanceRepresentation::SetRenderer(vtkRenderer* renderer) {
  this->Superclass::SetRenderer(renderer);
  for (vtkHandleRepresentation* rep : {Point1Representation, Point2Representation, TextRepresentation})
    if (rep) rep->SetRenderer(renderer);
}

void vtkZeDistanceRepresentation::SetTolerance(int tolerance) {
  // Clamping comes before the comparison: 500 becomes 100, and if the tolerance is 100 already,
  // nothing is marked modified.
  tolerance = std::clamp(tolerance, 1, 100);
  if (tolerance == Tolerance) return;
  Tolerance = tolerance;
  this->Modified();
}

double* vtkZeDistanceRepresentation::GetPoint1WorldPosition() {
  // This fallback is shared by all instances, so callers must not write through the returned
  // pointer.
  static double origin[3] = {0, 0, 0};
  return Point1Representation ? Point1Representation->GetWorldPosition() : origin;
}
double* vtkZeDistanceRepresentation::GetPoint2WorldPosition() {
  static double origin[3] = {0, 0, 0};
  return Point2Representation ? Point2Representation->GetWorldPosition() : origin;
}
void vtkZeDistanceRepresentation::GetPoint1WorldPosition(double pos[3]) {
  std::copy_n(GetPoint1WorldPosition(), 3, pos);
}
void vtkZeDistanceRepresentation::GetPoint2WorldPosition(double pos[3]) {
  std::copy_n(GetPoint2WorldPosition(), 3, pos);
}

void vtkZeDistanceRepresentation::GetPoint1DisplayPosition(double pos[3]) {
  pos[0] = pos[1] = pos[2] = 0;
  if (Point1Representation) Point1Representation->GetDisplayPosition(pos);
  // With z dropped, distances between these positions are plain pixel distances on the screen.
  pos[2] = 0;
}
void vtkZeDistanceRepresentation::GetPoint2DisplayPosition(double pos[3]) {
  pos[0] = pos[1] = pos[2] = 0;
  if (Point2Representation) Point2Representation->GetDisplayPosition(pos);
  pos[2] = 0;
}

int vtkZeDistanceRepresentation::ComputeInteractionState(int X, int Y, int) {
  double p1[3];
  double p2[3];
  this->GetPoint1DisplayPosition(p1);
  this->GetPoint2DisplayPosition(p2);
  const double xyz[3] = {static_cast<double>(X), static_cast<double>(Y), 0};
  // Squares are compared, which saves the root. With tolerance 5 the limit is 25: a press 3 across
  // and 4 up from a point gives 25 and hits, 4 and 4 gives 32 and misses.
  const double reach = static_cast<double>(Tolerance) * Tolerance;
  if (vtkMath::Distance2BetweenPoints(xyz, p1) <= reach)
    this->InteractionState = NearP1;
  else if (vtkMath::Distance2BetweenPoints(xyz, p2) <= reach)
    this->InteractionState = NearP2;
  else
    this->InteractionState = Outside;
  return this->InteractionState;
}

void vtkZeDistanceRepresentation::StartWidgetInteraction(double e[2]) {
  // Both points start on the same pixel, so the length grows from zero as WidgetInteraction moves
  // the second.
  double pos[3] = {e[0], e[1], 0};
  this->SetPoint1DisplayPosition(pos);
  this->SetPoint2DisplayPosition(pos);
}

void vtkZeDistanceRepresentation::WidgetInteraction(double e[2]) {
  double pos[3] = {e[0], e[1], 0};
  this->SetPoint2DisplayPosition(pos);
}

// Builds the handles only. BuildTime is left to the subclass, which still has its label to update.
void vtkZeDistanceRepresentation::BuildRepresentation() {
  for (vtkHandleRepresentation* rep :
       {Point1Representation, Point2Representation, HandleRepresentation, TextRepresentation})
    if (rep) rep->BuildRepresentation();
}

bool vtkZeDistanceRepresentation::BuildIsCurrent() {
  // Before the first build this time is 0, so the comparisons fail and a build follows. A handle
  // moved on its own also forces one, because its modification time is newer.
  const vtkMTimeType built = this->BuildTime.GetMTime();
  const bool pointsOlder = built > this->GetMTime() &&
                           (!Point1Representation || built > Point1Representation->GetMTime()) &&
                           (!Point2Representation || built > Point2Representation->GetMTime());
  if (!pointsOlder) return false;
  if (!this->Renderer || !this->Renderer->GetVTKWindow()) return true;
  // A window changed since the build, for instance resized, makes the build outdated too.
  return built > this->Renderer->GetVTKWindow()->GetMTime();
}

void vtkZeDistanceRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Tolerance: " << Tolerance << "\n";
  os << indent << "Label Format: " << (LabelFormat ? LabelFormat : "(none)") << "\n";
}
