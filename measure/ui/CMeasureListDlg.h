#pragma once
// The modeless measurement list (dialog 226): number, name, value, type and remark of every
// active measurement, newest first. It refills whenever the manager's list changes, so a row
// always stands for the measurement at its index. OK and a double-click show a measurement in
// its view; the delete buttons go through the main window.
#include "measure/ui/MeasureListHost.h"
#include "platform/ui/Dialog.h"

class MeasureToolManager;
class QTableWidget;

class CMeasureListDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 226;
  static constexpr int kListId = 3042, kDeleteId = 1375, kDeleteAllId = 1392;

  CMeasureListDlg(plat::WindowBase* parent, const MeasureToolManager& manager,
                  MeasureListHost& host);

  /// Fills the rows again from the manager's list.
  void RefreshList();
  QTableWidget* List() const { return list_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  int SelectedRow() const;
  /// The node of row (below 0: the first); null when the list is shorter.
  const MeasurementNode* NodeOfRow(int row) const;
  void OnDeleteSelected();
  void OnDeleteAll();
  void Close();

  const MeasureToolManager& manager_;
  MeasureListHost& host_;
  QTableWidget* list_;
};
