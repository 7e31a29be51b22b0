/*
 * Draws a handle from supplied polygons and turns pointer drags into a shift or a turn of its
 * actor. A press goes through StartWidgetInteraction, which picks the actor, keeps the picked
 * point for its depth and saves the starting centre; WidgetInteraction then works in steps from
 * LastEventPosition to the new event. The drag moves the actor and not the polygons in Handle, so
 * the owner supplies moved geometry through SetHandle and then calls ResetActor to drop the
 * actor's motion. The render methods call BuildRepresentation where needed, which keeps the label
 * at HandleCenter as the camera or window changes.
 */
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkFocalPlanePointPlacer.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPickingManager.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkWindow.h>

#include <cmath>

#include "widgets/HandleDragPoints.h"

vtkStandardNewMacro(vtkZePolygonalHandleRepresentation3D);

namespace {
// The turn wraps at pi and 2 pi rounded to single precision, as the stored angles always did.
constexpr double kHalfTurn = 3.1415927410125732;
constexpr double kFullTurn = 6.2831854820251465;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Closer to the centre than this (display pixels) a pointer gives no direction to turn by.
constexpr double kMinTurnRadiusPixels = 3.0;

// Middle of the bounding box, not the mean of the points, so a side with denser points does not
// pull it over: x from 10 to 30 gives 20 however the points are spread.
void CenterOfBounds(vtkPolyData* data, double center[3]) {
  double bounds[6];
  data->GetBounds(bounds);
  for (int i = 0; i < 3; ++i) center[i] = 0.5 * (bounds[2 * i] + bounds[2 * i + 1]);
}
}  // namespace

vtkZePolygonalHandleRepresentation3D::vtkZePolygonalHandleRepresentation3D() {
  this->InteractionState = Outside;
  this->PlaceFactor = 1.0;

  this->Handle = vtkSmartPointer<vtkPolyData>::New();
  this->Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  // Scalars that come with the geometry would otherwise take the place of the property's colour,
  // and Highlight would not show.
  this->Mapper->ScalarVisibilityOff();
  this->Mapper->SetInputData(this->Handle);

  this->Property = vtkSmartPointer<vtkProperty>::New();
  this->Property->SetLineWidth(0.5);
  this->SelectedProperty = vtkSmartPointer<vtkProperty>::New();
  this->SelectedProperty->SetAmbient(1.0);
  this->SelectedProperty->SetAmbientColor(0.0, 1.0, 0.0);
  this->SelectedProperty->SetLineWidth(2.0);

  this->Actor = vtkSmartPointer<vtkActor>::New();
  this->Actor->SetMapper(this->Mapper);
  this->Actor->SetProperty(this->Property);

  this->HandlePicker = vtkSmartPointer<vtkCellPicker>::New();
  // Limits picking to the actor in the list, so that other props in the renderer, such as an image
  // slice, cannot take the pick.
  this->HandlePicker->PickFromListOn();
  this->HandlePicker->AddPickList(this->Actor);
  this->HandlePicker->SetTolerance(0.01);

  this->LabelTextActor = vtkSmartPointer<vtkTextActor>::New();
  this->LabelTextActor->SetInput("");
  this->LabelTextActor->GetTextProperty()->SetFontSize(18);
  // Copies the colour's values once; later changes to the property do not reach the label.
  this->LabelTextActor->GetTextProperty()->SetColor(this->Property->GetColor());

  // Free drags go through a placer on the plane of the handle, parallel to the focal plane.
  vtkNew<vtkFocalPlanePointPlacer> placer;
  this->SetPointPlacer(placer);
}

vtkZePolygonalHandleRepresentation3D::~vtkZePolygonalHandleRepresentation3D() = default;

// The deep copy goes into the same Handle object that the mapper already reads, so the new
// geometry is drawn without reconnecting anything, and the caller may go on changing its own data.
// A null geometry reports an error and leaves the handle as it was.
void vtkZePolygonalHandleRepresentation3D::SetHandle(vtkPolyData* geometry) {
  if (!geometry) {
    vtkErrorMacro(<< "SetHandle: no geometry given");
    return;
  }
  this->Handle->DeepCopy(geometry);
  this->Handle->Modified();
  if (!this->FirstHandle) return;  // later geometry keeps centre, origin and pose
  CenterOfBounds(this->Handle, this->HandleCenter);
  this->Mapper->SetInputData(this->Handle);
  // RotateZ turns the actor about its origin, so this makes the turn go round the handle's centre
  // and not round the world's origin.
  this->Actor->SetOrigin(this->HandleCenter);
  this->FirstHandle = false;
}

