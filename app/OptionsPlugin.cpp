#include "app/OptionsPlugin.h"

#include "app/core/StudyInfo.h"
#include "app/options/OptionsDialog.h"

namespace {

class OptionsPlugin final : public IOptionsDialog {
 public:
  int DoModal(plat::WindowBase* parent) override {
    return RunOptionsDialog(parent, StudyInfo.Settings);
  }
};

}  // namespace

std::unique_ptr<IOptionsDialog> MakeOptionsPlugin() { return std::make_unique<OptionsPlugin>(); }
