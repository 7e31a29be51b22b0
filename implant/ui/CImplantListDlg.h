#pragma once
// The planted implant list (dialog 201): a modeless, always-on-top tool window listing the
// implants as "Implant%d". It shows the chosen one's brand, diameter, model and length, changes
// its colour or shows and hides it, resizes a generic implant, and exports the list as text.
#include <string>

#include "platform/ui/Dialog.h"

class CImplantLibDlg;
class IMainWindow;
class QButtonGroup;
class QListWidget;
namespace plat {
class CXColourPicker;
}

class CImplantListDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 201;
  static constexpr int kListId = 1196, kBrandId = 4397, kDiameterId = 1198, kModelId = 1199;
  static constexpr int kLengthId = 1202, kColourId = 4444, kShowId = 1247, kHideId = 1248;
  static constexpr int kExportId = 1189, kChangeId = 1;

  /// library: the library dialog that builds the tube of a resized generic implant.
  explicit CImplantListDlg(CImplantLibDlg& library, plat::WindowBase* parent = nullptr);
  ~CImplantListDlg() override;

  /// Link to the main window: its implant manager and 3D view. Set right after construction.
  IMainWindow* MainWindow = nullptr;

  /// Refills the list from the implant manager and shows the manager's selected implant.
  void RefreshList();
  /// The whole list as the export writes it: FF FE and UTF-16LE text.
  std::string ExportBytes() const;
  /// Writes ExportBytes() to path (replacing a file); false on any file error.
  bool ExportTo(const std::wstring& path) const;

  const std::wstring& GetPaintedBrand() const { return PaintedBrand; }
  const std::wstring& GetPaintedModel() const { return PaintedModel; }
  COLORREF GetImplantColorValue() const { return ImplantColorValue; }

 protected:
  void OnInitDialog() override;
  /// Neither Enter nor Escape closes the window; the change button is the default button.
  void OnOK() override {}
  void OnCancel() override {}
  /// The close box hides the window.
  void OnClose() override { EndDialog(IDOK); }
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowImplant(int index, bool select);
  void OnSelChange();
  void UpdateControls();
  int SelectedIndex() const;
  void AfterAppearanceChange();
  LRESULT OnColourChanged(WPARAM colour, LPARAM pickerId);
  void OnShowHide(bool visible);
  void OnChange();
  void OnExport();
  void ShowBox(const wchar_t* key);

  CImplantLibDlg& Library;
  QListWidget* List;
  plat::CXColourPicker* ColourPicker;
  QButtonGroup* ShowHide;
  COLORREF ImplantColorValue = 0;
  std::wstring PaintedBrand;
  std::wstring PaintedModel;
};