vtkPolyData* vtkZePolygonalHandleRepresentation3D::GetHandle() { return this->Handle; }

// Call it after SetHandle has received the moved geometry: the centre is taken from Handle as it
// stands now, and in the other order HandleCenter would keep the place before the move. The fresh
// actor wears the normal property, so a highlight ends here. An owner that kept a pointer to the
// old Actor has to fetch the new one.
void vtkZePolygonalHandleRepresentation3D::ResetActor() {
  this->Actor = vtkSmartPointer<vtkActor>::New();
  this->Actor->SetMapper(this->Mapper);
  this->Actor->SetProperty(this->Property);
  // The pick list still names the old actor; without this renewal the handle could be drawn but no
  // longer picked.
  this->HandlePicker->InitializePickList();
  this->HandlePicker->AddPickList(this->Actor);
  CenterOfBounds(this->Handle, this->HandleCenter);
  this->ReferenceAngle = NoReferenceAngle;
  this->RotationAngle = 0;
  this->Modified();
}

// Only stores the property; the actor takes it up at the next Highlight(0), ResetActor or
// ShallowCopy.
void vtkZePolygonalHandleRepresentation3D::SetProperty(vtkProperty* property) {
  this->Property = property;
  this->Modified();
}

void vtkZePolygonalHandleRepresentation3D::SetSelectedProperty(vtkProperty* property) {
  this->SelectedProperty = property;
  this->Modified();
}

vtkProperty* vtkZePolygonalHandleRepresentation3D::GetProperty() { return this->Property; }

vtkProperty* vtkZePolygonalHandleRepresentation3D::GetSelectedProperty() {
  return this->SelectedProperty;
}

vtkTextActor* vtkZePolygonalHandleRepresentation3D::GetLabelTextActor() const {
  return this->LabelTextActor;
}

void vtkZePolygonalHandleRepresentation3D::SetLabelText(const char* text) {
  this->LabelTextActor->SetInput(text ? text : "");
}

void vtkZePolygonalHandleRepresentation3D::SetPickTolerance(double tolerance) {
  this->HandlePicker->SetTolerance(tolerance);
}

// Finds the grid from the viewport's share of the window and subtracts the pixels of the cells to
// the left and below. In a 1000 by 800 window split two by two, the upper right viewport (0.5,
// 0.5, 1, 1) is column 1, row 1 with size 500 by 400, so display (700, 500) becomes (200, 100).
// Without a renderer or with a null argument viewportPos stays untouched.
void vtkZePolygonalHandleRepresentation3D::DisplayToViewportLocal(const double* displayPos,
                                                                  double* viewportPos) {
  if (!displayPos || !viewportPos || !this->Renderer) return;
  const double* vp = this->Renderer->GetViewport();
  const int* size = this->Renderer->GetSize();
  // Adding 0.5 rounds to the nearest count, so a width stored as 0.3333 still gives 3 columns, as
  // does 0.334, where plain truncation would give 2.
  const int columns = static_cast<int>(1.0 / (vp[2] - vp[0]) + 0.5);
  const int rows = static_cast<int>(1.0 / (vp[3] - vp[1]) + 0.5);
  if (columns == 1 && rows == 1) {
    viewportPos[0] = displayPos[0];
    viewportPos[1] = displayPos[1];
    return;
  }
  // The grid cell whose span holds the viewport's centre.
  auto cellOf = [](double centre, int count) {
    for (int i = 0; i < count; ++i) {
      if (static_cast<double>(i) / count < centre && centre < static_cast<double>(i + 1) / count)
        return i;
    }
    return count;
  };
  const int column = cellOf(0.5 * (vp[0] + vp[2]), columns);
  const int row = cellOf(0.5 * (vp[1] + vp[3]), rows);
  viewportPos[0] = displayPos[0] - column * size[0];
  viewportPos[1] = displayPos[1] - row * size[1];
}

