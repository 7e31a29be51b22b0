#include "implant/ui/SurfaceDialogs.h"

#include "app/ports/MainWindowParts.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CSTLImpExpDlg.h"
#include "platform/ui/WindowBase.h"

SurfaceDialogs::SurfaceDialogs(IMainWindow& main) : main_(main) {}

SurfaceDialogs::~SurfaceDialogs() = default;

StlObjectList* SurfaceDialogs::Objects() const {
  return dynamic_cast<StlObjectList*>(main_.Plugins().stlObjects.get());
}

void SurfaceDialogs::ShowStlDialog(plat::WindowBase* owner) {
  StlObjectList* objects = Objects();
  if (!objects) return;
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
