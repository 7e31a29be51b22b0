#pragma once
// The implant dialogs the main window owns for its whole life: the library, the planted
// implant list (modeless, hidden until shown) and the bone density. Made with their links to
// the main window already set.
#include <memory>
#include <string>

class CImplantLibDlg;
class CImplantListDlg;
class CBoneDensityDlg;
class IMainWindow;

class ImplantDialogs {
 public:
  /// installRoot: holds the library folder "Implant/"; configFile: the settings file.
  ImplantDialogs(IMainWindow& main, const std::wstring& installRoot, const std::wstring& configFile);
  ~ImplantDialogs();
  ImplantDialogs(const ImplantDialogs&) = delete;
  ImplantDialogs& operator=(const ImplantDialogs&) = delete;

  CImplantLibDlg& Library() { return *library_; }
  CImplantListDlg& List() { return *list_; }
  CBoneDensityDlg& BoneDensity() { return *boneDensity_; }

  /// Command 1055: the library dialog, modal.
  void ShowLibrary();
  /// Command 1054: the planted implant list shown, refilled, on top.
  void ShowList();
  /// Command 1057: the bone density dialog, modal.
  void ShowBoneDensity();
  /// Refills the planted implant list.
  void RefreshList();
  /// The planted implant list, made once, takes the current language; the modal dialogs take
  /// it each time they open.
  void ApplyLanguage();

 private:
  IMainWindow& main_;
  std::unique_ptr<CImplantLibDlg> library_;
  std::unique_ptr<CImplantListDlg> list_;
  std::unique_ptr<CBoneDensityDlg> boneDensity_;
};
