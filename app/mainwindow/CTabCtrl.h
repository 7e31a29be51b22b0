#pragma once
// The main window's tab control (control 1000): a row of tabs over an area in which the
// pages stand as children; the owner shows and hides the pages.
#include <QRect>

#include <functional>

#include "ports/TabPageDialog.h"
#include "platform/ui/Window.h"

class QTabBar;

class CTabCtrl : public plat::Window, public IPageHost {
 public:
  CTabCtrl(plat::WindowBase* parent, int controlId);

  /// Padding around each tab's text and the smallest tab width, in pixels.
  void SetPadding(int horizontal, int vertical);
  void SetMinTabWidth(int width);

  void InsertItem(int index, const QString& text);
  int GetItemCount() const;
  QString GetItemText(int index) const;
  void SetItemText(int index, const QString& text);
  int GetCurSel() const;
  /// Selects a tab without the change notification, as the owner's own selection.
  void SetCurSel(int index);

  /// Called after the user selected another tab.
  void SetOnSelChange(std::function<void()> onSelChange) { onSelChange_ = std::move(onSelChange); }

  /// The area below the tabs, in this window's coordinates: where the pages stand.
  QRect PageArea() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyStyle();

  QTabBar* tabBar_;
  std::function<void()> onSelChange_;
  bool selectingByOwner_ = false;
  int paddingH_ = 0;
  int paddingV_ = 0;
  int minTabWidth_ = 0;
};
