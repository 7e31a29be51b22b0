/*
 * Builds the main window's menu bar and fits it to the language and the installation. The bar is
 * first registered as a tree with built-in English texts, whose popups and items are then
 * relabelled: popups have no command id and are reached by position, items by id. The two key
 * tables therefore have to agree with the registered tree in order and in ids. The language check
 * mark is set separately, and the cephalometric item stays only if the caller says its program is
 * available.
 */
#include "app/mainwindow/MainMenu.h"

#include <QString>

#include <filesystem>

#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/Paths.h"
#include "platform/ui/MenuTemplate.h"

namespace {

using plat::MenuItemTemplate;

struct MenuText {
  UINT id;
  const wchar_t* key;
};

// Item texts by command id, the language key of each.
constexpr MenuText kItemTexts[] = {
    {57665, L"ID_APP_EXIT"},
    {32892, L"ID_EXPORT_BMP"},
    {32922, L"ID_FILE_SAVE"},
    {32896, L"ID_WINDOW_EXPORT_BMP"},
    {32890, L"ID_SHOW_RULER"},
    {32903, L"ID_PRINT_REVERSE_BG"},
    {32913, L"ID_PRINT_CEPH_REALSIZE"},
    {32914, L"ID_PRINT_PAN_REALSIZE"},
    {32817, L"ID_L_CHINESE"},
    {32818, L"ID_L_ENGLISH"},
    {32819, L"ID_L_JAP"},
    {32820, L"ID_L_TAIWAN"},
    {32910, L"ID_IMPORT_STL"},
    {32912, L"ID_ADVANCED_ALIGN"},
    {32920, L"ID_AIRWAY_EXTRACTION"},
    {32918, L"ID_JAW_SEPARATION"},
    {32919, L"ID_SLICE_TEST"},
    {32921, L"ID_DISTANCE_VISUALIZATION"},
    {32828, L"ID_OP_SET"},
    {32878, L"ID_SHOW_LIGHT"},
    {32905, L"ID_CEPH_ANALYSIS"},
    {32829, L"ID_HELP_MANUL"},
    {32830, L"ID_HELP_MAIL"},
    {32831, L"ID_ABOUT_A"},
};

// Indexed by menu bar position, 0 to 5, so the order has to match the popups in RegisterMainMenu;
// a swapped pair would put one popup's caption on another.
constexpr const wchar_t* kPopupKeys[] = {L"IDS_MENU_FILE",   L"IDS_MENU_PRINT",
                                         L"IDS_MENU_L",      L"IDS_MENU_ADVANCED",
                                         L"IDS_MENU_OPTION", L"IDS_MENU_HELP"};

// Flags passed in replace the default; MF_CHECKED alone still makes a text item, since MF_STRING
// is 0.
MenuItemTemplate Item(UINT id, const wchar_t* text, UINT flags = MF_STRING) {
  return MenuItemTemplate{id, text, flags, {}};
}

MenuItemTemplate Popup(const wchar_t* text, std::vector<MenuItemTemplate> items) {
  return MenuItemTemplate{0, text, MF_POPUP, std::move(items)};
}

QString Text(const wchar_t* key) { return QString::fromStdWString(LoadLangString(key)); }

}  // namespace

void RegisterMainMenu() {
  plat::RegisterMenuResource(
      IDR_MAIN_MENU,
      {Popup(L"File",
             {Item(32922, L"Save"), Item(32892, L"Export BMP"), Item(32896, L"Export Window BMP"),
              Item(0, L"", MF_SEPARATOR), Item(ID_APP_EXIT, L"Exit")}),
       Popup(L"Print", {Item(ID_SHOW_RULER, L"Show Ruler", MF_CHECKED),
                        Item(ID_PRINT_REVERSE_BG, L"Reverse Background"),
                        Item(ID_PRINT_CEPH_REALSIZE, L"Ceph 1:1 Print", MF_CHECKED),
                        Item(ID_PRINT_PAN_REALSIZE, L"Pan 1:1 Print", MF_CHECKED)}),
       Popup(L"Language", {Item(32817, L"Chinese"), Item(32818, L"English"),
                           Item(32819, L"Japanese"), Item(32820, L"Traditional Chinese")}),
       Popup(L"Advanced",
             {Item(32910, L"Import STL"), Item(32912, L"Align"), Item(32920, L"Airway Extraction"),
              Popup(L"Occlusion Test", {Item(32918, L"Jaw Separation"), Item(32919, L"Slice Test"),
                                        Item(32921, L"Distance Visualization")})}),
       Popup(L"Options", {Item(32828, L"Settings"), Item(32878, L"Light Box"),
                          Item(ID_CEPH_ANALYSIS, L"Ceph Analysis")}),
       // No manual comes with the program: its item is greyed.
       Popup(L"Help", {Item(32829, L"Manual", MF_STRING | MF_GRAYED), Item(32830, L"Mail"),
                       Item(32831, L"About")})});
}

void InitMenuText(plat::Menu menuBar, bool cephAnalysisAvailable) {
  if (menuBar.IsNull()) return;
  for (int position = 0; position < static_cast<int>(std::size(kPopupKeys)); ++position)
    menuBar.ModifyMenu(position, MF_BYPOSITION | MF_POPUP, 0, Text(kPopupKeys[position]));
  // Occlusion Test sits inside Advanced, after Import STL (0), Align (1) and Airway Extraction
  // (2), so its position 3 counts within that submenu, not on the bar.
  plat::Menu advanced = menuBar.GetSubMenu(kMenuAdvanced);
  if (!advanced.IsNull())
    advanced.ModifyMenu(kMenuOcclusionTest, MF_BYPOSITION | MF_POPUP, 0, Text(L"ID_BITING_TEST"));
  for (const MenuText& item : kItemTexts)
    menuBar.ModifyMenu(item.id, MF_BYCOMMAND, item.id, Text(item.key));
  // Removed only after the loop above, which still addresses 32905 by its id.
  if (!cephAnalysisAvailable) menuBar.DeleteMenu(ID_CEPH_ANALYSIS, MF_BYCOMMAND);
}

void ApplyMenuChecks(plat::Menu menuBar, int languageIndex) {
  if (menuBar.IsNull() || languageIndex < 0 || languageIndex > 3) return;
  // Index 2, for example, checks 32819 within the group 32817 to 32820; this works because the
  // four ids are consecutive in language order.
  menuBar.CheckMenuRadioItem(ID_L_CHINESE, ID_L_CHINESE + 3, ID_L_CHINESE + languageIndex,
                             MF_BYCOMMAND);
}

bool CephAnalysisAvailable() {
  if (!StudyInfo.Settings.MCA) return false;
  std::error_code error;
  // The error_code overload makes a missing file or a file system error give false instead of
  // throwing.
  return std::filesystem::is_regular_file(plat::NativePath(AppPaths::GetBinPath() + L"Brevane.exe"),
                                          error);
}
