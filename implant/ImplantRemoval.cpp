// Taking one planted implant out of the plan: its crown leaves the 3D view, the handles that
// were on it go, the implants after it move up a place and keep their numbers in order.
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

#include <string>

#include "implant/ImplantManager.h"
#include "implant/ImplantViewHost.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeTranslationRepresentation.h"

namespace {
// The owner kind of handles attached to a planted implant (as ImplantHandles.cpp sets it).
constexpr int kAttachedToImplant = 1;
}  // namespace

int ImplantManager::HandledIndex() const {
  const vtkZeRotationRepresentation* firstRing = Handles.RotationReps[0];
  if (firstRing->OwnerKind != kAttachedToImplant) return -1;
  std::lock_guard lock(listMutex_);
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].get() == firstRing->Owner)
      return nodes_[i]->CrownWidget->Selected ? static_cast<int>(i) : -1;
  return -1;
}

bool ImplantManager::RemoveImplant(int index) {
  ImplantNode* node = index >= 0 && index < ListLength() ? GetNode(index) : nullptr;
  if (!node) return false;
  if (Handles.RotationReps[0]->Owner == node) {
    DisableHandles();
    // A node made later at the same address must not find the handles its own.
    for (int i = 0; i < 3; ++i) {
      Handles.RotationReps[i]->OwnerKind = Handles.TranslationReps[i]->OwnerKind = 0;
      Handles.RotationReps[i]->Owner = Handles.TranslationReps[i]->Owner = nullptr;
    }
  }
  node->CrownWidget->RemoveObservers(vtkCommand::EndInteractionEvent, CrownCommand);
  if (node->CrownWidget->GetInteractor()) node->CrownWidget->SetEnabled(0);
  std::unique_ptr<ImplantNode> gone;
  {
    std::lock_guard lock(listMutex_);
    gone = std::move(nodes_[index]);
    nodes_.erase(nodes_.begin() + index);
    // The numbers drawn on the crowns are the list positions, as the sections' are.
    for (std::size_t i = index; i < nodes_.size(); ++i)
      nodes_[i]->CrownRep->SetLabelText(std::to_string(i + 1).c_str());
  }
  // The filter's inputs would keep the removed surface alive until the next check.
  CollisionFilter->SetInput(0, nullptr);
  CollisionFilter->SetInput(1, nullptr);
  Count = ListLength();
  if (SelectedIndex == index)
    SelectedIndex = -1;
  else if (SelectedIndex > index)
    --SelectedIndex;
  host_.PostImplantsChanged();
  host_.Render3D();
  host_.RefreshImplantList();
  return true;
}
