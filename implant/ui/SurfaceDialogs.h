#pragma once
// The surface-object dialogs the main window's commands open: the STL object list (made
// once, shown again with its language texts re-applied) and the registration wizard.
#include <memory>

class CSTLImpExpDlg;
class IMainWindow;
class StlObjectList;
namespace plat {
class WindowBase;
}

class SurfaceDialogs {
 public:
  explicit SurfaceDialogs(IMainWindow& main);
  ~SurfaceDialogs();

  /// Nothing when the main window has no StlObjectList.
  void ShowStlDialog(plat::WindowBase* owner);
  CSTLImpExpDlg* StlDialog() const { return stlDialog_.get(); }

 private:
  StlObjectList* Objects() const;

  IMainWindow& main_;
  std::unique_ptr<CSTLImpExpDlg> stlDialog_;
};
