#pragma once
// Menu resources: menus described once by number (the menu bar of the main window,
// the drop-down menus of tool buttons) and built as Qt menus on demand.
#include "platform/ui/Menu.h"

#include <string>
#include <vector>

namespace plat {

/// One item: a command (id, text, optional MF_CHECKED / MF_GRAYED), a separator
/// (MF_SEPARATOR) or a popup (non-empty items, or MF_POPUP).
struct MenuItemTemplate {
  UINT id = 0;
  std::wstring text;
  UINT flags = MF_STRING;
  std::vector<MenuItemTemplate> items;
};

/// Registers (or replaces) the menu resource with that number.
void RegisterMenuResource(UINT resourceId, std::vector<MenuItemTemplate> items);
/// Builds a new menu from the resource, owned by parent; a null menu when no
/// such resource is registered. Position 0 of a button's drop-down resource is
/// its popup, as on Windows.
Menu LoadMenu(UINT resourceId, QWidget* parent);

}  // namespace plat
