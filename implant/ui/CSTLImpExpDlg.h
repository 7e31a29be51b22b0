#pragma once
// The surface-object list (dialog 235): import, export, rename, refresh, material (more) and
// delete. Every action works on the object of the selected row. Changes the 3D view must show
// go to the main window as UM_STL_OBJECT_CHANGED (index; 1 add, 0 remove, 2 refresh).
#include <memory>

#include <vtkSmartPointer.h>

#include "implant/ui/SurfaceDialogLinks.h"
#include "platform/ui/Dialog.h"

class CSTLObjectPropertyDlg;
class QListWidget;
class StlObjectList;
class vtkZeSTLReader;

class CSTLImpExpDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 235;
  static constexpr int kListId = 1413, kImportId = 1411, kExportId = 1412, kRenameId = 1414;
  static constexpr int kRefreshId = 1418, kMoreId = 1417, kDeleteId = 3;

  CSTLImpExpDlg(plat::WindowBase* parent, StlObjectList& objects, SurfaceDialogLinks links);
  ~CSTLImpExpDlg() override;

  /// Language texts of 235 again (each later show).
  void ApplyLanguageTexts();
  /// The list box refilled with the objects' names in list order.
  void FillList();

  void OnImport();
  void OnExport();
  void OnRename();
  void OnMore();
  void OnDelete();

  QListWidget* List() const { return list_; }
  CSTLObjectPropertyDlg* MaterialDialog() const { return material_.get(); }

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  void OnSelChange();
  /// The selected row, or -1 (with the message) when nothing is selected.
  int SelectedRow(const wchar_t* noSelection, const wchar_t* emptyList);

  StlObjectList& objects_;
  SurfaceDialogLinks links_;
  QListWidget* list_;
  vtkSmartPointer<vtkZeSTLReader> reader_;
  std::unique_ptr<CSTLObjectPropertyDlg> material_;
};
