/*
 * Keeps six labelled spheres and lets the owner place, pick, drag and draw them through one index,
 * CurrentHandle. Picking sets InteractionState, and dragging moves a handle only in state 4.
 * Position changes go through SetWorldPosition, which keeps the sphere, its label and the base
 * class position together. Rendering first calls BuildRepresentation, which refreshes the current
 * handle only, and then draws from all six.
 */
#include "widgets/vtkZeAlignHandleRepresentation.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkFollower.h>
#include <vtkObjectFactory.h>
#include <vtkPickingManager.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkVectorText.h>

#include <cmath>
#include <string>

vtkStandardNewMacro(vtkZeAlignHandleRepresentation);

vtkZeAlignHandleRepresentation::vtkZeAlignHandleRepresentation() {
  this->PlaceFactor = 1.0;
  this->InteractionState = 0;
  // One colour for each pair, chosen by i / 2: handles 0 and 1 take row 0, handles 4 and 5 take
  // row 2.
  static constexpr double kPairColours[3][3] = {{1, 0.1, 0}, {0, 0.6, 1}, {1, 1, 0.1}};
  for (int i = 0; i < kHandleCount; ++i) {
    Handle& h = this->Handles[i];
    h.Property->SetColor(kPairColours[i / 2][0], kPairColours[i / 2][1], kPairColours[i / 2][2]);
    h.SphereSource->SetThetaResolution(16);
    h.SphereSource->SetPhiResolution(8);
    h.SphereMapper->SetInputConnection(h.SphereSource->GetOutputPort());
    h.Sphere->SetMapper(h.SphereMapper);
    h.Sphere->SetProperty(h.Property);
    h.Sphere->VisibilityOff();
    h.LabelText->SetText("0");
    h.LabelMapper->SetInputConnection(h.LabelText->GetOutputPort());
    h.Label->SetMapper(h.LabelMapper);
    h.Label->SetProperty(h.Property);
    h.Label->SetScale(3, 3, 3);
    h.Label->VisibilityOff();
    // Each picker tests its own sphere alone, so a model surface in front of the handle cannot be
    // hit in its place.
    h.Picker->PickFromListOn();
    h.Picker->AddPickList(h.Sphere);
    h.Picker->SetTolerance(0.01);
  }
  this->SelectedProperty = vtkSmartPointer<vtkProperty>::New();
  this->SelectedProperty->SetColor(0, 1, 0);
}

vtkZeAlignHandleRepresentation::~vtkZeAlignHandleRepresentation() = default;

void vtkZeAlignHandleRepresentation::RegisterPickers() {
  if (vtkPickingManager* manager = this->GetPickingManager()) {
    for (Handle& h : this->Handles) manager->AddPicker(h.Picker, this);
  }
}

// Compares pointers, not colours: editing the property already in use does not pass through here.
void vtkZeAlignHandleRepresentation::SetSelectedProperty(vtkProperty* property) {
  if (this->SelectedProperty != property) {
    this->SelectedProperty = property;
    this->Modified();
  }
}

bool vtkZeAlignHandleRepresentation::SetCurrentHandle(int index) {
  if (index < 0 || index >= kHandleCount) {
    return false;
  }
  this->CurrentHandle = index;
  return true;
}

bool vtkZeAlignHandleRepresentation::IsHandlePlaced(int index) const {
  return index >= 0 && index < kHandleCount && this->Handles[index].Placed;
}

vtkActor* vtkZeAlignHandleRepresentation::GetHandleActor(int index) const {
  return index >= 0 && index < kHandleCount ? this->Handles[index].Sphere.Get() : nullptr;
}

vtkFollower* vtkZeAlignHandleRepresentation::GetLabelActor(int index) const {
  return index >= 0 && index < kHandleCount ? this->Handles[index].Label.Get() : nullptr;
}

vtkSphereSource* vtkZeAlignHandleRepresentation::GetSphereSource(int index) const {
  return index >= 0 && index < kHandleCount ? this->Handles[index].SphereSource.Get() : nullptr;
}

// Works once for each handle, because Placed is never cleared here; later moves go through
// SetWorldPosition. The point is copied since that method takes a non-const array.
int vtkZeAlignHandleRepresentation::PlaceHandle(const double point[3]) {
  if (!this->HasCurrent() || this->Handles[this->CurrentHandle].Placed) {
    return 0;
  }
  Handle& h = this->Handles[this->CurrentHandle];
  h.Sphere->VisibilityOn();
  double p[3] = {point[0], point[1], point[2]};
  this->SetWorldPosition(p);
  this->SetSphereRadius(1.0);
  h.Label->VisibilityOn();
  h.Placed = true;
  return 0;
}

