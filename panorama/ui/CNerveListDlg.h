#pragma once
// The nerve canal list (dialog 204): selecting a nerve makes it current at once; its colour,
// tube diameter and visibility are edited in a private copy that Apply or OK writes back, each
// nerve then telling the main window by UM_NERVES_CHANGED (0, index).
#include <vector>

#include "platform/ui/Dialog.h"

class NerveManager;
class QButtonGroup;
class QLabel;
class QListWidget;
class QSlider;
namespace plat {
class CXColourPicker;
}

/// One nerve as the list edits it.
struct NerveListEntry {
  int index = 0;
  unsigned char shown = 1;
  int colour = 0;       ///< 0x00BBGGRR
  double diameter = 0;  ///< mm
};

class CNerveListDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 204;
  static constexpr int kListId = 1239, kColourId = 1240, kDiameterId = 1241;
  static constexpr int kDiameterTextId = 1264, kShowId = 1242, kHideId = 1243, kApplyId = 5189;

  CNerveListDlg(plat::WindowBase* parent, NerveManager& nerves);
  ~CNerveListDlg() override;

  const std::vector<NerveListEntry>& Entries() const { return entries_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void EnableControls();
  void OnSelChange();
  void ShowEntry(int row);
  NerveListEntry* SelectedEntry();
  void SetShown(unsigned char shown);
  LRESULT OnColourChanged(WPARAM colour, LPARAM pickerId);
  void OnHScroll();
  void ShowDiameterText();
  void OnApply();

  NerveManager& nerves_;
  std::vector<NerveListEntry> entries_;
  QListWidget* list_;
  plat::CXColourPicker* colour_;
  QSlider* diameter_;
  QLabel* diameterText_;
  QButtonGroup* shown_;
};
