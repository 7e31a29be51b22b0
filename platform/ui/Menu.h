#pragma once
// Menus addressed as on Windows: an item by its command id (searched through the
// popups too) or by its position; commands go to the owning window as WM_COMMAND.
#include "platform/core/WinTypes.h"

#include <QPointer>

class QMenu;
class QMenuBar;
class QString;
class QWidget;

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
/// Returned where Windows returns -1: no such item.
constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

namespace plat {

/// A handle on a menu: the item list of a menu bar, or a popup. Copies refer to
/// the same menu; the handle turns null when the menu is destroyed. The Qt
/// parent of the menu owns it. `item` is a command id with MF_BYCOMMAND and a
/// zero-based position with MF_BYPOSITION.
class Menu {
 public:
  Menu() = default;
  explicit Menu(QMenu* menu);

  /// An empty popup owned by parent.
  static Menu CreatePopup(const QString& caption, QWidget* parent);

  bool IsNull() const;
  QMenu* GetQMenu() const;

  /// Items including separators; -1 for a null menu.
  int GetMenuItemCount() const;
  /// The item's command id; 0 for a separator; MENU_ITEM_NOT_FOUND for a popup
  /// or a position without an item.
  UINT GetMenuItemID(int position) const;
  /// The popup at a position, or a null menu.
  Menu GetSubMenu(int position) const;

  /// MF_CHECKED, MF_GRAYED, MF_POPUP, MF_SEPARATOR as they apply; MENU_ITEM_NOT_FOUND
  /// when there is no such item.
  UINT GetMenuState(UINT item, UINT flags) const;
  /// flags: MF_CHECKED or MF_UNCHECKED with the addressing flag. Returns the
  /// previous check state, or MENU_ITEM_NOT_FOUND.
  UINT CheckMenuItem(UINT item, UINT flags);
  /// One choice among the items first..last (command ids with MF_BYCOMMAND, positions with
  /// MF_BYPOSITION): check is checked and the others unchecked, and each shows its check box.
  /// False, changing nothing, when check lies outside the range or an item of it is missing.
  bool CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags);
  /// flags: MF_ENABLED, MF_GRAYED or MF_DISABLED with the addressing flag.
  /// Returns the previous state (MF_ENABLED or MF_GRAYED), or MENU_ITEM_NOT_FOUND.
  UINT EnableMenuItem(UINT item, UINT flags);
  /// Removes the item; a popup is destroyed with its items. False when not found.
  bool DeleteMenu(UINT item, UINT flags);
  /// Sets the item's text and, for a command item, its id (newId); a popup keeps
  /// its drop-down menu. False when not found.
  bool ModifyMenu(UINT item, UINT flags, UINT newId, const QString& text);
  /// The item's text (empty when not found).
  QString GetMenuString(UINT item, UINT flags) const;
  /// Appends a command item (MF_STRING, optionally MF_CHECKED/MF_GRAYED) or a
  /// separator (MF_SEPARATOR, id and text unused).
  bool AppendMenu(UINT flags, UINT id, const QString& text);
  /// Appends a popup under the given caption; this menu's Qt tree then owns it.
  bool AppendPopup(const QString& caption, Menu popup);

  /// Commands of this menu and of its popups go to owner (a window handle) as
  /// WM_COMMAND with the id in the low word. Popups without an owner of their
  /// own use the nearest owning menu above them.
  void SetOwner(HWND owner);
  HWND GetOwner() const;

  /// Shows the menu as a pop-up at a screen position and waits until it closes;
  /// a chosen command reaches owner. Returns the chosen command id, or 0.
  UINT TrackPopupMenu(int screenX, int screenY, HWND owner);

 private:
  QPointer<QMenu> menu_;
};

/// A menu bar on parent that shows the items of root and follows later changes
/// to root's item list (items added, deleted or modified).
QMenuBar* CreateMenuBar(Menu root, QWidget* parent);

}  // namespace plat
