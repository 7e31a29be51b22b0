/*
 * Builds pane windows by dialog id and returns each one behind the PaneToolWindow interface, so
 * the caller owns it and can drive it without knowing the dialog class. A branch makes its dialog,
 * hands over the target, links or filter state it needs, calls Create, and returns it in a wrapper
 * that keeps it alive. The surface-model and jaw panes get lambdas that look up the 3D view or the
 * jaw scene anew on every call. The layout chooser is different: it runs modally on the stack and
 * leaves only a LayoutChoice behind.
 */
#include "workspaces/ui/WorkspaceToolFactory.h"

#include "ports/MainWindowPlugins.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "implant/ui/CCMCReconParaDlg.h"
#include "implant/ui/CJawPropertyDlg.h"
#include "implant/ui/OcclusionTest.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/slab/ui/CLayoutDlg.h"
#include "workspaces/slab/ui/CThicknessDialog.h"
#include "workspaces/ui/CFlashlightPane.h"
#include "workspaces/ui/CImgPSModeDlg.h"

#include <QPointer>
#include <type_traits>

namespace {

/// A dialog as a pane's tool window; the dialog is the window's own.
template <class DialogType>
class DialogToolWindow : public PaneToolWindow {
 public:
  explicit DialogToolWindow(std::unique_ptr<DialogType> dialog) : dialog_(std::move(dialog)) {}
  QWidget* GetWidget() override { return dialog_.get(); }
  void SelectMode(int mode) override {
    // The type test is made at compile time, so dialogs without this method still compile in the
    // template, and for them the call does nothing.
    if constexpr (std::is_same_v<DialogType, CFlashlightPane>) dialog_->SelectMode(mode);
  }
  void UpdateControls() override {
    if constexpr (std::is_same_v<DialogType, CJawPropertyDlg>) dialog_->UpdateControls();
  }
  void ApplyLanguage() override {
    if constexpr (std::is_same_v<DialogType, CFlashlightPane>) dialog_->ApplyLanguage();
  }
  DialogType* Dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<DialogType> dialog_;
};

/// The view window that opened the thickness slider, as the slider sees it.
class ViewThicknessOwner : public ThicknessOwner {
 public:
  explicit ViewThicknessOwner(vtkMFCWindowZE* view) : view_(view) {}
  int GetViewId() const override { return view_ ? view_->GetViewId() : 0; }
  double GetSlabThickness() const override { return view_ ? view_->slabThickness : 0; }
  void SetSlabThickness(double mm) override {
    if (view_) view_->slabThickness = mm;
  }
  HWND GetOwnerHandle() const override { return view_ ? view_->GetSafeHwnd() : 0; }
  HWND GetPageHandle() const override {
    plat::WindowBase* page = view_ ? view_->GetPage() : nullptr;
    return page ? page->GetSafeHwnd() : 0;
  }

 private:
  // Becomes null by itself when the view is destroyed; the getters then give 0 and
  // SetSlabThickness does nothing.
  QPointer<vtkMFCWindowZE> view_;
};

/// The thickness slider with the owner it reads; the slider goes first.
class ThicknessToolWindow : public PaneToolWindow {
 public:
  explicit ThicknessToolWindow(vtkMFCWindowZE* view)
      : owner_(view), dialog_(std::make_unique<CThicknessDialog>(&owner_)) {}
  QWidget* GetWidget() override { return dialog_.get(); }
  CThicknessDialog& Dialog() { return *dialog_; }

 private:
  // Must stay declared before dialog_: members are built in this order, and the dialog's
  // constructor takes the address of this one.
  ViewThicknessOwner owner_;
  std::unique_ptr<CThicknessDialog> dialog_;
};

}  // namespace