// Changes the stored world position only; HandleCenter and the actor stay, and a free drag moves
// those itself. A point the placer rejects changes nothing.
void vtkZePolygonalHandleRepresentation3D::SetWorldPosition(double p[3]) {
  if (this->Renderer && this->PointPlacer && !this->PointPlacer->ValidateWorldPosition(p)) {
    return;
  }
  this->WorldPosition->SetValue(p[0] - this->Offset[0], p[1] - this->Offset[1],
                                p[2] - this->Offset[2]);
  this->WorldPositionTime.Modified();
}

void vtkZePolygonalHandleRepresentation3D::SetDisplayPosition(double p[3]) {
  if (this->Renderer && this->PointPlacer) {
    double world[3], orientation[9];
    // Both tests must pass, or the handle keeps its old display and world position.
    if (this->PointPlacer->ValidateDisplayPosition(this->Renderer, p) &&
        this->PointPlacer->ComputeWorldPosition(this->Renderer, p, world, orientation)) {
      this->DisplayPosition->SetValue(p);
      this->WorldPosition->SetValue(world);
      this->DisplayPositionTime.Modified();
      this->SetWorldPosition(world);
    }
  } else {
    // Without a renderer or placer no world point can be worked out, so only the display position
    // is kept.
    this->DisplayPosition->SetValue(p);
    this->DisplayPositionTime.Modified();
  }
}

void vtkZePolygonalHandleRepresentation3D::SetRenderer(vtkRenderer* ren) {
  this->DisplayPosition->SetViewport(ren);
  this->WorldPosition->SetViewport(ren);
  // Must run while Renderer still names the old one, because the picking manager is reached
  // through the renderer's window and interactor.
  if (ren != this->Renderer) this->UnRegisterPickers();
  // Stored before the base sees it, so a new renderer does not mark the handle modified.
  this->Renderer = ren;
  if (ren) this->RegisterPickers();
  this->Superclass::SetRenderer(ren);
}

void vtkZePolygonalHandleRepresentation3D::RegisterPickers() {
  // There is no manager until the renderer has a window with an interactor; nothing is registered
  // then.
  if (vtkPickingManager* manager = this->GetPickingManager()) {
    manager->AddPicker(this->HandlePicker, this);
  }
}

// Does its work only when the handle, the window or the camera changed after the last build, so it
// is cheap to call several times in a frame.
void vtkZePolygonalHandleRepresentation3D::BuildRepresentation() {
  const bool windowChanged = this->Renderer && this->Renderer->GetVTKWindow() &&
                             this->Renderer->GetVTKWindow()->GetMTime() > this->BuildTime;
  // A camera moved alone (a pan, the restore button) moves where the centre shows.
  vtkCamera* camera = this->Renderer ? this->Renderer->GetActiveCamera() : nullptr;
  const bool cameraMoved = camera && camera->GetMTime() > this->BuildTime;
  if (this->GetMTime() <= this->BuildTime && !windowChanged && !cameraMoved) return;
  if (this->LabelVisibility && this->Renderer) {
    // The label sits where the handle's centre shows, in this viewport's own pixels.
    this->WorldPosition->SetCoordinateSystemToWorld();
    // WorldPosition serves as the converter here, so a rebuild with the label on also sets the
    // stored world position to HandleCenter. A world position reached by a constrained drag, which
    // leaves HandleCenter alone, therefore lasts only until such a rebuild.
    this->WorldPosition->SetValue(this->HandleCenter);
    const int* display = this->WorldPosition->GetComputedDisplayValue(this->Renderer);
    const double displayPos[2] = {static_cast<double>(display[0]), static_cast<double>(display[1])};
    double local[2];
    // The text actor is placed relative to its own viewport, while the computed display value
    // counts from the window's corner. With several viewports the label would otherwise be shifted
    // by whole cells.
    this->DisplayToViewportLocal(displayPos, local);
    this->LabelTextActor->SetPosition(local);
  }
  this->BuildTime.Modified();
}

int vtkZePolygonalHandleRepresentation3D::ComputeInteractionState(int X, int Y, int) {
  this->VisibilityOn();  // only a visible actor can be picked
  if (this->GetAssemblyPath(X, Y, 0.0, this->HandlePicker)) {
    this->InteractionState = Nearby;
  } else {
    this->InteractionState = Outside;
    // With ActiveRepresentation set, the handle shows only while the pointer is on it, so a miss
    // undoes the VisibilityOn above.
    if (this->ActiveRepresentation) this->VisibilityOff();
  }
  return this->InteractionState;
}

