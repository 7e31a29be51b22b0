/*
 * Extends VTK's box widget with a separate colour for each handle, cursor shapes for handle drags,
 * and face presses that can be left to the camera. A left press picks a handle or a face and sets
 * State and CurrentHandle; moves and releases then act on those two. The base class knows only one
 * property for unhighlighted handles, so calls that may drop a highlight are wrapped to restore
 * the handle's own colour. With rotation off, a plain face drag is kept from the base class, and
 * its events pass on unconsumed.
 */
#include "views/volume/vtkZeBoxWidget.h"

#include <vtkActor.h>
#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkCallbackCommand.h>
#include <vtkCellPicker.h>
#include <vtkObjectFactory.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include "widgets/PressRouter.h"

vtkStandardNewMacro(vtkZeBoxWidget);

namespace {
// Handles 0..5 sit on the faces -x, +x, -y, +y, -z, +z; 6 is the centre.
constexpr double kHandleColors[vtkZeBoxWidget::kHandleCount][3] = {
    {1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1}};
}  // namespace

vtkZeBoxWidget::vtkZeBoxWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  for (int i = 0; i < kHandleCount; ++i) {
    this->HandleColors[i] = {kHandleColors[i][0], kHandleColors[i][1], kHandleColors[i][2]};
    this->HandleProperties[i] = vtkSmartPointer<vtkProperty>::New();
    this->HandleProperties[i]->SetColor(kHandleColors[i][0], kHandleColors[i][1],
                                        kHandleColors[i][2]);
    this->Handle[i]->SetProperty(this->HandleProperties[i]);
  }
  this->SelectedHandleProperty->SetColor(0.5, 0.5, 0.5);
  this->FaceProperty->SetColor(1, 1, 1);
  this->FaceProperty->SetOpacity(0);
  this->SelectedFaceProperty->SetColor(1, 1, 0);
  this->SelectedFaceProperty->SetOpacity(0.25);
  for (vtkProperty* outline : {this->OutlineProperty, this->SelectedOutlineProperty}) {
    outline->SetRepresentationToWireframe();
    outline->SetAmbient(1.0);
    outline->SetLineWidth(2.0);
  }
  this->OutlineProperty->SetAmbientColor(1, 1, 1);
  this->SelectedOutlineProperty->SetAmbientColor(0, 1, 0);
}

vtkZeBoxWidget::~vtkZeBoxWidget() = default;

// The widget keeps ownership of the returned property. Null for an index out of range lets callers
// pass on the -1 of HandleIndex unchecked.
vtkProperty* vtkZeBoxWidget::GetHandleProperty(int handle) {
  return handle >= 0 && handle < kHandleCount ? this->HandleProperties[handle].Get() : nullptr;
}

int vtkZeBoxWidget::CursorForHandle(int handle) {
  switch (handle) {
    case 0:
    case 1: return vtkZeBoxCursorShapes::AxisX;
    case 2:
    case 3: return vtkZeBoxCursorShapes::AxisY;
    case 4:
    case 5: return vtkZeBoxCursorShapes::AxisZ;
    case 6: return vtkZeBoxCursorShapes::Move;
    default: return VTK_CURSOR_DEFAULT;
  }
}

// Gives -1 for null and for props that are not handles, such as HexFace, which CurrentHandle may
// also hold.
int vtkZeBoxWidget::HandleIndex(vtkProp* prop) const {
  for (int i = 0; i < kHandleCount; ++i)
    if (prop && prop == this->Handle[i]) return i;
  return -1;
}

// The handle showing the selected property is skipped, so a highlight in progress survives.
void vtkZeBoxWidget::ApplyHandleProperties() {
  for (int i = 0; i < kHandleCount; ++i)
    if (this->Handle[i]->GetProperty() != this->SelectedHandleProperty)
      this->Handle[i]->SetProperty(this->HandleProperties[i]);
}

// VTK's box gives an unhighlighted handle its one shared property; for the duration of a call
// that may unhighlight, the shared pointer names the current handle's own property instead.
template <class Call>
static void WithOwnHandleProperty(vtkProperty*& shared, vtkProperty* own, Call call) {
  // The raw pointer is swapped without touching reference counts. It must be put back, because the
  // base class releases whatever it names on destruction. A null own property leaves the shared
  // one in use.
  vtkProperty* const kept = shared;
  if (own) shared = own;
  call();
  shared = kept;
}

void vtkZeBoxWidget::SetEnabled(int enabling) {
  this->Superclass::SetEnabled(enabling);
  // Enabling in the base class gives all handles the shared property, so their own colours are set
  // afterwards. Enabled is tested rather than the argument because the base class can decline to
  // enable.
  if (this->Enabled) this->ApplyHandleProperties();
}

void vtkZeBoxWidget::SetTransform(vtkTransform* t) {
  if (!t) {
    vtkErrorMacro(<< "vtkTransform t must be non-NULL");
    return;
  }
  this->Superclass::SetTransform(t);
}

// True from a plain press on a face until its release, while rotation is off. A shift press does
// not qualify, since it makes Handle[6] current instead of HexFace.
bool vtkZeBoxWidget::FaceDragForCamera() const {
  return this->State == vtkBoxWidget::Moving && this->CurrentHandle &&
         this->CurrentHandle == this->HexFace && !this->RotationEnabled;
}

