/*
 * Turns a mouse drag into an angle about an axis and shows it as a sphere moving on a ring. The
 * ring source holds the axis, centre and radius, and the sphere source's centre holds the handle
 * position, so SetRotationCircle has to fill both before Rotate can work. Rotate measures the
 * angle on screen, then places sphere, arrow and label from it; GetRotationAngle hands the total
 * or the last increment to the owner. The double arrow is one data set shared by the handles of
 * the process.
 */
#include "widgets/vtkZeRotationRepresentation.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkAppendPolyData.h>
#include <vtkArrowSource.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCleanPolyData.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRegularPolygonSource.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>
#include <future>
#include <mutex>
#include <system_error>

vtkStandardNewMacro(vtkZeRotationRepresentation);

namespace {
// The handle's own pi and turn, rounded to single precision as the ring sides and the angle
// wrap have always used them.
constexpr double kPi = 3.1415927410125732;
// kPi lies slightly above the true pi, so a difference of exactly half a turn is not wrapped in
// Rotate.
constexpr double kTurn = 6.2831854820251465;
constexpr double kDegreesPerRadian = 57.29577951308232;

// A double-headed arrow along x from -1 to 1: VTK's arrow and its copy turned half a turn.
// The same for every handle (an implant has three): built once, shared read-only by their
// mappers; merging its points costs more than the rest of a handle's making.
vtkPolyData* DoubleArrow() {
  // A function-local static is initialised once even with several threads calling; latecomers
  // block until the lambda returns.
  static vtkPolyData* const arrow = [] {
    vtkNew<vtkArrowSource> source;
    source->SetTipRadius(0.2);
    vtkNew<vtkTransform> halfTurn;
    // VTK's arrow runs from x = 0 to 1; half a turn about y maps it to 0 to -1, so the two shafts
    // meet at the origin.
    halfTurn->RotateWXYZ(180, 0, 1, 0);
    vtkNew<vtkTransformPolyDataFilter> turned;
    turned->SetTransform(halfTurn);
    turned->SetInputConnection(source->GetOutputPort());
    vtkNew<vtkAppendPolyData> both;
    both->AddInputConnection(source->GetOutputPort());
    both->AddInputConnection(turned->GetOutputPort());
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputConnection(both->GetOutputPort());
    clean->Update();
    vtkPolyData* shared = vtkPolyData::New();  // kept to the end of the process
    // The copy has no pipeline behind it, so the filters above can be destroyed when the lambda
    // returns.
    shared->ShallowCopy(clean->GetOutput());
    return shared;
  }();
  return arrow;
}

std::mutex sharedArrowMutex;
std::future<void> sharedArrowBuilt;  // waited for at exit when still running
}  // namespace

void vtkZeRotationRepresentation::PrepareSharedArrow() {
  const std::lock_guard lock(sharedArrowMutex);
  // The future's result is never fetched, so it stays valid and later calls do nothing. If
  // starting the thread failed it is still invalid, and a later call tries again.
  if (sharedArrowBuilt.valid()) return;
  // A handle made meanwhile waits in DoubleArrow's initialisation until this one is done.
  try {
    sharedArrowBuilt = std::async(std::launch::async, [] { DoubleArrow(); });
  } catch (const std::system_error&) {
    // No room for a thread: the first handle builds the arrow itself.
  }
}

vtkZeRotationRepresentation::vtkZeRotationRepresentation() {
  this->Property->SetLineWidth(0.8);

  this->SphereSource->SetThetaResolution(16);
  this->SphereSource->SetPhiResolution(8);
  this->SphereMapper->SetInputConnection(this->SphereSource->GetOutputPort());
  this->SphereActor->SetMapper(this->SphereMapper);
  this->SphereActor->SetProperty(this->Property);

  this->ArrowMapper->SetInputData(DoubleArrow());
  this->ArrowActor->SetMapper(this->ArrowMapper);
  this->ArrowActor->SetProperty(this->Property);

  this->RingSource->GeneratePolygonOff();
  this->RingMapper->SetInputConnection(this->RingSource->GetOutputPort());
  this->RingActor->SetMapper(this->RingMapper);
  this->RingActor->SetProperty(this->Property);

  // The arrow and the ring are not put in the pick list here: the sphere is the part to grab.
  this->Picker->AddPickList(this->SphereActor);
}

