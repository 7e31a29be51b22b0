#pragma once
// The planted implant list (dialog 201): a modeless, always-on-top tool window listing the
// implants as "Implant%d". It shows the chosen one's brand, diameter, model and length, changes
// its colour or shows and hides it, resizes a generic implant, and exports the list as text.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Dialog.h"

class CImplantLibDlg;
class IMainWindow;
class QButtonGroup;
class QLabel;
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

  /// Takes the texts of the current language and widens the label column to the widest of
  /// them; the value column moves along. Shown or hidden, the dialog speaks it from then on.
  void ApplyLanguage();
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
  void FitLabelColumn();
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
  std::vector<QLabel*> Labels;
  /// The controls right of the labels with their x for the narrowest column, in pixels.
  std::vector<std::pair<QWidget*, int>> ValueColumn;
  int ValueShift = 0;  ///< how far the values stand right of that x, in pixels
  COLORREF ImplantColorValue = 0;
  std::wstring PaintedBrand;
  std::wstring PaintedModel;
};