void vtkZePolygonalHandleRepresentation3D::StartWidgetInteraction(double eventPos[2]) {
  this->StartEventPosition[0] = eventPos[0];
  this->StartEventPosition[1] = eventPos[1];
  this->StartEventPosition[2] = 0.0;
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];

  // Each press chooses its axis anew; DetermineConstraintAxis would otherwise keep the one from
  // the last drag.
  this->ConstraintAxis = -1;
  if (this->GetAssemblyPath(eventPos[0], eventPos[1], 0.0, this->HandlePicker)) {
    this->InteractionState = Nearby;
    // The depth of this point is the depth at which the drag's pointer positions are turned into
    // world points. A press that misses keeps the earlier point.
    this->HandlePicker->GetPickPosition(this->LastPickPosition);
  } else {
    this->InteractionState = Outside;
  }
  this->WaitCount = 0;
  for (int i = 0; i < 3; ++i) this->StartHandleCenter[i] = this->HandleCenter[i];
}

// Compares the whole way from the press, not the last step, and keeps an axis once it is chosen,
// so a drag cannot jump between axes. Changes of (2, 5, 1) give axis 1, and (3, 1, 3) gives axis
// 2. Without a constraint the answer is -1, which the caller reads as a free drag.
int vtkZePolygonalHandleRepresentation3D::DetermineConstraintAxis(int constraint,
                                                                  const double* pick,
                                                                  const double* startPick) {
  if (!this->Constrained) return -1;
  if (constraint >= 0 && constraint < 3) return constraint;
  this->WaitingForMotion = 0;
  const double d[3] = {std::fabs(pick[0] - startPick[0]), std::fabs(pick[1] - startPick[1]),
                       std::fabs(pick[2] - startPick[2])};
  // The largest change wins; a tie goes to the later axis.
  return d[0] > d[1] ? (d[0] > d[2] ? 0 : 2) : (d[1] > d[2] ? 1 : 2);
}

void vtkZePolygonalHandleRepresentation3D::UpdateRotationAngle(const double* p1, const double* p2) {
  const double* c = this->HandleCenter;
  const double to = std::atan2(p2[1] - c[1], p2[0] - c[0]);
  // Only whether ReferenceAngle is set matters to the turn; its value does not enter the sums
  // below.
  if (!(this->ReferenceAngle < NoReferenceAngle)) {
    this->ReferenceAngle = to;  // the first step only arms the rotation
    this->DeltaAngle = 0;
    return;
  }
  double step = to - std::atan2(p1[1] - c[1], p1[0] - c[0]);
  // atan2 jumps by a full turn at the negative x side, so a small move across it looks huge: from
  // 170 to -170 degrees the plain difference is -340, which becomes a step of 20.
  if (std::fabs(step) > kHalfTurn) step += step > 0 ? -kFullTurn : kFullTurn;
  this->DeltaAngle = step * kDegreesPerRadian;
  this->RotationAngle += this->DeltaAngle;
  // Keeps the total within half a turn either way: 175 plus a step of 20 gives 195, stored as
  // -165. DeltaAngle keeps the 20, so owners that add up steps see no jump.
  if (std::fabs(this->RotationAngle) > 180.0) {
    this->RotationAngle += this->RotationAngle > 0 ? -360.0 : 360.0;
  }
}