std::unique_ptr<PaneToolWindow> WorkspaceToolFactory::CreateToolWindow(
    int dialogId, const PaneToolRequest& request) {
  // Null when the parent is null or no plat::WindowBase.
  auto* parent = dynamic_cast<plat::WindowBase*>(request.parent);
  if (dialogId == IDD_LENS_PANE) {
    auto pane = std::make_unique<CFlashlightPane>(parent);
    pane->SetOwner(request.target);
    pane->Create();
    return std::make_unique<DialogToolWindow<CFlashlightPane>>(std::move(pane));
  }
  if (dialogId == IDD_THICKNESS_DIALOG) {
    auto* view = dynamic_cast<vtkMFCWindowZE*>(request.owner);
    if (!view) return nullptr;
    auto window = std::make_unique<ThicknessToolWindow>(view);
    // On failure the early return also destroys the slider and its owner.
    if (!window->Dialog().Create()) return nullptr;
    return window;
  }
  if (dialogId == IDD_SURFACE_MODEL) {
    // Without a usable parent the application's main window stands in.
    plat::WindowBase* main = parent ? parent->GetMainWindow() : plat::WindowBase::GetAppMainWindow();
    CCMCReconParaDlg::Links links;
    links.mainWindow = main ? main->GetSafeHwnd() : 0;
    auto* mainWindow = dynamic_cast<IMainWindow*>(main);
    // Holds a plain pointer, so the main window must outlive the pane. Without a main window or 3D
    // view the answer is false.
    links.isBusy = [mainWindow] {
      I3DViewControl* view3D = mainWindow ? mainWindow->Get3DViewControl() : nullptr;
      return view3D && view3D->IsSurfaceBusy();
    };
    auto pane = std::make_unique<CCMCReconParaDlg>(parent, std::move(links));
    pane->Create();
    return std::make_unique<DialogToolWindow<CCMCReconParaDlg>>(std::move(pane));
  }
  if (dialogId == IDD_JAW_PROPERTY) {
    plat::WindowBase* main = parent ? parent->GetMainWindow() : plat::WindowBase::GetAppMainWindow();
    auto* mainWindow = dynamic_cast<IMainWindow*>(main);
    // Looked up on each call, so a changed occlusion plugin is noticed; null when there is no main
    // window or the plugin is no OcclusionTest.
    auto scene = [mainWindow]() -> OcclusionScene* {
      auto* test = mainWindow ? dynamic_cast<OcclusionTest*>(mainWindow->Plugins().occlusion.get())
                              : nullptr;
      return test ? test->Scene() : nullptr;
    };
    auto render = [mainWindow] {
      if (I3DViewControl* view3D = mainWindow ? mainWindow->Get3DViewControl() : nullptr)
        view3D->Render();
    };
    auto dialog = std::make_unique<CJawPropertyDlg>(parent, std::move(scene), std::move(render));
    dialog->Create();
    return std::make_unique<DialogToolWindow<CJawPropertyDlg>>(std::move(dialog));
  }
  if (dialogId == IDD_POST_PROCESSING) {
    auto dialog = std::make_unique<CImgPSModeDlg>(parent);
    // Set before Create, so the filter state is already there when the window is built.
    dialog->SetViewFilter(request.target, request.filterMode, request.filterAmount,
                          request.filterActive);
    dialog->Create();
    return std::make_unique<DialogToolWindow<CImgPSModeDlg>>(std::move(dialog));
  }
  return nullptr;
}

LayoutChoice WorkspaceToolFactory::RunLayoutChooser(QWidget* parent, const QPoint& anchor) {
  CLayoutDlg dialog(dynamic_cast<plat::WindowBase*>(parent));
  dialog.SetAnchor(anchor.x(), anchor.y());
  const int result = dialog.DoModal();
  // GetChoice fills the counts and decides the result: if it accepts a cell of 3 columns and 2
  // rows, the caller gets 3, 2 and result 0.
  LayoutChoice choice;
  // Escape, "X" and a click beside the cells leave the grid as it is.
  if (dialog.GetChoice(result, choice.columns, choice.rows)) choice.result = 0;
  return choice;
}
