#pragma once
// The commands of the main window's tool buttons, their drop-down menus and the main
// menu: view modes, tool toggles, measurement control, restore, print ticks, the dialogs
// and tools of later parts (reached through their plug-in points) and the cephalometric
// analysis program.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class ToolPanel;

/// What the commands ask of the desktop; tests replace each part.
struct CommandServices {
  /// A message box with an OK button (owner the main window).
  std::function<void(const std::wstring& text, const std::wstring& caption)> showMessage;
  /// Starts a program without waiting; false when it could not be started.
  std::function<bool(const std::wstring& program, const std::vector<std::wstring>& arguments)>
      startProgram;
  /// Opens an address with the desktop's default opener; false on failure.
  std::function<bool(const std::wstring& url)> openUrl;
  /// Runs the About box modally (32831).
  std::function<void()> showAbout;
};

class MainCommands {
 public:
  /// The maker's contact page opened by 32830.
  static constexpr const wchar_t* kContactUrl = L"https://www.tolvane.com/contact";
  /// The fixed text of the occlusion tests' precondition.
  static constexpr const wchar_t* kJawSeparationFirst = L"Please do the jaw separation first!";

  explicit MainCommands(ToolPanel& panel);

  /// Binds every command id to its handler on the main window.
  void MapCommands();
  /// Runs the handler of a command id as a click or menu choice would; false when none.
  bool Run(UINT commandId);

  CommandServices services;

 private:
  void ModeButton(int buttonId, int viewMode);
  void ToolToggleButton(int buttonId);
  void ToolToggleMenu(UINT command, int menuButtonId);
  void Measure3DToggle(UINT command);
  void InverseVideo();
  void CrossMarker(UINT command, int view);
  void Magnifier();
  void PanDrawing();
  void PanAdjust();
  /// Button 1178: the oblique slice tool armed (CurrentTool 2374) or, released, put away.
  void ObliqueTool();
  /// Button 1052: arms the implant placing tool (2279) or lets it go.
  void ImplantTool();
  /// 1056 pressed: the other tools let go and a tooth outline is drawn; released: it stops.
  void ToothOutline();
  /// Button 1068: nerve drawing armed (CurrentTool 2245); released: 0.
  void NerveDrawing();
  /// Button 1070: nerve editing (CurrentTool 2247) with the current nerve's handles; released:
  /// the handles go.
  void NerveEditing();
  /// Button 1053: the implant whose handles show leaves the plan after a Yes; with none
  /// selected the user is told so.
  void DeleteImplant();
  /// Button 1069: the current nerve leaves the plan after a Yes; with none the user is told so.
  void DeleteNerve();
  /// Check box 1179: the oblique views aligned with the selected implant; released: the
  /// layout before and the aligned handle off.
  void AlignedViews();
  void Restore();
  void Options();
  void PrintToggle(UINT command);
  void JawSeparation();
  void SliceTest();
  void DistanceTest();
  void CephAnalysis();
  void ContactPage();
  void PostRenderAll();
  void PostToCtPage(UINT message);

  ToolPanel& panel_;
};
