/*
 * Gives the tool buttons' drop-down menus their items and captions in two stages. Registration
 * stores each menu as a resource with built-in Chinese captions, and a later pass over a live menu
 * replaces them with the language texts. The stages share nothing but the command ids, so an id
 * has to be the same in the registration calls and in the text table.
 */
#include "app/mainwindow/ToolMenus.h"

#include <QString>

#include "basics/LanguageText.h"
#include "platform/ui/MenuTemplate.h"

namespace {

using plat::MenuItemTemplate;

struct ItemText {
  UINT id;
  const wchar_t* key;
};

// One list serves all nine menus. The text pass walks this table and not the menu, so an item
// added to a menu but not here keeps its built-in caption in every language.
constexpr ItemText kItemTexts[] = {
    {32797, L"ID_TEXT_IN_ZHEXIAN_MEASURE"},
    {32798, L"ID_TEXT_IN_QUXIAN_MEASURE"},
    {32795, L"ID_TEXT_IN_DUOBX_MEASURE"},
    {32796, L"ID_TEXT_IN_QUMIAN_MEASURE"},
    {32859, L"ID_TEXT_IN_NOTE_LINE_MEAS_3D"},
    {32860, L"ID_TEXT_IN_NOTE_ANGLE_MEAS_3D"},
    {32867, L"ID_CANCEL_DEFAULT"},
    {32868, L"ID_CANCEL_UNDO"},
    {32869, L"ID_CANCEL_REDO"},
    {32791, L"ID_MPR_AXIAL"},
    {32792, L"ID_MPR_SAGITTAL"},
    {32793, L"ID_MPR_CORNAL"},
    {32805, L"ID_GCJD_L"},
    {32806, L"ID_GCJD_R"},
    {32807, L"ID_GCJD_F"},
    {32808, L"ID_GCJD_B"},
    {32809, L"ID_GCJD_H"},
    {32810, L"ID_GCJD_P"},
    {32882, L"ID_PV_L"},
    {32883, L"ID_PV_R"},
    {32884, L"ID_PV_A"},
    {32885, L"ID_PV_P"},
    {32886, L"ID_PV_H"},
    {32887, L"ID_PV_F"},
    {32909, L"ID_TEXT_IN_LOAD_3DAP_CUSTOM"},
    {32908, L"ID_TEXT_IN_SAVE_3DAP_CUSTOM"},
    {32900, L"ID_TEXT_IN_ARROW_NOTE_DEFAULT_TYPE"},
    {32901, L"ID_TEXT_IN_CIRCLE_NOTE_DEFAULT_TYPE"},
    {32902, L"ID_TEXT_IN_TEXT_NOTE_DEFAULT_TYPE"},
    {32923, L"ID_TEXT_IN_CURVE_NOTE_DEFAULT_TYPE"},
};

MenuItemTemplate Item(UINT id, const wchar_t* text) {
  return MenuItemTemplate{id, text, MF_STRING, {}};
}

// The items hang below a single popup entry that carries the caption and the id 0, since it is no
// command itself.
void Register(UINT resource, const wchar_t* caption, std::vector<MenuItemTemplate> items) {
  plat::RegisterMenuResource(resource, {MenuItemTemplate{0, caption, MF_POPUP, std::move(items)}});
}

}  // namespace

void RegisterToolMenus() {
  Register(140, L"多线段测量", {Item(32797, L"折线测量"), Item(32798, L"曲线测量")});
  Register(141, L"面积测量", {Item(32795, L"多边形面积测量"), Item(32796, L"曲面面积测量")});
  Register(142, L"MPR", {Item(32791, L"轴向"), Item(32792, L"矢向"), Item(32793, L"冠向")});
  Register(143, L"观察角度",
           {Item(32805, L"从左往右"), Item(32806, L"从右往左"), Item(32807, L"从前往后"),
            Item(32808, L"从后往前"), Item(32809, L"从上往下"), Item(32810, L"从下往上")});
  Register(149, L"三维测量", {Item(32859, L"长度测量"), Item(32860, L"角度测量")});
  Register(212, L"局部显示",
           {Item(32882, L"左半部"), Item(32883, L"右半部"), Item(32884, L"前半部"),
            Item(32885, L"后半部"), Item(32886, L"上半部"), Item(32887, L"下半部")});
  Register(
      223, L"NOTESHAPE",
      {Item(32900, L"箭头"), Item(32901, L"圆圈"), Item(32902, L"文字"), Item(32923, L"曲线")});
  Register(229, L"自定义显示", {Item(32909, L"载入"), Item(32908, L"保存")});
  Register(468, L"测量控制", {Item(32867, L"初始化"), Item(32868, L"取消"), Item(32869, L"恢复")});
}

void ApplyToolMenuText(plat::Menu menu) {
  if (menu.IsNull()) return;
  // The state lookup tells whether this menu has the item at all: for the menu of resource 140 two
  // of the thirty entries match, 32797 and 32798, and the rest are passed over. Passing the same
  // id as target and as new id keeps the command unchanged while the text is replaced.
  for (const ItemText& item : kItemTexts)
    if (menu.GetMenuState(item.id, MF_BYCOMMAND) != MENU_ITEM_NOT_FOUND)
      menu.ModifyMenu(item.id, MF_BYCOMMAND, item.id,
                      QString::fromStdWString(LoadLangString(item.key)));
}