vtkZeRotationRepresentation::~vtkZeRotationRepresentation() = default;

// Places the handle at rest. The handle point is copied because SetWorldPosition takes a non-const
// array.
void vtkZeRotationRepresentation::SetRotationCircle(const double center[3], const double normal[3],
                                                    const double handlePoint[3]) {
  this->RingSource->SetCenter(center[0], center[1], center[2]);
  this->RingSource->SetNormal(normal[0], normal[1], normal[2]);
  double handle[3] = {handlePoint[0], handlePoint[1], handlePoint[2]};
  this->SetWorldPosition(handle);

  const double radius = std::sqrt(vtkMath::Distance2BetweenPoints(center, handle));
  this->RingSource->SetRadius(radius);
  // The circumference is 2 * pi * radius, so this many sides keeps them about 2 units long: radius
  // 10 gives ceil(31.4) = 32 sides.
  this->RingSource->SetNumberOfSides(static_cast<int>(std::ceil(radius * kPi)));

  // VTK's default radius is 0.5, so the first call changes it and marks the representation
  // modified; later calls find 1.5 and skip both.
  if (this->SphereSource->GetRadius() != 1.5) {
    this->SphereSource->SetRadius(1.5);
    this->Modified();
  }

  const double radial[3] = {handle[0] - center[0], handle[1] - center[1], handle[2] - center[2]};
  double tangent[3];
  vtkMath::Cross(normal, radial, tangent);
  this->PlaceArrow(handle, tangent, 4.0);
}

double* vtkZeRotationRepresentation::GetRotationAxis() { return this->RingSource->GetNormal(); }

// If the last two moves measured 10 and then 25 degrees, 0 gives 25, 1 gives 10 and 2 gives 15.
// The total is kept within about half a turn, so going from 179 to -179 yields an increment of
// -358, which is the same orientation as +2.
double vtkZeRotationRepresentation::GetRotationAngle(int which) const {
  if (which == 0) return this->Measure;
  if (which == 1) return this->PreviousMeasure;
  return this->Measure - this->PreviousMeasure;
}

void vtkZeRotationRepresentation::SetRingVisibility(int on) {
  this->RingActor->SetVisibility(on ? 1 : 0);
}

// Poses the arrow alone; the handle position must be set separately through SetWorldPosition.
void vtkZeRotationRepresentation::PlaceArrow(const double position[3], const double direction[3],
                                             double scale) {
  PoseArrow(this->ArrowActor, position, direction, scale);
}

// The angle is measured afresh from p1 and not added to the last one, so rounding does not pile up
// over a drag. PreviousMeasure must be saved before Measure is overwritten, or the increment would
// be lost.
void vtkZeRotationRepresentation::Rotate(const double p1[3], const double p2[3]) {
  this->PreviousMeasure = this->Measure;

  double center[3];
  this->RingSource->GetCenter(center);
  double d1[3], d2[3], dc[3];
  vtkInteractorObserver::ComputeWorldToDisplay(this->Renderer, p1[0], p1[1], p1[2], d1);
  vtkInteractorObserver::ComputeWorldToDisplay(this->Renderer, p2[0], p2[1], p2[2], d2);
  vtkInteractorObserver::ComputeWorldToDisplay(this->Renderer, center[0], center[1], center[2], dc);
  double a = std::atan2(d2[1] - dc[1], d2[0] - dc[0]) - std::atan2(d1[1] - dc[1], d1[0] - dc[0]);
  // Each atan2 lies within half a turn of zero, so one correction is enough. From 170 to -170
  // degrees the raw difference is -340, which becomes +20, the short way round.
  if (std::fabs(a) > kPi) {
    a += a > 0 ? -kTurn : kTurn;
  }

  // The direction of projection points into the scene, so a dot product of zero or less means the
  // normal faces the viewer or lies across the view. Looking along -z, a normal of +z gives -1 and
  // keeps the sign of a; a normal of -z gives +1 and flips it.
  double normal[3];
  this->RingSource->GetNormal(normal);
  double viewDirection[3] = {0, 0, -1};
  if (this->Renderer) {
    this->Renderer->GetActiveCamera()->GetDirectionOfProjection(viewDirection);
  }
  // Seen from the side the normal points to, a positive angle turns counter-clockwise.
  this->Measure = (vtkMath::Dot(normal, viewDirection) <= 0 ? a : -a) * kDegreesPerRadian;

  // Just the direction from the centre to p1 is used. Turned and scaled to the radius, it puts the
  // sphere at ring distance even when the pointer strays from the ring.
  double grab[3] = {p1[0] - center[0], p1[1] - center[1], p1[2] - center[2]};
  vtkMath::Normalize(grab);
  vtkNew<vtkTransform> turn;
  turn->RotateWXYZ(this->Measure, normal);
  double d[3];
  turn->TransformVector(grab, d);
  const double radius = this->RingSource->GetRadius();
  double position[3];
  for (int i = 0; i < 3; ++i) {
    d[i] *= radius;
    position[i] = center[i] + d[i];
  }
  this->SetWorldPosition(position);

  // This tangent is opposite in sign to the one in SetRotationCircle, which makes no visible
  // difference on a double-headed arrow.
  double tangent[3];
  vtkMath::Cross(d, normal, tangent);
  this->PlaceArrow(position, tangent, 4.0);
  this->ShowLabelAt(position);
}

