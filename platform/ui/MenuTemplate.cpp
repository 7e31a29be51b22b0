/*
 * Keeps menu descriptions in one process-wide table under a mutex and builds Qt menus from them on
 * request. Each load copies the description and makes a new menu tree, so replacing a resource
 * leaves menus built earlier as they are.
 */
#include "platform/ui/MenuTemplate.h"

#include <QMenu>
#include <QString>

#include <map>
#include <mutex>

namespace plat {

namespace {

struct MenuResources {
  std::mutex mutex;
  std::map<UINT, std::vector<MenuItemTemplate>> menus;
};

MenuResources& Resources() {
  static MenuResources resources;
  return resources;
}

void Fill(Menu& menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    const QString text = QString::fromStdWString(item.text);
    if (!item.items.empty() || (item.flags & MF_POPUP)) {
      Menu popup = Menu::CreatePopup(text, menu.GetQMenu());
      Fill(popup, item.items);
      menu.AppendPopup(text, popup);
      // AppendPopup takes no flags, so the popup is greyed afterwards at the last position: with
      // three items now present, position 2.
      if (item.flags & (MF_GRAYED | MF_DISABLED)) {
        menu.EnableMenuItem(static_cast<UINT>(menu.GetMenuItemCount() - 1),
                            MF_BYPOSITION | MF_GRAYED);
      }
    } else {
      menu.AppendMenu(item.flags, item.id, text);
    }
  }
}

}  // namespace

void RegisterMenuResource(UINT resourceId, std::vector<MenuItemTemplate> items) {
  auto& resources = Resources();
  std::lock_guard lock(resources.mutex);
  resources.menus[resourceId] = std::move(items);
}

Menu LoadMenu(UINT resourceId, QWidget* parent) {
  std::vector<MenuItemTemplate> items;
  {
    // Copied under the lock so that the widgets are built without holding it.
    auto& resources = Resources();
    std::lock_guard lock(resources.mutex);
    auto it = resources.menus.find(resourceId);
    if (it == resources.menus.end()) return Menu();
    items = it->second;
  }
  Menu menu = Menu::CreatePopup(QString(), parent);
  Fill(menu, items);
  return menu;
}

}  // namespace plat