void vtkZeAlignHandleRepresentation::SetSphereRadius(double radius) {
  if (!this->HasCurrent()) {
    return;
  }
  vtkSphereSource* sphere = this->Handles[this->CurrentHandle].SphereSource;
  // An unchanged radius must not mark the representation modified, or the next render would
  // rebuild it for nothing.
  if (sphere->GetRadius() != radius) {
    sphere->SetRadius(radius);
    this->Modified();
  }
}

// The one place where a handle moves. Sphere centre, label and base position are written together;
// changing just one would leave the label or the base's coordinates behind the sphere.
void vtkZeAlignHandleRepresentation::SetWorldPosition(double position[3]) {
  if (!this->HasCurrent()) {
    return;
  }
  Handle& h = this->Handles[this->CurrentHandle];
  h.SphereSource->SetCenter(position);
  h.Label->SetPosition(position);
  this->vtkHandleRepresentation::SetWorldPosition(h.SphereSource->GetCenter());
}

// The current sphere's centre is the position that counts. The returned pointer refers to the
// sphere source's own storage, so copy the values if they must outlast the next move.
double* vtkZeAlignHandleRepresentation::GetWorldPosition() {
  if (!this->HasCurrent()) {
    return this->vtkHandleRepresentation::GetWorldPosition();
  }
  return this->Handles[this->CurrentHandle].SphereSource->GetCenter();
}

void vtkZeAlignHandleRepresentation::GetWorldPosition(double position[3]) {
  const double* p = this->GetWorldPosition();
  for (int i = 0; i < 3; ++i) position[i] = p[i];
}

void vtkZeAlignHandleRepresentation::SetDisplayPosition(double position[3]) {
  if (!this->HasCurrent()) {
    return;
  }
  // The base converts the display position and leaves the result in WorldPosition; the next call
  // carries it over to the sphere and the label.
  this->vtkHandleRepresentation::SetDisplayPosition(position);
  this->SetWorldPosition(this->WorldPosition->GetValue());
}

void vtkZeAlignHandleRepresentation::StartWidgetInteraction(double eventPos[2]) {
  if (!this->HasCurrent()) {
    return;
  }
  this->StartEventPosition[0] = eventPos[0];
  this->StartEventPosition[1] = eventPos[1];
  this->StartEventPosition[2] = 0.0;
  const bool hit = this->GetAssemblyPath(eventPos[0], eventPos[1], 0.,
                                         this->Handles[this->CurrentHandle].Picker) != nullptr;
  this->InteractionState = hit ? 4 : 0;
}

// In any state but 4 the point is ignored, yet the representation is still marked modified.
void vtkZeAlignHandleRepresentation::WidgetInteraction(double worldPoint[2]) {
  if (this->InteractionState == 4) {
    double p[3] = {worldPoint[0], worldPoint[1], worldPoint[2]};
    this->SetWorldPosition(p);
  }
  this->Modified();
}

// The order of the tests matters: the index must be valid before Handles is read, and an unplaced
// handle answers 3 without a pick, since its sphere is still hidden.
int vtkZeAlignHandleRepresentation::ComputeInteractionState(int X, int Y, int) {
  if (!this->HasCurrent()) {
    this->InteractionState = 2;
  } else if (!this->Handles[this->CurrentHandle].Placed) {
    this->InteractionState = 3;
  } else {
    this->VisibilityOn();  // a hidden prop cannot be picked
    if (this->GetAssemblyPath(X, Y, 0., this->Handles[this->CurrentHandle].Picker)) {
      this->InteractionState = 4;
    } else {
      this->InteractionState = 0;
      // Visibility here is that of the whole representation, so moving off the current handle
      // hides all six. The next call turns it on again before picking.
      if (this->ActiveRepresentation) {
        this->VisibilityOff();
      }
    }
  }
  return this->InteractionState;
}

// Swaps the sphere's property instead of recolouring it, so the pair's colour is still there to
// return to. The label keeps the pair's colour throughout.
void vtkZeAlignHandleRepresentation::Highlight(int highlight) {
  if (!this->HasCurrent()) {
    return;
  }
  Handle& h = this->Handles[this->CurrentHandle];
  h.Sphere->SetProperty(highlight ? this->SelectedProperty.Get() : h.Property.Get());
}

void vtkZeAlignHandleRepresentation::BuildRepresentation() {
  vtkWindow* window = this->Renderer ? this->Renderer->GetVTKWindow() : nullptr;
  // Rebuilds only if this object or its window changed since the last build. The window counts
  // because a resize changes the view without touching this object.
  if (this->GetMTime() <= this->BuildTime && !(window && window->GetMTime() > this->BuildTime)) {
    return;
  }
  // This Placed belongs to the representation as a whole and is separate from the Placed flag each
  // handle carries.
  if (!this->Placed) {
    this->ValidPick = 1;
    this->Placed = 1;
  }
  if (this->HasCurrent()) {
    Handle& h = this->Handles[this->CurrentHandle];
    h.SphereSource->Update();
    // Integer division gives both handles of a pair the same number: 2 / 2 + 1 and 3 / 2 + 1 are
    // both 2.
    h.LabelText->SetText(std::to_string(this->CurrentHandle / 2 + 1).c_str());
    if (this->Renderer) {
      // A follower turns to face the camera it is given, so the label stays readable from any
      // side.
      h.Label->SetCamera(this->Renderer->GetActiveCamera());
    }
    h.Label->SetPosition(this->GetWorldPosition());
  }
  // Stamped last, so that changes made during the build do not set off another one.
  this->BuildTime.Modified();
}

