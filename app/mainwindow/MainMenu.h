#pragma once
// Menu 129, the main window's menu bar: File, Print, Language, Advanced (with the
// occlusion-test popup), Options, Help; and its language texts.
#include "platform/ui/Menu.h"

constexpr UINT IDR_MAIN_MENU = 129;

// Popups by position.
constexpr int kMenuFile = 0;
constexpr int kMenuPrint = 1;
constexpr int kMenuLanguage = 2;
constexpr int kMenuAdvanced = 3;
constexpr int kMenuOptions = 4;
constexpr int kMenuHelp = 5;
constexpr int kMenuOcclusionTest = 3;  ///< inside Advanced

// Command ids of the items the main window itself checks or removes.
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_SAVE_IMPLANTS = 32922;  ///< File > Save: the implant project
constexpr UINT ID_SHOW_RULER = 32890;
constexpr UINT ID_PRINT_REVERSE_BG = 32903;
constexpr UINT ID_PRINT_CEPH_REALSIZE = 32913;
constexpr UINT ID_PRINT_PAN_REALSIZE = 32914;
constexpr UINT ID_CEPH_ANALYSIS = 32905;
constexpr UINT ID_SLICE_TEST = 32919;
constexpr UINT ID_L_CHINESE = 32817;  ///< 32817..32820: LANGUAGE 0..3

/// Registers menu resource 129 with its built-in (English) texts.
void RegisterMainMenu();

/// Replaces every popup caption and item text of the menu bar by its language text (ids
/// and drop-down menus stay); then removes the cephalometric-analysis item unless
/// cephAnalysisAvailable.
void InitMenuText(plat::Menu menuBar, bool cephAnalysisAvailable);

/// Checks the Language item of languageIndex (0..3) and unchecks the others, all four shown
/// as one choice; any other index checks nothing.
void ApplyMenuChecks(plat::Menu menuBar, int languageIndex);

/// True when the MCA setting is on and "Brevane.exe" lies in the installation's Bin folder.
bool CephAnalysisAvailable();