void vtkZeRotationRepresentation::GetFocus(double focus[3]) {
  this->SphereSource->GetCenter(focus);
}

// The sphere source's centre is the position that GetFocus and GetBounds read, so it is set first
// and the base class is then given the same value.
void vtkZeRotationRepresentation::SetWorldPosition(double position[3]) {
  this->SphereSource->SetCenter(position);
  this->vtkHandleRepresentation::SetWorldPosition(this->SphereSource->GetCenter());
}

void vtkZeRotationRepresentation::UpdateGeometry() { this->SphereSource->Update(); }

void vtkZeRotationRepresentation::ApplyProperty(vtkProperty* property) {
  this->SphereActor->SetProperty(property);
  this->ArrowActor->SetProperty(property);
  this->RingActor->SetProperty(property);
}

// Covers the sphere but not the ring or the arrow. With PlaceFactor 1, a centre at x = 10 and
// radius 1.5 give 8.5 to 11.5.
double* vtkZeRotationRepresentation::GetBounds() {
  double center[3];
  this->SphereSource->GetCenter(center);
  const double radius = this->SphereSource->GetRadius();
  for (int i = 0; i < 3; ++i) {
    this->Bounds[2 * i] = this->PlaceFactor * (center[i] - radius);
    this->Bounds[2 * i + 1] = this->PlaceFactor * (center[i] + radius);
  }
  return this->Bounds;
}

void vtkZeRotationRepresentation::GetActors(vtkPropCollection* props) {
  this->SphereActor->GetActors(props);
}

void vtkZeRotationRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  this->SphereActor->ReleaseGraphicsResources(window);
  this->ArrowActor->ReleaseGraphicsResources(window);
  this->RingActor->ReleaseGraphicsResources(window);
  this->LabelActor->ReleaseGraphicsResources(window);
}

// The parts are drawn by hand, so ring and label visibility must be tested here; an actor's own
// render call does not check it. The returned value is the sphere's alone.
int vtkZeRotationRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  this->ArrowActor->RenderOpaqueGeometry(viewport);
  if (this->RingActor->GetVisibility()) {
    this->RingActor->RenderOpaqueGeometry(viewport);
  }
  if (this->LabelActor->GetVisibility()) {
    this->LabelActor->RenderOverlay(viewport);
  }
  return this->SphereActor->RenderOpaqueGeometry(viewport);
}

// Handing the same actors to both passes does not draw them twice, as a vtkActor draws in the pass
// that matches its opacity.
int vtkZeRotationRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  this->ArrowActor->RenderTranslucentPolygonalGeometry(viewport);
  if (this->RingActor->GetVisibility()) {
    this->RingActor->RenderTranslucentPolygonalGeometry(viewport);
  }
  if (this->LabelActor->GetVisibility()) {
    this->LabelActor->RenderOverlay(viewport);
  }
  return this->SphereActor->RenderTranslucentPolygonalGeometry(viewport);
}

void vtkZeRotationRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Sphere: " << this->SphereSource.Get() << "\n";
  this->SphereSource->PrintSelf(os, indent.GetNextIndent());
}
