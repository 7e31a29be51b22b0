/*
 * Runs the options dialog on StudyInfo.Settings and hands it a callback that opens the scene
 * property dialog, modal over the calling page, with a pointer to the same settings object.
 */
#include "app/OptionsPlugin.h"

#include "basics/StudyInfo.h"
#include "app/options/OptionsDialog.h"
#include "app/ui/CScenePropertyDlg.h"

namespace {

class OptionsPlugin final : public IOptionsDialog {
 public:
  int DoModal(plat::WindowBase* parent) override {
    OptionsServices services;
    services.openSceneProperties = [](plat::WindowBase* page) {
      CScenePropertyDlg dialog(&StudyInfo.Settings, page);
      dialog.DoModal();
    };
    return RunOptionsDialog(parent, StudyInfo.Settings, services);
  }
};

}  // namespace

std::unique_ptr<IOptionsDialog> MakeOptionsPlugin() { return std::make_unique<OptionsPlugin>(); }
