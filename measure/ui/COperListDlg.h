#pragma once
// The saved view states of the CT page (dialog 253, modal): list them, save the current one
// under a remark (dialog 254), go back to one, delete one or all. Without the CT page's
// window nothing is listed, saved, shown or deleted.
#include <string>
#include <vector>

#include "data/archive/SPosData.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QTableWidget;

/// The CT page as the two dialogs reach it.
class ViewPositionHost {
 public:
  virtual ~ViewPositionHost() = default;
  /// False while the CT page has no window.
  virtual bool HasCtPage() const = 0;
  virtual std::vector<SPosData> GetPositions() const = 0;
  virtual void RestorePosition(int index) = 0;
  virtual void DeletePosition(int index) = 0;
  virtual void ClearPositions() = 0;
  /// A record of the page's current views with that remark (narrow text).
  virtual SPosData CurrentPosition(const std::string& remark) const = 0;
  virtual void AppendPosition(const SPosData& record) = 0;
};

/// Asks for the remark of a new state (dialog 254).
class COperInfoDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 254;
  static constexpr int kRemarkId = 1474, kRemarkLabelId = 1473;
  explicit COperInfoDlg(plat::WindowBase* parent);
  /// The remark typed, after OK.
  std::wstring remark;

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QLineEdit* edit_;
};

class COperListDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 253;
  static constexpr int kListId = 1471, kSaveId = 5, kViewId = 6, kDeleteId = 3, kDeleteAllId = 4;

  COperListDlg(plat::WindowBase* parent, ViewPositionHost& host);

  void RefreshList(const std::vector<SPosData>& positions);
  /// Appends the page's current state under remark, then closes the list.
  void SaveCurrentPosition(const std::wstring& remark);
  int RememberedSelection() const { return selection_; }
  QTableWidget* List() const { return list_; }

 protected:
  void OnInitDialog() override;

 private:
  void OnClick();
  void OnSave();
  void OnView();
  void OnDelete();
  void OnDeleteAll();

  ViewPositionHost& host_;
  QTableWidget* list_;
  int selection_ = -1;
};
