#pragma once
// The region grey-level window (dialog 218): the region of an area measurement coloured by
// bone-quality class (D1..D4) at twice its size, the share of each class, the four class
// colours to choose, and a screenshot of the window into the patient's picture folder.
#include <string>

#include "measure/RegionClasses.h"
#include "platform/ui/Dialog.h"

class QLabel;
class vtkImageData;
namespace plat {
class CXColourPicker;
}

class CCROIBoneDensityDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 218;
  static constexpr int kFirstColourId = 1375;  ///< 1375..1378: D1..D4
  static constexpr int kFirstTextId = 1381;    ///< 1381..1384: D1..D4
  static constexpr int kPictureId = 1386, kSaveId = 1387;

  explicit CCROIBoneDensityDlg(plat::WindowBase* parent);

  /// Crops and classifies the cut image. False without one (or with one of no grey values):
  /// the window is then cleared and says that there are no grey levels.
  bool ClassifyRegion(vtkImageData* cut);
  /// The picture of the last classification, shown at twice its size.
  void UpdateOverlay();
  /// The picture in the colours now chosen (same shares).
  void RecolorOverlay();
  /// Writes the window into <data>/Picture/<patient>/<series>/<time>.bmp, records and opens
  /// it; the path written.
  std::wstring SaveAsBmp();

  const RegionClasses& Classes() const { return classes_; }
  QLabel* Picture() const { return picture_; }

 protected:
  void OnInitDialog() override;

 private:
  RegionClasses::Colours ChosenColours() const;
  void ShowTexts();

  RegionClasses classes_;
  plat::CXColourPicker* colours_[RegionClasses::kClassCount];
  QLabel* texts_[RegionClasses::kClassCount];
  QLabel* picture_;
};
