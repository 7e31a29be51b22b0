// Menus by resource number, position and command id; commands reach the owner.
#include "platform/ui/GuiTestApp.h"

#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

// Drives menus built from registered templates, both through the Menu calls and through the Qt
// actions behind them, so that the two views are held to the same state. The fixture registers the
// templates, a test loads one for an owner window, and items are then found by position within one
// menu or by command id through its popups. Triggered actions come back to the owner as commands
// while events are served, which is why those tests wait before they compare.
constexpr UINT kTestMenuBar = 9129;
constexpr UINT kTestDropDown = 9142;

// Runs before each test of the fixture, so the same numbers are registered repeatedly. The tests
// still expect four entries in the bar, so a repeated registration must not add to the earlier
// one.
void RegisterTestMenus() {
  RegisterMenuResource(
      kTestMenuBar,
      {
          {0,
           L"File",
           MF_POPUP,
           {{32892, L"Export BMP"}, {0, L"", MF_SEPARATOR}, {57665, L"Exit"}}},
          {0,
           L"Print",
           MF_POPUP,
           {{32890, L"Show ruler", MF_CHECKED},
            {32903, L"Reverse background"},
            {32913, L"Ceph 1:1", MF_CHECKED},
            {32914, L"Pan 1:1", MF_CHECKED}}},
          {0,
           L"Advanced",
           MF_POPUP,
           {{32910, L"STL..."},
            {32912, L"Align..."},
            {32920, L"Airway"},
            {0,
             L"Occlusion",
             MF_POPUP,
             {{32918, L"Separate jaws"}, {32919, L"Slice test", MF_GRAYED}}}}},
          {0, L"Options", MF_POPUP, {{32828, L"Settings"}, {32905, L"Ceph analysis"}}},
      });
  // The drop-down is wrapped in an outer menu with a single popup, so its users take GetSubMenu(0)
  // to reach the three items.
  RegisterMenuResource(
      kTestDropDown,
      {
          {0, L"MPR", MF_POPUP, {{32791, L"Axial"}, {32792, L"Sagittal"}, {32793, L"Coronal"}}},
      });
}

class CommandWindow : public Window {
 public:
  std::vector<UINT> commands;

 protected:
  // Keeps the low word of wParam, which holds the command id, in order of arrival, so a test can
  // check both which commands came and their sequence.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return true;
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestMenus(); }
};