void vtkZePolygonalHandleRepresentation3D::WidgetInteraction(double eventPos[2]) {
  if (!this->Renderer) {
    vtkErrorMacro(<< "WidgetInteraction: no renderer has been set");
    return;
  }
  double previous[4], current[4];
  const double z = zewidgets::DragPointsAtPickDepth(
      this->Renderer, this->LastPickPosition, this->LastEventPosition, eventPos, previous, current);

  if (this->InteractionState == Scaling) {
    // A turn usually starts with a press on the disc's middle: a step from or to a point
    // there has no angle and would turn the handle by an arbitrary amount.
    double centre[4];
    // The centre is taken to display pixels because the event positions and the minimum radius are
    // in pixels.
    vtkInteractorObserver::ComputeWorldToDisplay(this->Renderer, this->HandleCenter[0],
                                                 this->HandleCenter[1], this->HandleCenter[2],
                                                 centre);
    const auto nearCentre = [&centre](const double* p) {
      return std::hypot(p[0] - centre[0], p[1] - centre[1]) < kMinTurnRadiusPixels;
    };
    const bool armed = this->ReferenceAngle < NoReferenceAngle;  // arming needs p2 only
    // Once armed, a step needs both ends away from the centre: going from 2 to 10 pixels turns
    // nothing, and the next step from 10 to 12 does. Before arming, the same move from 2 to 10 is
    // enough to arm, since the starting point is not used.
    if (nearCentre(eventPos) || (armed && nearCentre(this->LastEventPosition))) {
      this->DeltaAngle = 0;
    } else {
      this->UpdateRotationAngle(previous, current);
      // RotateZ adds to the orientation the actor already has, so it gets the step and not the
      // total. After steps of 10 and 5 degrees, passing RotationAngle would give 10 plus 15
      // instead of 15.
      this->Actor->RotateZ(this->DeltaAngle);
    }
  } else if (this->InteractionState == Selecting || this->InteractionState == Translating) {
    ++this->WaitCount;
    // A constrained drag ignores its first three events, so the axis is chosen at the fourth, when
    // the pointer has had time to show a direction. The skipped steps are not made up, because
    // LastEventPosition still advances.
    if (this->WaitCount > 3 || !this->Constrained) {
      double start[4];
      vtkInteractorObserver::ComputeDisplayToWorld(this->Renderer, this->StartEventPosition[0],
                                                   this->StartEventPosition[1], z, start);
      this->ConstraintAxis = this->DetermineConstraintAxis(this->ConstraintAxis, current, start);
      double motion[3] = {current[0] - previous[0], current[1] - previous[1],
                          current[2] - previous[2]};
      double position[3];
      this->GetWorldPosition(position);

      if (this->ConstraintAxis >= 0 || this->Constrained || !this->PointPlacer) {
        // Only the world position follows; the owner moves its data from it.
        if (this->ConstraintAxis >= 0) {
          for (int i = 0; i < 3; ++i) {
            if (i != this->ConstraintAxis) motion[i] = 0.0;
          }
        }
        double moved[3] = {position[0] + motion[0], position[1] + motion[1],
                           position[2] + motion[2]};
        this->SetWorldPosition(moved);
      } else {
        // The centre and the actor take the same step, so HandleCenter stays true to what is
        // drawn. This happens before the placer is asked: if it finds no position, only the world
        // position stays behind.
        for (int i = 0; i < 3; ++i) this->HandleCenter[i] += motion[i];
        this->Actor->AddPosition(motion);
        if (auto* focalPlacer = vtkFocalPlanePointPlacer::SafeDownCast(this->PointPlacer)) {
          double focalPoint[3], projection[3];
          vtkCamera* camera = this->Renderer->GetActiveCamera();
          camera->GetFocalPoint(focalPoint);
          camera->GetDirectionOfProjection(projection);
          const double fromFocus[3] = {position[0] - focalPoint[0], position[1] - focalPoint[1],
                                       position[2] - focalPoint[2]};
          // Signed distance from the focal plane, positive away from the camera. With the focal
          // point at (0, 0, 0), a view direction of (0, 0, -1) and the handle at (5, 5, -20) it is
          // 20. Without it the placer would work on the focal plane itself and the handle's world
          // position would lose its depth.
          focalPlacer->SetOffset(vtkMath::Dot(fromFocus, projection));
        }
        // The placer takes a display position, so the moved point is projected first; the fourth
        // value must be 1 for the renderer to read the others as a plain point.
        double target[4] = {position[0] + motion[0], position[1] + motion[1],
                            position[2] + motion[2], 1.0};
        double requested[3];
        this->Renderer->SetWorldPoint(target);
        this->Renderer->WorldToDisplay();
        this->Renderer->GetDisplayPoint(requested);
        double placed[3], orientation[9];
        if (this->PointPlacer->ComputeWorldPosition(this->Renderer, requested, placed,
                                                    orientation)) {
          this->SetWorldPosition(placed);
        }
      }
    }
    this->LabelTextActor->SetPosition(eventPos[0], eventPos[1]);
  }

  // Advanced in all states, even when nothing moved, so the next step covers only the motion since
  // this event.
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];
  // Lets the next BuildRepresentation run, which puts a visible label back at the handle's centre.
  this->Modified();
}

// Only swaps the actor's property and does not render; the change shows at the next render.
void vtkZePolygonalHandleRepresentation3D::Highlight(int highlight) {
  this->Actor->SetProperty(highlight ? this->SelectedProperty : this->Property);
}

