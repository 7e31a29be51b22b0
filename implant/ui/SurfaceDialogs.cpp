/*
 * Opens the surface-object dialogs on the main window's StlObjectList, which both dialogs share.
 * The list dialog is kept between calls, while the registration wizard is rebuilt for each call
 * against the 3D view of that moment.
 */
#include "implant/ui/SurfaceDialogs.h"

#include "ports/MainWindowPlugins.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CAlignGuideDlg.h"
#include "implant/ui/CSTLImpExpDlg.h"
#include "platform/ui/MessageBox.h"

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include "platform/ui/WindowBase.h"

SurfaceDialogs::SurfaceDialogs(IMainWindow& main) : main_(main) {}

SurfaceDialogs::~SurfaceDialogs() {
  registration_.reset();
  stlDialog_.reset();
}

StlObjectList* SurfaceDialogs::Objects() const {
  // The cast gives null both for an absent plug-in and for one of another type; the two Show
  // methods then open nothing.
  return dynamic_cast<StlObjectList*>(main_.Plugins().stlObjects.get());
}

void SurfaceDialogs::ShowStlDialog(plat::WindowBase* owner) {
  StlObjectList* objects = Objects();
  if (!objects) return;
  // The owner and links of the first call stay in force; a later call's owner is not used.
  if (!stlDialog_) {
    SurfaceDialogLinks links;
    links.mainWindow = main_.Window() ? main_.Window()->GetSafeHwnd() : 0;
    stlDialog_ = std::make_unique<CSTLImpExpDlg>(owner, *objects, std::move(links));
    stlDialog_->Create();
  } else {
    stlDialog_->ApplyLanguageTexts();
  }
  stlDialog_->ShowWindow(SW_SHOW);
  stlDialog_->raise();
}

void SurfaceDialogs::ShowRegistration(plat::WindowBase* owner) {
  StlObjectList* objects = Objects();
  if (!objects) return;
  // Resetting first keeps two wizards from existing side by side, as they would if the assignment
  // below replaced the old one.
  registration_.reset();
  I3DViewControl* view = main_.Get3DViewControl();
  vtkRenderer* renderer = view ? view->Renderer() : nullptr;
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  CAlignGuideDlg::Links links;
  links.interactor = window ? window->GetInteractor() : nullptr;
  links.ctImage = ctImage_;
  // The view is looked up at each render, so no pointer to it is kept.
  links.render = [this] {
    if (I3DViewControl* view3D = main_.Get3DViewControl()) view3D->Render();
  };
  links.message = [owner](const std::wstring& text) {
    plat::MessageBox(owner ? owner->GetSafeHwnd() : 0, text, L"Tolvane", MB_OK);
  };
  registration_ = std::make_unique<CAlignGuideDlg>(owner, *objects, std::move(links));
  registration_->Create();
  registration_->ShowWindow(SW_SHOW);
  registration_->raise();
}
