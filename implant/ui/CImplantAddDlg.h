#pragma once
// A user implant (dialog 32877): brand and diameter (product line) picked from the library or
// typed anew, model number, diameters, length and colour; Add stores it in the library. It has
// no model file: the library previews and plants it as a tube.
#include <vector>

#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace plat {
class CXColourPicker;
}
namespace zect::zil {
class CImplantLib;
struct ImplantRecord;
}

class CImplantAddDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 32877;
  static constexpr int kBrandId = 3004, kDiameterId = 3007, kModelId = 3025;
  static constexpr int kOcclusalId = 3016, kApicalId = 3022, kLengthId = 3028;
  static constexpr int kColourId = 3044, kAddId = 3038;
  /// The labels' column, in pixels, unless a label of the language needs more.
  static constexpr int kLabelWidth = 110;

  /// The result record is filled (names trimmed, IDs stored) on a successful add.
  CImplantAddDlg(zect::zil::CImplantLib* library, zect::zil::ImplantRecord* result,
                 plat::WindowBase* parent);
  ~CImplantAddDlg() override;

  double OcclusalDiameter = 2.5;  ///< mm
  double ApicalDiameter = 3.0;    ///< mm
  double ImplantLength = 10.0;    ///< mm

 protected:
  void OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Widens the labels' column to the widest label of the language, the fields and the
  /// dialog with it.
  void FitLabels();
  void FillBrandList();
  void OnBrandChanged();
  void OnAdd();
  void ShowBox(const wchar_t* key);

  zect::zil::CImplantLib* Library;
  zect::zil::ImplantRecord* Result;
  QComboBox* BrandCombo;
  QComboBox* DiameterCombo;
  QLineEdit* ModelEdit;
  QLineEdit* OcclusalEdit;
  QLineEdit* ApicalEdit;
  QLineEdit* LengthEdit;
  plat::CXColourPicker* Colour;
  std::vector<QLabel*> Labels;  ///< the left column, top to bottom
};