// The two handles then share the same property objects, so recolouring one through its property
// recolours the other. Setting the actor's property here also ends a highlight on this handle. The
// geometry, centre and angles are not taken over.
void vtkZePolygonalHandleRepresentation3D::ShallowCopy(vtkProp* prop) {
  if (auto* other = vtkZePolygonalHandleRepresentation3D::SafeDownCast(prop)) {
    this->SetProperty(other->GetProperty());
    this->SetSelectedProperty(other->GetSelectedProperty());
    this->Actor->SetProperty(this->Property);
  }
  this->Superclass::ShallowCopy(prop);
}

void vtkZePolygonalHandleRepresentation3D::GetActors(vtkPropCollection* collection) {
  this->Actor->GetActors(collection);
  this->LabelTextActor->GetActors(collection);
}

void vtkZePolygonalHandleRepresentation3D::ReleaseGraphicsResources(vtkWindow* window) {
  this->Actor->ReleaseGraphicsResources(window);
  this->LabelTextActor->ReleaseGraphicsResources(window);
}

int vtkZePolygonalHandleRepresentation3D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  // The count tells the renderer how many props drew something in this pass; a hidden actor adds
  // nothing.
  int count = this->Actor->GetVisibility() ? this->Actor->RenderOpaqueGeometry(viewport) : 0;
  if (this->LabelVisibility) count += this->LabelTextActor->RenderOpaqueGeometry(viewport);
  return count;
}

int vtkZePolygonalHandleRepresentation3D::RenderTranslucentPolygonalGeometry(
    vtkViewport* viewport) {
  // Needs no build of its own, since the renderer first asks HasTranslucentPolygonalGeometry,
  // which does one.
  int count = this->Actor->RenderTranslucentPolygonalGeometry(viewport);
  if (this->LabelVisibility) {
    count += this->LabelTextActor->RenderTranslucentPolygonalGeometry(viewport);
  }
  return count;
}

int vtkZePolygonalHandleRepresentation3D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (this->LabelTextActor->GetVisibility()) this->LabelTextActor->RenderOverlay(viewport);
  return this->Actor->GetVisibility() ? this->Actor->RenderOverlay(viewport) : 0;
}

vtkTypeBool vtkZePolygonalHandleRepresentation3D::HasTranslucentPolygonalGeometry() {
  this->BuildRepresentation();
  vtkTypeBool result = this->Actor->HasTranslucentPolygonalGeometry();
  // A non-zero answer from either the actor or a visible label is enough for the renderer to run
  // the translucent pass.
  if (this->LabelVisibility) result |= this->LabelTextActor->HasTranslucentPolygonalGeometry();
  return result;
}

// World bounds of the actor with its current shift and turn, which VTK uses when it resets the
// camera or the clipping range. The label does not count, as its size is in pixels.
double* vtkZePolygonalHandleRepresentation3D::GetBounds() {
  return this->Actor ? this->Actor->GetBounds() : nullptr;
}

void vtkZePolygonalHandleRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  if (this->Property) {
    os << indent << "Property: " << this->Property.Get() << "\n";
  } else {
    os << indent << "Property: (none)\n";
  }
  if (this->SelectedProperty) {
    os << indent << "Selected Property: " << this->SelectedProperty.Get() << "\n";
  } else {
    os << indent << "Selected Property: (none)\n";
  }
  os << indent << "LabelVisibility: " << this->LabelVisibility << "\n";
  os << indent << "Actor: " << this->Actor.Get() << "\n";
  this->Actor->PrintSelf(os, indent.GetNextIndent());
  os << indent << "Mapper: " << this->Mapper.Get() << "\n";
  this->Mapper->PrintSelf(os, indent.GetNextIndent());
  os << indent << "HandlePicker: " << this->HandlePicker.Get() << "\n";
  this->HandlePicker->PrintSelf(os, indent.GetNextIndent());
  os << indent << "LastPickPosition: (" << this->LastPickPosition[0] << ","
     << this->LastPickPosition[1] << ")\n";
  os << indent << "LastEventPosition: (" << this->LastEventPosition[0] << ","
     << this->LastEventPosition[1] << ")\n";
  os << indent << "Offset: (" << this->Offset[0] << "," << this->Offset[1] << ")\n";
}
