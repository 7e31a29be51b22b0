#pragma once
// The panoramic curve list (dialog 205): chooses the current curve and edits each curve's display
// settings in a private copy that Apply or OK writes back; only a saved remark goes into its
// record at once.
#include <QString>

#include <functional>
#include <vector>

#include "platform/ui/Dialog.h"

class PanCurveModel;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSlider;
namespace plat {
class CXColourPicker;
}

/// One curve as the list edits it.
struct PanListEntry {
  int index = 0;
  unsigned char showCurveSurface = 0;
  unsigned char showBand = 1;
  int crossSectionLength = 0;
  int crossSectionSpacing = 0;
  int colour = 0;  ///< 0x00BBGGRR (the record's four colour bytes)
  QString remark;
};

/// What the list needs of the page that shows the curves.
struct PanListLinks {
  /// Shows the model's current curve as its record now says.
  std::function<void()> showCurrentCurve;
  /// The panoramic image enhancement; OK calls it when PAN_PROCESSED is set.
  std::function<void()> enhancePanorama;
};

class CPanListDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 205;
  static constexpr int kListId = 1254, kColourId = 1188;
  static constexpr int kShowSurfaceId = 1257, kHideSurfaceId = 1258;
  static constexpr int kShowBandId = 1259, kHideBandId = 1260;
  static constexpr int kLengthId = 1255, kLengthTextId = 1160;
  static constexpr int kSpacingId = 1256, kSpacingTextId = 1263;
  static constexpr int kRemarkId = 1343, kSaveRemarkId = 1344, kApplyId = 4;
  static constexpr int kRemarkUnits = 255;

  CPanListDlg(plat::WindowBase* parent, PanCurveModel& model, PanListLinks links);
  ~CPanListDlg() override;

  const std::vector<PanListEntry>& Entries() const { return entries_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void EnableControls();
  void OnSelChange();
  void ShowEntry(int row);
  PanListEntry* SelectedEntry();
  QString LineLabel(int index) const;
  void SetFlag(unsigned char PanListEntry::*flag, unsigned char value);
  LRESULT OnColourChanged(WPARAM colour, LPARAM pickerId);
  void OnHScroll();
  void ShowSliderTexts();
  void OnSaveRemark();
  void OnApply();
  /// Current := the selection, every entry into its record, the page shows the current curve.
  /// False when there is no curve or no selection.
  bool WriteBack();

  PanCurveModel& model_;
  PanListLinks links_;
  std::vector<PanListEntry> entries_;
  QListWidget* list_;
  plat::CXColourPicker* colour_;
  QButtonGroup* surface_;
  QButtonGroup* band_;
  QSlider* length_;
  QSlider* spacing_;
  QLabel* lengthText_;
  QLabel* spacingText_;
  QPlainTextEdit* remark_;
};
