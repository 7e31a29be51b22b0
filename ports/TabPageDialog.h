#pragma once
// A page of the main window's tab control: a dialog that stands inside the tab control
// instead of in a window of its own. The CT, 2D and film pages derive from it; until
// their own classes exist the main window shows plain pages of their dialog numbers.
#include <QRect>

#include "platform/ui/Dialog.h"

/// The window the pages stand in (the main window's tab control).
class IPageHost {
 public:
  virtual ~IPageHost() = default;
  /// The area the pages fill, in the host's coordinates.
  virtual QRect PageArea() const = 0;
};

class TabPageDialog : public plat::Dialog {
 public:
  static constexpr UINT IDD_CT_PAGE = 135;
  static constexpr UINT IDD_2D_PAGE = 134;
  static constexpr UINT IDD_FILM_PAGE = 207;

  /// tabControl: the window the page stands in (its logical and Qt parent).
  TabPageDialog(UINT idd, plat::WindowBase* tabControl);

 protected:
  // A page never ends: Enter and Escape in any of its controls do nothing.
  void OnOK() override {}
  void OnCancel() override {}
};
