#include "app/mainwindow/MainWindowNerveViews.h"

#include <vtkRenderer.h>

#include "app/mainwindow/CTolvaneDlg.h"
#include "app/ports/MainWindowParts.h"

void MainWindowNerveViews::AddTo3DView(vtkProp* prop) {
  I3DViewControl* view = window_.Get3DViewControl();
  vtkRenderer* renderer = view ? view->Renderer() : nullptr;
  if (!prop || !renderer || renderer->HasViewProp(prop)) return;
  renderer->AddViewProp(prop);
}

void MainWindowNerveViews::ClearWidgets(int viewId) {
  if (ICtPage* page = window_.CtPage()) page->ClearViewWidgets(viewId);
}

void MainWindowNerveViews::ClearCrossSectionNerves() {
  if (ICtPage* page = window_.CtPage()) page->ClearCrossSectionNerves();
}