TEST_F(MenuTest, ItemsAreAddressedByPositionAndCommandId) {
  Window owner;
  Menu bar = LoadMenu(kTestMenuBar, &owner);
  ASSERT_FALSE(bar.IsNull());
  EXPECT_EQ(bar.GetMenuItemCount(), 4);
  Menu file = bar.GetSubMenu(0);
  EXPECT_EQ(file.GetMenuItemCount(), 3);
  EXPECT_EQ(file.GetMenuItemID(0), 32892u);
  // A separator answers with id 0, unlike a popup or a position past the end, which both give
  // MENU_ITEM_NOT_FOUND.
  EXPECT_EQ(file.GetMenuItemID(1), 0u);                  // separator
  EXPECT_EQ(bar.GetMenuItemID(0), MENU_ITEM_NOT_FOUND);  // a popup
  EXPECT_EQ(file.GetMenuItemID(7), MENU_ITEM_NOT_FOUND);
  EXPECT_TRUE(bar.GetSubMenu(9).IsNull());
  // By command, the search goes through every popup, also nested ones.
  EXPECT_EQ(bar.GetMenuState(32919, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(bar.GetMenuState(32890, MF_BYCOMMAND), MF_CHECKED);
  // The state is compared whole: MF_POPUP alone, without the item count Windows packs into the
  // high byte for a popup.
  EXPECT_EQ(bar.GetMenuState(3, MF_BYPOSITION), MF_POPUP);
  // Position 2 of the bar is Advanced, position 3 in there is Occlusion, and its second item is
  // 32919.
  EXPECT_EQ(bar.GetSubMenu(2).GetSubMenu(3).GetMenuItemID(1), 32919u);
  EXPECT_EQ(bar.GetMenuState(4242, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuTest, CheckEnableDeleteAndModify) {
  Window owner;
  Menu bar = LoadMenu(kTestMenuBar, &owner);
  Menu print = bar.GetSubMenu(1);

  // The result is the state before the call: the first call ticks the item but reports it
  // unticked, and the second reports the tick the first one made.
  EXPECT_EQ(bar.CheckMenuItem(32903, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(bar.CheckMenuItem(32903, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
  EXPECT_EQ(print.CheckMenuItem(0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);  // 32890
  // Unticked by position through the popup, read by command through the bar: both handles work on
  // the same items.
  EXPECT_EQ(bar.GetMenuState(32890, MF_BYCOMMAND), MF_UNCHECKED);
  // Once unticked an item shows no mark, not an empty box.
  EXPECT_FALSE(print.GetQMenu()->actions().at(0)->isCheckable());
  EXPECT_EQ(bar.CheckMenuItem(4242, MF_CHECKED), MENU_ITEM_NOT_FOUND);

  EXPECT_EQ(bar.EnableMenuItem(32920, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(bar.GetMenuState(32920, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(bar.EnableMenuItem(32920, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);

  // Deleted through the bar although the items sit in Print; the handle taken earlier sees its
  // four items drop to two.
  EXPECT_TRUE(bar.DeleteMenu(32913, MF_BYCOMMAND));
  EXPECT_TRUE(bar.DeleteMenu(32914, MF_BYCOMMAND));
  EXPECT_FALSE(bar.DeleteMenu(32914, MF_BYCOMMAND));
  EXPECT_EQ(print.GetMenuItemCount(), 2);
  EXPECT_EQ(bar.GetMenuState(32913, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);

  // The id is passed again as the item's new id, so the caption can still be looked up under
  // 57665.
  EXPECT_TRUE(bar.ModifyMenu(57665, MF_BYCOMMAND | MF_STRING, 57665, "Quit"));
  EXPECT_EQ(bar.GetMenuString(57665, MF_BYCOMMAND), "Quit");
  // A popup's caption changes; its drop-down menu stays.
  EXPECT_TRUE(bar.ModifyMenu(2, MF_BYPOSITION | MF_STRING, 0, "Extras"));
  EXPECT_EQ(bar.GetMenuString(2, MF_BYPOSITION), "Extras");
  EXPECT_EQ(bar.GetSubMenu(2).GetMenuItemCount(), 4);
  // Deleting a popup takes its items along.
  EXPECT_TRUE(bar.DeleteMenu(3, MF_BYPOSITION));
  EXPECT_EQ(bar.GetMenuState(32905, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
}

// A choice among items: each shows its check box, the one chosen ticked, from the first
// choice on; a range it cannot make changes nothing.
TEST_F(MenuTest, ARadioCheckTicksOneItemOfTheRangeAndShowsAllAsChoices) {
  Window owner;
  Menu languages = Menu::CreatePopup("Language", &owner);
  for (UINT id : {32817u, 32818u, 32819u, 32820u}) languages.AppendMenu(MF_STRING, id, "language");
  languages.AppendMenu(MF_STRING, 32821, "other");
  // Reads the marks from the Qt actions instead of asking Menu, one character per item, so it
  // tells an empty check box from none at all.
  const auto shown = [&] {
    std::string marks;
    for (QAction* item : languages.GetQMenu()->actions())
      marks += !item->isCheckable() ? '-' : item->isChecked() ? 'x' : 'o';
    return marks;
  };
  // The cases run in order on one menu, so each refused choice must leave the "ooox-" of the third
  // case. The last mark stays '-' throughout because 32821 is never part of a range that is
  // accepted.
  struct Case {
    UINT first, last, check, flags;
    bool done;
    const char* after;  ///< each item: '-' no check box, 'o' an empty one, 'x' ticked
  } cases[] = {
      {32817, 32820, 32819, MF_BYCOMMAND, true, "ooxo-"},
      {32817, 32820, 32817, MF_BYCOMMAND, true, "xooo-"},
      {0, 3, 3, MF_BYPOSITION, true, "ooox-"},
      {32817, 32820, 32821, MF_BYCOMMAND, false, "ooox-"},  // outside the range
      {32817, 32822, 32818, MF_BYCOMMAND, false, "ooox-"},  // 32822 is missing
      {3, 5, 4, MF_BYPOSITION, false, "ooox-"},              // no position 5
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languages.CheckMenuRadioItem(c.first, c.last, c.check, c.flags), c.done) << c.after;
    EXPECT_EQ(shown(), c.after);
  }
}

TEST_F(MenuTest, AppendedItemsCanBeRemovedByPosition) {
  Window owner;
  Menu list = Menu::CreatePopup("History", &owner);
  for (UINT i = 0; i < 4; ++i) {
    EXPECT_TRUE(list.AppendMenu(MF_STRING, 2233 + i, QString("curve %1").arg(i)));
  }
  // Remove from position 1 on and append again with consecutive ids.
  while (list.GetMenuItemCount() > 1) list.DeleteMenu(1, MF_BYPOSITION);
  // Each deletion at position 1 moves the rest up, so the loop ends with only 2233 left and id
  // 2234 is free to be used again at position 1.
  list.AppendMenu(MF_STRING, 2234, "curve 2");
  EXPECT_EQ(list.GetMenuItemCount(), 2);
  EXPECT_EQ(list.GetMenuItemID(1), 2234u);
  EXPECT_EQ(list.GetMenuString(1, MF_BYPOSITION), "curve 2");
}

TEST_F(MenuTest, CommandsReachTheOwnerWithoutTickingTheItem) {
  CommandWindow window;
  window.SetMenu(LoadMenu(kTestMenuBar, &window));
  Menu bar = window.GetMenu();
  // Fetches the Qt action itself, so that triggering it takes the path of a user's click;
  // separators count as positions here too.
  auto actionOf = [&](UINT pos, UINT item) {
    return bar.GetSubMenu(pos).GetQMenu()->actions().at(item);
  };

  actionOf(1, 1)->trigger();                           // 32903, unchecked
  actionOf(1, 0)->trigger();                           // 32890, checked
  actionOf(2, 3)->menu()->actions().at(1)->trigger();  // 32919 is greyed: nothing
  ASSERT_TRUE(test::WaitUntil([&] { return window.commands.size() == 2; }));
  // Serves events a little longer after the two expected commands, so that a late third one from
  // the greyed item would show in the comparison.
  test::PumpEventsFor(20);
  EXPECT_EQ(window.commands, (std::vector<UINT>{32903, 32890}));
  EXPECT_EQ(bar.GetMenuState(32903, MF_BYCOMMAND), MF_UNCHECKED);
  // Qt toggles a checkable action when it is triggered, so the tick on 32890 survives only if the
  // menu undoes that; changing the tick is left to the owner.
  EXPECT_EQ(bar.GetMenuState(32890, MF_BYCOMMAND), MF_CHECKED);

  // A button's drop-down menu has its own owner.
  CommandWindow other;
  Menu dropDown = LoadMenu(kTestDropDown, &other).GetSubMenu(0);
  dropDown.SetOwner(other.GetSafeHwnd());
  dropDown.GetQMenu()->actions().at(2)->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return other.commands.size() == 1; }));
  EXPECT_EQ(other.commands.front(), 32793u);
  // The count is still two, so the drop-down's command went to its own owner and not to the first
  // window as well.
  EXPECT_EQ(window.commands.size(), 2u);
}

TEST_F(MenuTest, APopupMenuReturnsTheChosenCommandAndSendsIt) {
  CommandWindow window;
  Menu dropDown = LoadMenu(kTestDropDown, &window).GetSubMenu(0);
  // Set up before the call below, which does not return until the popup is closed; the timer fires
  // while the popup is open.
  QTimer::singleShot(50, [] {
    // Down twice to the second item, then Enter, as a user would choose it.
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QTest::keyClick(popup, Qt::Key_Down);
      QTest::keyClick(popup, Qt::Key_Down);
      QTest::keyClick(popup, Qt::Key_Return);
    }
  });
  // The choice comes back twice: as the return value and as a command to the window, which is
  // waited for separately.
  EXPECT_EQ(dropDown.TrackPopupMenu(100, 100, window.GetSafeHwnd()), 32792u);
  ASSERT_TRUE(test::WaitUntil([&] { return window.commands.size() == 1; }));
  EXPECT_EQ(window.commands.front(), 32792u);
}

TEST_F(MenuTest, TheMenuBarFollowsChangesOfItsRoot) {
  CommandWindow window;
  window.SetMenu(LoadMenu(kTestMenuBar, &window));
  auto* bar = window.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().size(), 4);
  window.GetMenu().DeleteMenu(3, MF_BYPOSITION);
  window.GetMenu().AppendPopup("Help", Menu::CreatePopup("Help", &window));
  // Removing Options and adding Help goes from four to three and back to four, so the count alone
  // would not prove the change; the last caption must match too.
  ASSERT_TRUE(test::WaitUntil(
      [&] { return bar->actions().size() == 4 && bar->actions().last()->text() == "Help"; }));
  window.GetMenu().ModifyMenu(0, MF_BYPOSITION, 0, "Datei");
  // Read without serving events in between, so a new caption has to reach the bar at once.
  EXPECT_EQ(bar->actions().first()->text(), "Datei");

  // The client area starts below the bar.
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(test::WaitUntil([&] { return bar->height() > 0 && bar->isVisible(); }));
  EXPECT_GT(window.GetClientRect().top(), 0);
  EXPECT_EQ(window.GetClientRect().bottom(), window.rect().bottom());
  Window plain;
  EXPECT_EQ(plain.GetClientRect(), plain.rect());
}

TEST_F(MenuTest, TheClientAreaShrinksAsSoonAsTheMenuIsSet) {
  // A window already on screen lays its controls out right after SetMenu, before the
  // menu bar has been shown or placed by any later event.
  CommandWindow window;
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(test::WaitUntil([&] { return window.isVisible(); }));
  window.SetMenu(LoadMenu(kTestMenuBar, &window));
  auto* bar = window.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // Taken before any event is served after SetMenu, and compared again once the layout has run.
  const QRect client = window.GetClientRect();
  EXPECT_GT(client.top(), 0);
  // QRect's bottom() is the last row inside, so the client area starts one below it: a bar on rows
  // 0 to 21 puts the top at 22.
  EXPECT_EQ(client.top(), bar->geometry().bottom() + 1);
  EXPECT_EQ(client.bottom(), window.rect().bottom());

  // The bar keeps that place once the window's layout has run.
  test::PumpEventsFor(50);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(window.GetClientRect().top(), bar->geometry().bottom() + 1);
  EXPECT_EQ(window.GetClientRect(), client);

  // Without a menu the whole window is client area again.
  window.SetMenu(Menu());
  // Again no event is served first, so the space must be given back within SetMenu.
  EXPECT_EQ(window.GetClientRect(), window.rect());
}

TEST_F(MenuTest, AnUnknownResourceGivesANullMenu) {
  Window owner;
  Menu none = LoadMenu(4242, &owner);
  EXPECT_TRUE(none.IsNull());
  // A null menu counts -1, which keeps it apart from an existing menu with no items; the calls
  // below report failure in their usual way.
  EXPECT_EQ(none.GetMenuItemCount(), -1);
  EXPECT_EQ(none.CheckMenuItem(1, MF_BYPOSITION | MF_CHECKED), MENU_ITEM_NOT_FOUND);
  EXPECT_FALSE(none.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_FALSE(none.AppendMenu(MF_STRING, 1, "x"));
}

}  // namespace
}  // namespace plat