void vtkZeBoxWidget::OnLeftButtonDown() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  if (!this->CurrentRenderer || !this->CurrentRenderer->IsInViewport(x, y)) {
    // With State at Outside, the base class ignores the moves and the release that follow this
    // press.
    this->State = vtkBoxWidget::Outside;
    return;
  }
  // The property is looked up from the handle that is current before the call, since
  // HighlightHandle unhighlights that one and then makes prop current.
  const auto highlight = [this](vtkProp* prop) {
    int face = -1;
    WithOwnHandleProperty(this->HandleProperty,
                          this->GetHandleProperty(this->HandleIndex(this->CurrentHandle)),
                          [&] { face = this->HighlightHandle(prop); });
    return face;
  };

  // Handles are tried before the box body because they sit on its faces, where a ray through a
  // handle generally hits the body as well.
  if (vtkAssemblyPath* path = this->GetAssemblyPath(x, y, 0., this->HandlePicker)) {
    this->State = vtkBoxWidget::Moving;
    vtkProp* prop = path->GetFirstNode()->GetViewProp();
    const int handle = this->HandleIndex(prop);
    highlight(prop);
    // The centre handle selects the outline and no face.
    this->HighlightFace(handle >= 0 && handle < 6 ? handle : -1);
    // The base class measures the drag from this point, so the first move needs a valid position.
    this->HandlePicker->GetPickPosition(this->LastPickPosition);
    this->ValidPick = 1;
    this->RequestCursorShape(CursorForHandle(handle));
    this->CursorSet = true;
    // Aborting the event keeps observers of lower priority, such as the camera style, from also
    // acting on the press.
    this->EventCallbackCommand->SetAbortFlag(1);
  } else if (this->GetAssemblyPath(x, y, 0., this->HexPicker)) {
    this->State = vtkBoxWidget::Moving;
    this->HexPicker->GetPickPosition(this->LastPickPosition);
    this->ValidPick = 1;
    if (!this->Interactor->GetShiftKey()) {
      // Left unconsumed: the view's camera interaction gets the press too.
      highlight(nullptr);
      // HighlightFace makes HexFace current only when no handle is, so the highlight has to be
      // cleared first. FaceDragForCamera relies on this.
      this->HighlightFace(this->HexPicker->GetCellId());
    } else {
      // With the centre handle current, the base class moves the whole box, so a shift drag on a
      // face works like a drag of the centre.
      this->CurrentHandle = this->Handle[6];
      this->HighlightOutline(1);
      this->EventCallbackCommand->SetAbortFlag(1);
    }
  } else {
    // Clearing the handle returns -1, which in turn clears the face. The early return means a miss
    // starts no interaction and sends no event.
    this->HighlightFace(highlight(nullptr));
    this->State = vtkBoxWidget::Outside;
    return;
  }
  this->StartInteraction();
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  this->Interactor->Render();
}

void vtkZeBoxWidget::OnMouseMove() {
  // A plain face press with rotation off moves nothing of the box: the camera has the drag
  // (a camera style that grabs the focus keeps the moves and the release to itself, so the box
  // may still be in this state afterwards; hover moves then pass by unconsumed).
  if (this->FaceDragForCamera()) return;
  this->Superclass::OnMouseMove();
}

void vtkZeBoxWidget::OnLeftButtonUp() {
  if (this->FaceDragForCamera()) {
    // The camera started with the press and ends with this release: leave it unconsumed.
    this->State = vtkBoxWidget::Start;
    // HighlightHandle first gives HexFace the shared handle property, then HighlightFace(-1) gives
    // it the invisible face property; the reverse order would leave the face drawn like a handle.
    this->HighlightFace(this->HighlightHandle(nullptr));
    this->EndInteraction();
    this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    return;
  }
  // The arguments are evaluated before the base class runs and clears CurrentHandle, so the
  // released handle is still known here.
  WithOwnHandleProperty(this->HandleProperty,
                        this->GetHandleProperty(this->HandleIndex(this->CurrentHandle)),
                        [this] { this->Superclass::OnLeftButtonUp(); });
  // Only a press on a handle sets the flag, so other releases leave the cursor alone.
  if (this->CursorSet) {
    this->RequestCursorShape(VTK_CURSOR_DEFAULT);
    this->CursorSet = false;
  }
}

void vtkZeBoxWidget::OnMiddleButtonDown() { this->Superclass::OnMiddleButtonDown(); }

// The release drops the highlight, so it needs the same wrapping as the left button; otherwise the
// handle would end up in the shared colour.
void vtkZeBoxWidget::OnMiddleButtonUp() {
  WithOwnHandleProperty(this->HandleProperty,
                        this->GetHandleProperty(this->HandleIndex(this->CurrentHandle)),
                        [this] { this->Superclass::OnMiddleButtonUp(); });
}

void vtkZeBoxWidget::OnRightButtonDown() { this->Superclass::OnRightButtonDown(); }

void vtkZeBoxWidget::OnRightButtonUp() {
  WithOwnHandleProperty(this->HandleProperty,
                        this->GetHandleProperty(this->HandleIndex(this->CurrentHandle)),
                        [this] { this->Superclass::OnRightButtonUp(); });
}

void vtkZeBoxWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  // Prints the address of the property array, not the properties themselves.
  os << indent << "Handle Property: " << this->HandleProperties.data() << "\n";
}
