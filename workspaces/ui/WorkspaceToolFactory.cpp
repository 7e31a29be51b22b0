#include "workspaces/ui/WorkspaceToolFactory.h"

#include "workspaces/ui/CFlashlightPane.h"
#include "workspaces/ui/CImgPSModeDlg.h"

#include <type_traits>

namespace {

/// A dialog as a pane's tool window; the dialog is the window's own.
template <class DialogType>
class DialogToolWindow : public PaneToolWindow {
 public:
  explicit DialogToolWindow(std::unique_ptr<DialogType> dialog) : dialog_(std::move(dialog)) {}
  QWidget* GetWidget() override { return dialog_.get(); }
  void SelectMode(int mode) override {
    if constexpr (std::is_same_v<DialogType, CFlashlightPane>) dialog_->SelectMode(mode);
  }
  void ApplyLanguage() override {
    if constexpr (std::is_same_v<DialogType, CFlashlightPane>) dialog_->ApplyLanguage();
  }
  DialogType* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<DialogType> dialog_;
};

}  // namespace

std::unique_ptr<PaneToolWindow> WorkspaceToolFactory::CreateToolWindow(
    int dialogId, const PaneToolRequest& request) {
  auto* parent = dynamic_cast<plat::WindowBase*>(request.parent);
  if (dialogId == IDD_LENS_PANE) {
    auto pane = std::make_unique<CFlashlightPane>(parent);
    pane->SetOwner(request.target);
    pane->Create();
    return std::make_unique<DialogToolWindow<CFlashlightPane>>(std::move(pane));
  }
  if (dialogId == IDD_POST_PROCESSING) {
    auto dialog = std::make_unique<CImgPSModeDlg>(parent);
    dialog->SetViewFilter(request.target, request.filterMode, request.filterAmount,
                          request.filterActive);
    dialog->Create();
    return std::make_unique<DialogToolWindow<CImgPSModeDlg>>(std::move(dialog));
  }
  return nullptr;
}

LayoutChoice WorkspaceToolFactory::RunLayoutChooser(QWidget*, const QPoint&) { return {}; }
