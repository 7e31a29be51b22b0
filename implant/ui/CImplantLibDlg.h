#pragma once
// The implant library (dialog 115): the library filtered by brand and diameter (product line)
// in a grid with a 3D preview of the chosen implant; add to plan, replace a planted implant,
// new user implant, delete, make default, import a package. Beyond its window it holds the
// implant to plant next (SelectedImplant and SelectedModel, its own surface), which the main
// window takes over on every UM_IMPLANT_CHOSEN: the default implant, a chosen row, or a generic
// tube. An implant whose sizes make no body has an empty surface and is not planted.
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "implant/CImplantLib.h"
#include "implant/DefaultImplantSetting.h"
#include "implant/ImplantLibRecords.h"
#include "platform/ui/Dialog.h"

class IMainWindow;
class QComboBox;
class vtkActor;
class vtkPolyData;
class vtkProperty;
class vtkRenderer;
class vtkZeSTLReader;
class CImplantReplaceDlg;
namespace plat {
class VtkViewHost;
}
namespace zect::zdg {
class CZeDataGrid;
}

class CImplantLibDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 115;
  static constexpr int kGridId = 5678;
  static constexpr int kBrandId = 3004, kDiameterId = 3007, kPreviewId = 1074;
  static constexpr int kImportId = 3032, kNewId = 3039, kDeleteId = 3041, kSetDefaultId = 1186;
  static constexpr int kReplaceId = 5188, kAddToPlanId = 3037;
  static constexpr int kGridLimit = 4000;
  static constexpr int kImplantToolButton = 1052;
  static constexpr const wchar_t* kDefaultSection = zect::zil::kDefaultImplantSection;

  /// installRoot: the folder holding the library folder "Implant/"; configFile: the settings
  /// file of section "DefaultImplant", from which the default implant is read here.
  CImplantLibDlg(std::wstring installRoot, std::wstring configFile,
                 plat::WindowBase* parent = nullptr);
  ~CImplantLibDlg() override;

  /// Link to the main window: the implant manager, the tool panel, the target of
  /// UM_IMPLANT_CHOSEN. Set before the dialog runs.
  IMainWindow* MainWindow = nullptr;

  const zect::zil::ImplantRecord* GetSelectedImplant() const { return &SelectedImplant; }
  /// false when either is null; else a full copy.
  static bool CopyImplantRecord(zect::zil::ImplantRecord* destination,
                                const zect::zil::ImplantRecord* source);
  /// The tube of the given sizes (mm) into PreviewPolyData when all three are above 0; with
  /// update, SelectedImplant becomes the generic implant (ImplantID -1) of these values and
  /// SelectedModel its tube (empty when the sizes make no body).
  void SetGenericImplant(float occlusal, float apical, float length, COLORREF colour, bool update);
  /// The library row the grid's chosen row shows, or none.
  std::optional<zect::zil::ImplantRecord> GetGridSelectedImplant() const;
  vtkPolyData* GetPreviewPolyData() const { return PreviewPolyData; }
  /// The surface of SelectedImplant: its model file, else its tube; empty when it makes no body.
  vtkPolyData* GetSelectedModel() const { return SelectedModel; }

  const zect::zil::ImplantRecord& GetDefaultImplant() const { return DefaultImplant; }
  zect::zil::CImplantLib& GetLibrary() { return Library; }
  zect::zdg::CZeDataGrid* GetGrid() const { return Grid; }
  const std::vector<zect::zil::ImplantRecord>& GetLibraryRows() const { return LibraryRows; }
  int GetShownRowCount() const { return ShownRowCount; }
  CImplantReplaceDlg& GetReplaceDialog() { return *ReplaceDialog; }
  plat::VtkViewHost* GetPreviewHost() const { return PreviewHost; }
  /// True from the start of a package import until its worker's last box is answered.
  bool IsImporting() const { return importing_.load(); }
  /// The preview actor shows something.
  bool IsPreviewShown() const;

  /// Fills the lists and the grid from the library, selecting the given names when present.
  void FillBrandList(const std::wstring& brand);
  void FillDiameterList(const std::wstring& productLine);
  void FillGrid(const std::wstring& model);

  /// The package import of the chosen file on its worker (the import button without the file
  /// dialog). Refused while an import runs.
  bool StartImport(const std::wstring& packagePath);
  /// Waits for a running import to end (serving its boxes meanwhile).
  void WaitForImport();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  /// Escape and Enter do not close the dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReadDefaultImplant();
  void WriteDefaultImplant();
  void ShowDefaultImplant();
  void SetLabelTexts();
  void CreateGrid();
  void ClearGrid();
  void UpdateButtons();
  void UpdatePreview();
  /// The surface of the implant's model file, or null when it is missing or no sound model of
  /// the implant's sizes (ReadImplantModel).
  vtkSmartPointer<vtkPolyData> ReadModelFile(const zect::zil::ImplantRecord& implant);
  /// The implant's own surface: its model file, else the tube of its sizes; empty when its sizes
  /// make no body.
  vtkSmartPointer<vtkPolyData> ModelOf(const zect::zil::ImplantRecord& implant);
  void ShowPreview();
  void InitPreview();
  void ClosePreview();
  /// Ends the dialog telling the main window UM_IMPLANT_CHOSEN: posted, or sent at once.
  void Close(int result, bool tellAtOnce = false);
  void ShowBox(const wchar_t* key);

  LRESULT OnGridNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnLibraryImported();
  void OnImport();
  void OnNew();
  void OnDelete();
  void OnSetDefault();
  void OnAddToPlan();
  void OnReplace();
  void ImportPackageThread();
  void RunImportWithBoxes();
  void EnableLibraryActions(bool enabled);

  std::wstring InstallRoot;
  std::wstring ConfigFile;
  zect::zil::CImplantLib Library;
  zect::zdg::CZeDataGrid* Grid = nullptr;  // owned by its Qt parent, this dialog
  QComboBox* BrandCombo = nullptr;
  QComboBox* DiameterCombo = nullptr;
  std::vector<zect::zil::ImplantRecord> LibraryRows;
  int ShownRowCount = 0;
  zect::zil::ImplantRecord SelectedImplant;
  zect::zil::ImplantRecord DefaultImplant;
  zect::zil::ImplantRecord DefaultAsRead;
  std::unique_ptr<CImplantReplaceDlg> ReplaceDialog;
  bool DefaultRead = false;
  vtkSmartPointer<vtkPolyData> PreviewPolyData;
  vtkSmartPointer<vtkPolyData> SelectedModel;
  vtkSmartPointer<vtkZeSTLReader> ModelReader;
  vtkSmartPointer<vtkActor> PreviewActor;
  vtkSmartPointer<vtkProperty> PreviewProperty;
  COLORREF PreviewColor = 0;
  vtkSmartPointer<vtkRenderer> PreviewRenderer;
  plat::VtkViewHost* PreviewHost = nullptr;
  std::wstring PackagePath;
  std::atomic<bool> importing_{false};  ///< the library actions are given to the worker
  std::thread importThread_;
};