// Moves the current handle to the middle of the box and records the box and its diagonal. With
// PlaceFactor 1.0, a box from 0 to 2 on each axis puts the handle at (1, 1, 1) and gives
// InitialLength sqrt(12), about 3.46. Without a current handle the box is still recorded but
// nothing moves.
void vtkZeAlignHandleRepresentation::PlaceWidget(double bounds[6]) {
  double adjusted[6];
  double center[3];
  this->AdjustBounds(bounds, adjusted, center);
  this->SetWorldPosition(center);
  double diagonal = 0;
  for (int i = 0; i < 3; ++i) {
    this->InitialBounds[2 * i] = adjusted[2 * i];
    this->InitialBounds[2 * i + 1] = adjusted[2 * i + 1];
    diagonal += (adjusted[2 * i + 1] - adjusted[2 * i]) * (adjusted[2 * i + 1] - adjusted[2 * i]);
  }
  this->InitialLength = std::sqrt(diagonal);
}

// Null without a renderer too, since the cube needs its camera. With PlaceFactor 1.0, a focal
// point at x = 10 and radius 1 give 9 to 11 along x. The array is a member, overwritten by the
// next call.
double* vtkZeAlignHandleRepresentation::GetBounds() {
  if (!this->HasCurrent() || !this->Renderer) {
    return nullptr;
  }
  const double radius = this->Handles[this->CurrentHandle].SphereSource->GetRadius();
  double focal[3];
  this->Renderer->GetActiveCamera()->GetFocalPoint(focal);
  for (int i = 0; i < 3; ++i) {
    this->Bounds[2 * i] = this->PlaceFactor * (focal[i] - radius);
    this->Bounds[2 * i + 1] = this->PlaceFactor * (focal[i] + radius);
  }
  return this->Bounds;
}

void vtkZeAlignHandleRepresentation::GetActors(vtkPropCollection* props) {
  if (this->HasCurrent()) {
    this->Handles[this->CurrentHandle].Sphere->GetActors(props);
  }
}

void vtkZeAlignHandleRepresentation::ShallowCopy(vtkProp* prop) {
  if (auto* other = vtkZeAlignHandleRepresentation::SafeDownCast(prop)) {
    // A shallow copy shares the other object's property, so later colour edits show in both;
    // DeepCopy below copies the values into this object's own property.
    this->SetSelectedProperty(other->SelectedProperty);
  }
  this->Superclass::ShallowCopy(prop);
}

void vtkZeAlignHandleRepresentation::DeepCopy(vtkProp* prop) {
  if (auto* other = vtkZeAlignHandleRepresentation::SafeDownCast(prop)) {
    this->SelectedProperty->DeepCopy(other->SelectedProperty);
  }
  this->Superclass::DeepCopy(prop);
}

void vtkZeAlignHandleRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  // Covers all six, not just the current one, because every handle shown so far may hold resources
  // in this window.
  for (Handle& h : this->Handles) {
    h.Sphere->ReleaseGraphicsResources(window);
    h.Label->ReleaseGraphicsResources(window);
  }
}

int vtkZeAlignHandleRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  // Placed handles stay on screen after another becomes current. The sphere's visibility decides
  // for its label as well, as PlaceHandle turns both on.
  for (Handle& h : this->Handles) {
    if (h.Sphere->GetVisibility()) {
      h.Sphere->RenderOpaqueGeometry(viewport);
      h.Label->RenderOpaqueGeometry(viewport);
    }
  }
  return 0;
}

int vtkZeAlignHandleRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  for (Handle& h : this->Handles) {
    h.Sphere->RenderTranslucentPolygonalGeometry(viewport);
    h.Label->RenderTranslucentPolygonalGeometry(viewport);
  }
  return 0;
}

void vtkZeAlignHandleRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Property: " << static_cast<const void*>(this->Handles.data()) << "\n";
  if (this->SelectedProperty) {
    os << indent << "Selected Property: " << this->SelectedProperty.Get() << "\n";
  } else {
    os << indent << "Selected Property: (none)\n";
  }
  os << indent << "Sphere: " << static_cast<const void*>(this->Handles.data()) << "\n";
  for (const Handle& h : this->Handles) h.SphereSource->PrintSelf(os, indent.GetNextIndent());
}
