/*
 * Implements Windows-style menu calls on top of QMenu: a command id is kept as the data of its
 * QAction, the receiving window as a property of the menu. A click passes through the routing
 * connected when the item was appended, which climbs the Qt parents to the nearest owner and
 * queues WM_COMMAND for a later turn of the event loop. A menu bar shows the same action objects
 * as its root menu, so text, tick and grey state need no copying; only changes to the item list
 * are mirrored, by a queued sync.
 */
#include "platform/ui/Menu.h"

#include "platform/ui/DeliverMessage.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <vector>

namespace plat {

namespace {

constexpr char kOwnerProperty[] = "tolvaneMenuOwner";
constexpr char kSyncPendingProperty[] = "tolvaneMenuBarSyncPending";

UINT CommandIdOf(const QAction* action) { return action->data().toUInt(); }

// Searches depth first and returns the first match, so a duplicate id further on is not reached.
// Separators are passed over because their missing data would read as id 0.
QAction* FindByCommand(const QMenu* menu, UINT commandId) {
  for (QAction* action : menu->actions()) {
    if (QMenu* popup = action->menu()) {
      if (QAction* found = FindByCommand(popup, commandId)) return found;
    } else if (!action->isSeparator() && CommandIdOf(action) == commandId) {
      return action;
    }
  }
  return nullptr;
}

HWND FindOwner(const QObject* from) {
  for (const QObject* object = from; object; object = object->parent()) {
    const QVariant owner = object->property(kOwnerProperty);
    // An owner stored as 0 is still a valid value and ends the climb; only an object without the
    // property passes the question on to its parent.
    if (owner.isValid()) return owner.toULongLong();
  }
  return 0;
}

/// Windows menus never tick an item by themselves, and the command arrives as a
/// posted message once the menu has closed, so a handler may rebuild the menu.
void RouteCommand(QAction* action) {
  QObject::connect(action, &QAction::triggered, action, [action](bool checked) {
    // Qt has toggled the item before this signal: a ticked item arrives with checked false and is
    // set back to true. setChecked does not emit triggered, so this does not recurse.
    if (action->isCheckable()) action->setChecked(!checked);
    if (!action->isEnabled()) return;  // a greyed item sends nothing, also by shortcut
    const HWND owner = FindOwner(action);
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(CommandIdOf(action)), 0);
    // The timer hangs on the application and captures plain values, so the command still goes out
    // if the action is deleted first.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [owner, wParam] { DeliverMessage(owner, WM_COMMAND, wParam, 0); });
  });
}

UINT StateOf(const QAction* action) {
  if (action->menu()) return MF_POPUP | (action->isEnabled() ? 0 : MF_GRAYED);
  if (action->isSeparator()) return MF_SEPARATOR;
  return (action->isChecked() ? MF_CHECKED : 0) | (action->isEnabled() ? 0 : MF_GRAYED);
}

void SyncMenuBar(QMenuBar* bar, const QMenu* root) {
  // Cleared first, so the next change can queue a sync again. The removals below only detach the
  // actions; the root menu keeps them.
  bar->setProperty(kSyncPendingProperty, false);
  for (QAction* action : bar->actions()) bar->removeAction(action);
  if (root) bar->addActions(root->actions());
}

/// Keeps a menu bar showing its root menu's items. Changes to the item list are
/// mirrored after the current event, never while Qt is still removing an action.
class MenuBarMirror final : public QObject {
 public:
  MenuBarMirror(QMenuBar* bar, QMenu* root) : QObject(bar), bar_(bar), root_(root) {
    root->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Three AppendMenu calls in one event share one sync: the second and third find the flag set.
    if ((event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) &&
        !bar_->property(kSyncPendingProperty).toBool()) {
      bar_->setProperty(kSyncPendingProperty, true);
      QPointer<QMenu> root = root_;
      // With the bar as context the call is dropped if the bar goes first; if the menu goes first,
      // root reads null and the bar is left empty.
      QTimer::singleShot(0, bar_, [bar = bar_, root] { SyncMenuBar(bar, root); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QMenuBar* bar_;
  QPointer<QMenu> root_;
};

}  // namespace

Menu::Menu(QMenu* menu) : menu_(menu) {}

bool Menu::IsNull() const { return menu_.isNull(); }

QMenu* Menu::GetQMenu() const { return menu_.data(); }

Menu Menu::CreatePopup(const QString& caption, QWidget* parent) {
  return Menu(new QMenu(caption, parent));
}

int Menu::GetMenuItemCount() const { return menu_ ? menu_->actions().size() : -1; }

UINT Menu::GetMenuItemID(int position) const {
  if (!menu_ || position < 0 || position >= menu_->actions().size()) return MENU_ITEM_NOT_FOUND;
  const QAction* action = menu_->actions().at(position);
  if (action->menu()) return MENU_ITEM_NOT_FOUND;
  return action->isSeparator() ? 0 : CommandIdOf(action);
}

Menu Menu::GetSubMenu(int position) const {
  if (!menu_ || position < 0 || position >= menu_->actions().size()) return Menu();
  return Menu(menu_->actions().at(position)->menu());
}

namespace {
// By position only this menu's own items count, by command those inside its popups too. A popup's
// own entry can be reached only by position.
QAction* FindItem(const QMenu* menu, UINT item, UINT flags) {
  if (!menu) return nullptr;
  if (flags & MF_BYPOSITION) {
    const QList<QAction*> actions = menu->actions();
    return item < static_cast<UINT>(actions.size()) ? actions.at(static_cast<int>(item)) : nullptr;
  }
  return FindByCommand(menu, item);
}
}  // namespace

UINT Menu::GetMenuState(UINT item, UINT flags) const {
  const QAction* action = FindItem(menu_, item, flags);
  return action ? StateOf(action) : MENU_ITEM_NOT_FOUND;
}

UINT Menu::CheckMenuItem(UINT item, UINT flags) {
  QAction* action = FindItem(menu_, item, flags);
  if (!action || action->isSeparator()) return MENU_ITEM_NOT_FOUND;
  const UINT previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
  // An unticked item shows no mark, as before its first tick (Qt would draw an empty box).
  const bool check = (flags & MF_CHECKED) != 0;
  action->setCheckable(check);
  action->setChecked(check);
  return previous;
}

bool Menu::CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
  if (first > last || check < first || check > last) return false;
  std::vector<QAction*> group;
  // Collects every item before changing one, so a failed call has no effect. Ending on equality
  // keeps a last of 0xFFFFFFFF from wrapping the counter.
  for (UINT item = first;; ++item) {
    QAction* action = FindItem(menu_, item, flags);
    if (!action || action->isSeparator() || action->menu()) return false;
    group.push_back(action);
    if (item == last) break;
  }
  for (size_t i = 0; i < group.size(); ++i) {
    group[i]->setCheckable(true);
    // With first 100 and check 101, i = 1 gives 101 and ticks the second item.
    group[i]->setChecked(first + i == check);
  }
  return true;
}

UINT Menu::EnableMenuItem(UINT item, UINT flags) {
  QAction* action = FindItem(menu_, item, flags);
  if (!action) return MENU_ITEM_NOT_FOUND;
  const UINT previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
  return previous;
}

bool Menu::DeleteMenu(UINT item, UINT flags) {
  QAction* action = FindItem(menu_, item, flags);
  if (!action) return false;
  if (QMenu* popup = action->menu()) {
    delete popup;  // takes its menu action along
    return true;
  }
  for (QWidget* widget : action->associatedWidgets()) widget->removeAction(action);
  delete action;
  return true;
}

bool Menu::ModifyMenu(UINT item, UINT flags, UINT newId, const QString& text) {
  QAction* action = FindItem(menu_, item, flags);
  if (!action || action->isSeparator()) return false;
  action->setText(text);
  if (QMenu* popup = action->menu()) {
    popup->setTitle(text);
  } else {
    action->setData(newId);
  }
  return true;
}

QString Menu::GetMenuString(UINT item, UINT flags) const {
  const QAction* action = FindItem(menu_, item, flags);
  return action ? action->text() : QString();
}

bool Menu::AppendMenu(UINT flags, UINT id, const QString& text) {
  if (!menu_) return false;
  if (flags & MF_SEPARATOR) {
    menu_->addSeparator();
    return true;
  }
  auto* action = new QAction(text, menu_);
  action->setData(id);
  if (flags & MF_CHECKED) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
  RouteCommand(action);
  menu_->addAction(action);
  return true;
}

bool Menu::AppendPopup(const QString& caption, Menu popup) {
  QMenu* child = popup.GetQMenu();
  if (!menu_ || !child || child == menu_) return false;
  // setParent without the flags would reset the pop-up window type. The new parent is also what
  // lets FindOwner climb from the child to this menu.
  child->setParent(menu_, child->windowFlags());
  child->setTitle(caption);
  menu_->addMenu(child);
  return true;
}

void Menu::SetOwner(HWND owner) {
  if (menu_) menu_->setProperty(kOwnerProperty, QVariant::fromValue<qulonglong>(owner));
}

HWND Menu::GetOwner() const { return menu_ ? FindOwner(menu_) : 0; }

UINT Menu::TrackPopupMenu(int screenX, int screenY, HWND owner) {
  if (!menu_) return 0;
  // Set before exec, as a click looks the owner up while exec is still running; it stays set
  // afterwards.
  SetOwner(owner);
  const QAction* chosen = menu_->exec(QPoint(screenX, screenY));
  return chosen && !chosen->menu() ? CommandIdOf(chosen) : 0;
}

QMenuBar* CreateMenuBar(Menu root, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  if (QMenu* rootMenu = root.GetQMenu()) {
    // The mirror belongs to the bar and sees only later changes, hence the first sync by hand.
    // Clicks find their owner through the root menu, not the bar.
    new MenuBarMirror(bar, rootMenu);
    SyncMenuBar(bar, rootMenu);
  }
  return bar;
}

}  // namespace plat
