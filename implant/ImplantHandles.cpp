// Selecting an implant in the 3D view and turning or moving it with the six handles.
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>

#include "implant/ImplantFrame.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantViewHost.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

namespace {
// The owner kind of handles attached to a planted implant.
constexpr int kAttachedToImplant = 1;
}  // namespace

// Lays out the three rings and three arrows from a copy of the record taken under the lock, so it
// can be called again after each turn or move to make the handles follow the implant.
void ImplantManager::PlaceHandles(ImplantNode* node) {
  if (!node) return;
  SImplantData r;
  {
    std::lock_guard lock(listMutex_);
    r = node->record;
  }
  const double length = r.ImplantLength;
  if (!(length > 0)) return;  // no size to lay the handles out by
  const double* axes[3] = {r.AxisX, r.AxisY, r.AxisZ};
  for (int i = 0; i < 3; ++i) {
    // Ring i turns about axis i but has its grip on the next axis, on the negative side, while
    // arrow i points along the positive side. For i = 0 and length 10, the grip lies 20 mm along
    // -AxisY and the arrow tip 20 mm along +AxisY.
    const double* w = axes[(i + 1) % 3];
    double grip[3], tip[3];
    for (int k = 0; k < 3; ++k) {
      grip[k] = r.Center[k] - 2 * length * w[k];
      tip[k] = r.Center[k] + 2 * length * w[k];
    }
    Handles.RotationReps[i]->SetRotationCircle(r.Center, axes[i], grip);
    Handles.TranslationReps[i]->SetTranslationAxis(r.Center, tip);
  }
}

void ImplantManager::DisableHandles() { Handles.SetEnabled(false); }

// The owner pointer is only compared with the listed nodes, not followed, so a handle still
// holding a node that has left the list gets null. A listed but deselected implant gives null as
// well.
ImplantNode* ImplantManager::SelectedOwner(void* owner, int kind) const {
  if (kind != kAttachedToImplant) return nullptr;
  std::lock_guard lock(listMutex_);
  for (const auto& node : nodes_)
    if (node.get() == owner) return node->CrownWidget->Selected ? node.get() : nullptr;
  return nullptr;
}

// Brings the record in line with the crown widget after an event: selected index, centre and
// surface first, then the handles, which are attached or switched off according to the widget's
// selection.
void ImplantManager::OnCrownWidgetEvent(vtkObject* caller) {
  ImplantNode* node = nullptr;
  int index = -1;
  {
    std::lock_guard lock(listMutex_);
    if (nodes_.empty()) return;
    for (std::size_t i = 0; i < nodes_.size() && !node; ++i)
      if (nodes_[i]->CrownWidget.Get() == caller) node = nodes_[i].get(), index = static_cast<int>(i);
    // A caller that matches no crown widget is taken to mean the last implant in the list.
    if (!node) node = nodes_.back().get(), index = static_cast<int>(nodes_.size()) - 1;
  }
  SelectedIndex = index;
  double bounds[6];
  node->CrownRep->GetTransformedHandle()->GetBounds(bounds);
  {
    std::lock_guard lock(listMutex_);
    // The centre is the middle of the moved model's bounding box: bounds from 4 to 10 along an
    // axis give 7.
    for (int k = 0; k < 3; ++k) node->record.Center[k] = (bounds[2 * k] + bounds[2 * k + 1]) / 2;
  }
  RefreshSurface(*node);

  // Handles attached to another implant: that one is deselected.
  vtkZeRotationRepresentation* firstRing = Handles.RotationReps[0];
  if (firstRing->OwnerKind == kAttachedToImplant && firstRing->Owner != node) {
    std::lock_guard lock(listMutex_);
    for (const auto& other : nodes_)
      if (other.get() == firstRing->Owner) other->CrownWidget->ResetWidgetState();
  }
  if (!node->CrownWidget->Selected) {
    DisableHandles();
    return;
  }
  vtkRenderWindowInteractor* interactor = host_.Interactor3D();
  // VTK serves observers of higher priority first, so a handle lying over the crown gets the mouse
  // before the crown widget does.
  const float priority = node->CrownWidget->GetPriority() + 1.0f;
  for (int i = 0; i < 3; ++i) Handles.RotationReps[i]->SetRenderer(host_.Renderer3D());
  PlaceHandles(node);
  Handles.Attach(kAttachedToImplant, node, RotationCommand, TranslationCommand, priority,
                 interactor);
}

void ImplantManager::AfterHandleRelease(ImplantNode* node, bool active) {
  if (active && node) {
    WarnOfCollision(IndexOf(node));
    PlaceHandles(node);
  }
  // Every release announces a change, whether the handle moved anything or not.
  host_.PostImplantsChanged();
}

// Turns the model and the record's frame by the same angle and axis, then lays the handles out
// again from the turned frame. Each event adds to the turn already made.
void ImplantManager::OnRotationHandleEvent(vtkObject* caller, unsigned long event) {
  auto* widget = vtkZeRotationWidget::SafeDownCast(caller);
  vtkZeRotationRepresentation* ring = widget ? widget->GetRotationRepresentation() : nullptr;
  ImplantNode* node = ring ? SelectedOwner(ring->Owner, ring->OwnerKind) : nullptr;
  // Handled before the check for a missing node, so that a release is announced even when no
  // selected implant owns the handle.
  if (event == vtkCommand::EndInteractionEvent) {
    AfterHandleRelease(node, node != nullptr);
    return;
  }
  if (event != vtkCommand::InteractionEvent || !node) return;
  const double angle = ring->GetRotationAngle(2);
  const double* axisValues = ring->GetRotationAxis();
  const double axis[3] = {axisValues[0], axisValues[1], axisValues[2]};
  node->CrownRep->RotateHandle(angle, axis);
  RefreshSurface(*node);
  {
    std::lock_guard lock(listMutex_);
    // The record's centre is not turned here; only its five direction vectors are.
    RotateFrame(node->record, angle, axis);
  }
  PlaceHandles(node);
}

void ImplantManager::OnTranslationHandleEvent(vtkObject* caller, unsigned long event) {
  auto* widget = vtkZeTranslationWidget::SafeDownCast(caller);
  auto* arrow =
      widget ? vtkZeTranslationRepresentation::SafeDownCast(widget->GetRepresentation()) : nullptr;
  ImplantNode* node = arrow ? SelectedOwner(arrow->Owner, arrow->OwnerKind) : nullptr;
  if (event == vtkCommand::EndInteractionEvent) {
    AfterHandleRelease(node, node != nullptr);
    return;
  }
  if (event != vtkCommand::InteractionEvent || !node) return;
  double center[3];
  {
    std::lock_guard lock(listMutex_);
    // The displacement is added to the stored centre, and the sum is copied out for use after the
    // lock is released.
    for (int k = 0; k < 3; ++k) center[k] = node->record.Center[k] += arrow->Displacement[k];
  }
  // The model is set to the absolute new centre rather than shifted, so record and model cannot
  // drift apart over many small moves.
  node->CrownRep->SetWorldPosition(center);
  RefreshSurface(*node);
  PlaceHandles(node);
}
