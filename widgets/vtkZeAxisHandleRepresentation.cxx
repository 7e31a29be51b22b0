/*
 * Turns a press and the moves after it into a change of the handle's pose, leaving the drawing to
 * derived classes. StartWidgetInteraction picks the hot spot and stores the grab point;
 * WidgetInteraction then feeds later pointer positions to MoveFocus or to the derived Manipulate,
 * so a press has to come before the moves. InteractionState links the steps: the picks write 0 or
 * 3, the caller may set 4, and WidgetInteraction chooses its branch by it. BuildRepresentation
 * calls UpdateGeometry once something has changed since the last build.
 */
#include "widgets/vtkZeAxisHandleRepresentation.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkAssemblyPath.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPickingManager.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

#include <cmath>
#include <cstdio>

#include "widgets/HandleDragPoints.h"

vtkZeAxisHandleRepresentation::vtkZeAxisHandleRepresentation() {
  this->PlaceFactor = 1.0;
  this->InteractionState = 0;

  this->Property = vtkSmartPointer<vtkProperty>::New();
  this->Property->SetColor(1, 0, 0);
  this->SelectedProperty = vtkSmartPointer<vtkProperty>::New();
  this->SelectedProperty->SetColor(0, 1, 0);
  this->SelectedProperty->SetLineWidth(1.0);

  this->LabelTextProperty->SetFontSize(16);
  this->LabelTextProperty->SetColor(1, 0, 0);
  this->LabelTextProperty->ShadowOff();
  this->LabelTextProperty->BoldOn();
  this->LabelTextProperty->SetFontFamilyToArial();
  this->LabelTextProperty->SetJustificationToLeft();
  this->LabelTextProperty->SetVerticalJustificationToBottom();
  this->LabelMapper->SetTextProperty(this->LabelTextProperty);
  this->LabelMapper->SetInput("foo");  // replaced at every press
  this->LabelActor->SetMapper(this->LabelMapper);
  this->LabelActor->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
  this->LabelActor->VisibilityOff();

  // Picks look at the pick list alone, so a derived class must add its hot-spot prop there, or
  // picks miss.
  this->Picker->PickFromListOn();
  this->Picker->SetTolerance(0.01);
}

vtkZeAxisHandleRepresentation::~vtkZeAxisHandleRepresentation() = default;

void vtkZeAxisHandleRepresentation::RegisterPickers() {
  if (vtkPickingManager* manager = this->GetPickingManager()) {
    manager->AddPicker(this->Picker, this);
  }
}

// Applied even when the pointer is unchanged, so a call also brings the normal colours back after
// a highlight. A null is stored but not given to the actors.
void vtkZeAxisHandleRepresentation::SetProperty(vtkProperty* property) {
  if (this->Property != property) {
    this->Property = property;
    this->Modified();
  }
  if (property) {
    this->ApplyProperty(property);
  }
}

void vtkZeAxisHandleRepresentation::SetSelectedProperty(vtkProperty* property) {
  if (this->SelectedProperty != property) {
    this->SelectedProperty = property;
    this->Modified();
  }
}

// A direction of (0, 0, 2) becomes x = (0, 0, 1); its first component is the smallest, so axis is
// (1, 0, 0), z = (0, 1, 0) and y = (1, 0, 0), a right-handed frame. The length of the direction
// drops out, so the size comes from scale alone.
bool vtkZeAxisHandleRepresentation::ComputeArrowMatrix(const double position[3],
                                                       const double direction[3], double scale,
                                                       vtkMatrix4x4* matrix) {
  double x[3] = {direction[0], direction[1], direction[2]};
  if (vtkMath::Normalize(x) == 0.0) {
    return false;  // no axis, no perpendicular
  }
  // Crossing with the unit axis along which x is shortest keeps z well away from zero.
  int smallest = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(x[i]) < std::fabs(x[smallest])) smallest = i;
  }
  double axis[3] = {0, 0, 0};
  axis[smallest] = 1;
  double z[3];
  vtkMath::Cross(x, axis, z);
  vtkMath::Normalize(z);
  double y[3];
  vtkMath::Cross(z, x, y);
  vtkMath::Normalize(y);

  matrix->Identity();
  for (int row = 0; row < 3; ++row) {
    matrix->SetElement(row, 0, scale * x[row]);
    matrix->SetElement(row, 1, scale * y[row]);
    matrix->SetElement(row, 2, scale * z[row]);
    matrix->SetElement(row, 3, position[row]);
  }
  return true;
}

