#pragma once
// The surface-object dialogs the main window's commands open: the STL object list (made
// once, shown again with its language texts re-applied) and the registration wizard (a new
// one each time).
#include <functional>
#include <memory>

class CAlignGuideDlg;
class CSTLImpExpDlg;
class IMainWindow;
class StlObjectList;
class vtkProp;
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
  /// A new registration wizard (the earlier one deleted), shown topmost.
  void ShowRegistration(plat::WindowBase* owner);
  CAlignGuideDlg* Registration() const { return registration_.get(); }
  /// The 3D view's CT volume prop, which "CTImage" stands for.
  void SetCtImageProp(std::function<vtkProp*()> prop) { ctImage_ = std::move(prop); }

 private:
  StlObjectList* Objects() const;

  IMainWindow& main_;
  std::unique_ptr<CSTLImpExpDlg> stlDialog_;
  std::unique_ptr<CAlignGuideDlg> registration_;
  std::function<vtkProp*()> ctImage_;
};
