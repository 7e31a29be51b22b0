/*
 * Steps a view's mode label on a click. The new text is rendered at once, while the mode itself
 * travels as a posted message and takes effect after this callback has returned.
 */
#include "app/mainwindow/ModeLabelClick.h"

#include "basics/StudyInfo.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/volume/ViewModeLabel.h"

namespace mainwindow {

void CycleViewModeCallback(vtkObject* caller, unsigned long, void* client, void*) {
  vtkZeTextWidget* label = vtkZeTextWidget::SafeDownCast(caller);
  auto* view = static_cast<vtkMFCWindowZE*>(client);
  if (!label || !view) return;
  // Comes before the text is fetched below, so that there is a representation to write to.
  label->CreateDefaultRepresentation();
  const auto step =
      volume3d::CycleViewModeLabel(view->GetViewId(), label->ClickCount, StudyInfo.Settings);
  // No step means the label, the view and the mode all stay as they are.
  if (!step) return;
  if (vtkZeTextRepresentation* text = label->GetTextRepresentation()) text->SetText(step->text);
  view->Render();
  // The 3D mode goes to the main window, the panorama mode to the CT page.
  plat::WindowBase* target =
      step->message == UM_3D_RENDER_MODE ? view->GetMainWindow() : view->GetPage();
  if (target) plat::PostMessage(target->GetSafeHwnd(), step->message, step->mode, 0);
}

}  // namespace mainwindow