void vtkZeAxisHandleRepresentation::PoseArrow(vtkActor* arrow, const double position[3],
                                              const double direction[3], double scale) {
  vtkNew<vtkMatrix4x4> matrix;
  if (ComputeArrowMatrix(position, direction, scale, matrix)) {
    arrow->SetUserMatrix(matrix);
  }
}

// The text is set before the renderer check, so without a renderer the value is still current and
// just the position stays old. A Measure of 12.34 shows as 12.3.
void vtkZeAxisHandleRepresentation::ShowLabelAt(const double world[3]) {
  char text[64];
  std::snprintf(text, sizeof(text), "%1.1f", this->Measure);
  this->LabelMapper->SetInput(text);
  if (!this->Renderer) {
    return;
  }
  double display[3];
  vtkInteractorObserver::ComputeWorldToDisplay(this->Renderer, world[0], world[1], world[2],
                                               display);
  this->LabelActor->SetPosition(display[0] + 7, display[1] + 7);
}

// A change of the window, such as a resize, forces a rebuild just as a change of the handle does.
// BuildTime is stamped last, so changes made by UpdateGeometry itself do not trigger another
// rebuild.
void vtkZeAxisHandleRepresentation::BuildRepresentation() {
  vtkWindow* window = this->Renderer ? this->Renderer->GetVTKWindow() : nullptr;
  if (this->GetMTime() > this->BuildTime || (window && window->GetMTime() > this->BuildTime)) {
    if (!this->Placed) {
      this->ValidPick = 1;
      this->Placed = 1;
    }
    this->UpdateGeometry();
    this->BuildTime.Modified();
  }
}

// PlaceFactor is 1 from the constructor, so the bounds count at full size unless it is changed.
// Bounds of 0..3, 0..4 and 0..12 put the handle at (1.5, 2, 6) and give InitialLength 13, the
// square root of 9 + 16 + 144.
void vtkZeAxisHandleRepresentation::PlaceWidget(double bounds[6]) {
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

int vtkZeAxisHandleRepresentation::ComputeInteractionState(int X, int Y, int) {
  this->VisibilityOn();  // a hidden prop cannot be picked
  if (this->GetAssemblyPath(X, Y, 0., this->Picker)) {
    this->InteractionState = 3;
  } else {
    this->InteractionState = 0;
    // Handles with ActiveRepresentation set show just while the pointer is over them; others stay
    // visible after a miss.
    if (this->ActiveRepresentation) {
      this->VisibilityOff();
    }
  }
  return this->InteractionState;
}

void vtkZeAxisHandleRepresentation::StartWidgetInteraction(double eventPos[2]) {
  this->StartEventPosition[0] = eventPos[0];
  this->StartEventPosition[1] = eventPos[1];
  this->StartEventPosition[2] = 0.0;
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];
  // Cleared before ShowLabelAt below, so the label starts at 0.0 and not at the previous drag's
  // value.
  this->Measure = 0;
  this->PreviousMeasure = 0;

  if (this->GetAssemblyPath(eventPos[0], eventPos[1], 0., this->Picker)) {
    this->InteractionState = 3;
    this->ConstraintAxis = this->DetermineConstraintAxis(-1, nullptr);
    this->Picker->GetPickPosition(this->LastPickPosition);
    for (int i = 0; i < 3; ++i) this->StartPickPosition[i] = this->LastPickPosition[i];
    double focus[3];
    this->GetFocus(focus);
    this->ShowLabelAt(focus);
  } else {
    this->InteractionState = 0;
    this->ConstraintAxis = -1;
  }
}

// Two ways of measuring meet here: MoveFocus gets the step since the previous event and adds it to
// the focus, while Manipulate gets the fixed grab point and the current point, so it sees the
// whole drag at every move.
void vtkZeAxisHandleRepresentation::WidgetInteraction(double eventPos[2]) {
  double prevPickPoint[4];
  double pickPoint[4];
  zewidgets::DragPointsAtPickDepth(this->Renderer, this->LastPickPosition, this->LastEventPosition,
                                   eventPos, prevPickPoint, pickPoint);

  const int state = this->InteractionState;
  if (state == 3 || state == 4) {
    // With Shift, the first four moves only show which way the user is heading.
    const bool skip = this->WaitingForMotion && this->WaitCount++ <= 3;
    // WaitCount is tested before it is raised: counting from 0, the values 0 to 3 skip, and the
    // fifth move finds 4 and goes on to choose an axis.
    if (!skip) {
      this->ConstraintAxis = this->DetermineConstraintAxis(this->ConstraintAxis, pickPoint);
      // State 4 ends up in Manipulate whatever TranslationMode says.
      if (state == 3 && !this->TranslationMode) {
        this->MoveFocus(prevPickPoint, pickPoint);
      } else {
        this->Manipulate(this->StartPickPosition, pickPoint);
      }
    }
  }

  // Stored after the drag points are computed: any earlier, the step would be zero; left out,
  // MoveFocus would add earlier steps again.
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];
  this->Modified();
}

