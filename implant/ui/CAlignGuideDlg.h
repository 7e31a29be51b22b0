#pragma once
// The registration wizard: page 1 (dialog 107) chooses the surface object to move and its
// target (another object or "CTImage"), page 2 (233) places three point pairs with the six
// handles of the align widget (even handles on the object, odd on the target), page 3 (234)
// registers the object onto the target; Back from page 3 undoes it.
#include <functional>
#include <string>
#include <vector>

#include <vtkNew.h>

#include "implant/SurfaceRegistration.h"
#include "implant/ui/WizardSheet.h"

class CStlObject;
class CZeAlignEdit;
class QPushButton;
class QListWidget;
class StlObjectList;
class vtkCallbackCommand;
class vtkPoints;
class vtkProp;
class vtkRenderWindowInteractor;
class vtkZeAlignHandleRepresentation;
class vtkZeAlignHandleWidget;

class CAlignGuideDlg : public WizardSheet {
 public:
  static constexpr UINT kPage1 = 107, kPage2 = 233, kPage3 = 234;
  static constexpr int kObjectListId = 1409, kTargetListId = 1410, kFirstEditId = 1365;
  static constexpr int kRegisterId = 1410;

  struct Links {
    vtkRenderWindowInteractor* interactor = nullptr;  ///< the 3D view's
    std::function<vtkProp*()> ctImage;                 ///< the CT volume prop of the 3D view
    std::function<void()> render;
    std::function<void(const std::wstring& text)> message;  ///< an OK box
  };

  CAlignGuideDlg(plat::WindowBase* parent, StlObjectList& objects, Links links);
  ~CAlignGuideDlg() override;

  QListWidget* ObjectList() const { return objectList_; }
  QListWidget* TargetList() const { return targetList_; }
  CZeAlignEdit* Edit(int index) const { return edits_[index]; }
  bool HasValue(int index) const;
  vtkZeAlignHandleRepresentation* HandleRep() const { return handleRep_; }
  vtkZeAlignHandleWidget* HandleWidget() const { return handleWidget_; }
  const std::wstring& ObjectName() const { return objectName_; }
  const std::wstring& TargetName() const { return targetName_; }
  bool Registered() const { return registration_.Registered(); }

  /// What a click on the edit of pick index i does.
  void OnEditClicked(int index);
  /// The end of a handle placement: the current handle's position into its edit.
  void OnHandlePlaced();
  void OnRegister();

 protected:
  void OnPageActivated(int page) override;
  bool OnWizardNext(int page) override;
  bool OnWizardBack(int page) override;
  void OnSheetHidden() override;

 private:
  /// The chosen object (index, name) while it is still in the list, else null.
  CStlObject* Chosen(int index, const std::wstring& name) const;
  void SetPickable(int index, const std::wstring& name, bool pickable);
  void Render();

  StlObjectList& objects_;
  Links links_;
  plat::Window* pages_[3] = {};
  bool pageTexts_[3] = {};
  QListWidget* objectList_;
  QListWidget* targetList_;
  CZeAlignEdit* edits_[6] = {};
  std::wstring objectName_, targetName_;
  std::vector<int> listedObjects_;  ///< object index of each row of list 1409
  int objectIndex_ = -1, targetIndex_ = -1;  ///< -1 target: "CTImage"
  QPushButton* registerButton_;
  vtkNew<vtkCallbackCommand> pickCommand_;
  vtkNew<vtkZeAlignHandleWidget> handleWidget_;
  vtkNew<vtkZeAlignHandleRepresentation> handleRep_;
  vtkNew<vtkPoints> sourcePoints_;
  vtkNew<vtkPoints> targetPoints_;
  SurfaceRegistration registration_;
};