// The order of the tests matters: with Constrained off the axis is dropped even in mid-drag, and
// otherwise an axis once found is kept until the next press.
int vtkZeAxisHandleRepresentation::DetermineConstraintAxis(int constraint, const double* x) {
  if (!this->Constrained) {
    return -1;
  }
  if (constraint >= 0 && constraint < 3) {
    return constraint;
  }
  if (!this->WaitingForMotion) {
    double p[3];
    this->Picker->GetPickPosition(p);
    const double hotSpot = this->HotSpotSize * this->InitialLength;
    if (vtkMath::Distance2BetweenPoints(p, this->StartEventPosition) > hotSpot * hotSpot) {
      this->WaitingForMotion = 0;
      return static_cast<int>(this->Picker->GetCellId());
    }
    this->WaitingForMotion = 1;
    this->WaitCount = 0;
    return -1;
  }
  if (x) {
    this->WaitingForMotion = 0;
    const double dx = std::fabs(x[0] - this->StartEventPosition[0]);
    const double dy = std::fabs(x[1] - this->StartEventPosition[1]);
    const double dz = std::fabs(x[2] - this->StartEventPosition[2]);
    if (dx > dy) return dx > dz ? 0 : 2;
    return dy > dz ? 1 : 2;
  }
  return -1;
}

void vtkZeAxisHandleRepresentation::MoveFocus(const double p1[3], const double p2[3]) {
  double focus[3];
  this->GetFocus(focus);
  // Only 0..2 name an axis; any other value (a cell id of the pick) moves freely.
  if (this->ConstraintAxis >= 0 && this->ConstraintAxis < 3) {
    // With axis 1, p1 = (1, 2, 3) and p2 = (4, 6, 9) shift the focus by (0, 4, 0); unconstrained,
    // the shift is (3, 4, 6).
    focus[this->ConstraintAxis] += p2[this->ConstraintAxis] - p1[this->ConstraintAxis];
  } else {
    for (int i = 0; i < 3; ++i) focus[i] += p2[i] - p1[i];
  }
  this->SetWorldPosition(focus);
}

void vtkZeAxisHandleRepresentation::Highlight(int highlight) {
  this->ApplyProperty(highlight ? this->SelectedProperty : this->Property);
  this->LabelActor->SetVisibility(highlight ? 1 : 0);
}

// The base call works out the world position; sending it through the virtual SetWorldPosition lets
// a derived override follow the move.
void vtkZeAxisHandleRepresentation::SetDisplayPosition(double position[3]) {
  this->vtkHandleRepresentation::SetDisplayPosition(position);
  this->SetWorldPosition(this->WorldPosition->GetValue());
}

// A source whose class is neither this object's class nor derived from it passes on the superclass
// part alone. On a match the two handles share the property objects, so a later colour change
// shows in both.
void vtkZeAxisHandleRepresentation::ShallowCopy(vtkProp* prop) {
  auto* other = vtkZeAxisHandleRepresentation::SafeDownCast(prop);
  if (other && other->IsA(this->GetClassName())) {
    this->SetTranslationMode(other->TranslationMode);
    this->SetProperty(other->Property);
    this->SetSelectedProperty(other->SelectedProperty);
    this->SetHotSpotSize(other->HotSpotSize);
  }
  this->Superclass::ShallowCopy(prop);
}

// The colours are copied into the existing property objects, so this call sets up no sharing,
// unlike ShallowCopy.
void vtkZeAxisHandleRepresentation::DeepCopy(vtkProp* prop) {
  auto* other = vtkZeAxisHandleRepresentation::SafeDownCast(prop);
  if (other && other->IsA(this->GetClassName())) {
    this->SetTranslationMode(other->TranslationMode);
    this->Property->DeepCopy(other->Property);
    this->SelectedProperty->DeepCopy(other->SelectedProperty);
    this->SetHotSpotSize(other->HotSpotSize);
  }
  this->Superclass::DeepCopy(prop);
}

void vtkZeAxisHandleRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Hot Spot Size: " << this->HotSpotSize << "\n";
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
  os << indent << "Translation Mode: " << (this->TranslationMode ? "On\n" : "Off\n");
}
