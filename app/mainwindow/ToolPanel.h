#pragma once
// The tool panel at the right edge of the main window: seven collapsible group boxes with
// 42 bitmap tool buttons, three 3D sliders and the window/level slider. It owns the
// panel state the commands share: the view mode, the eleven menu-tool flags and which tools
// are shown in use; what ends each tool is the tool table's (widgets/ToolTable.h), the
// commands themselves are MainCommands.
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ports/MainWindowPort.h"
#include "platform/core/WinTypes.h"
#include "widgets/PressRouter.h"
#include "widgets/ToolTable.h"

class CGroup;
class CTolvaneDlg;
class MainCommands;
namespace plat {
class CButtonST;
class CRangeSlider;
}  // namespace plat

class ToolPanel : public IToolPanel {
 public:
  /// Group box ids, top to bottom.
  static constexpr int kGroupIds[7] = {1015, 1016, 1017, 1047, 1046, 1067, 1080};
  static constexpr int kWindowLevelSlider = 1065;
  static constexpr COLORREF kHeaderColour = 0x765831;
  static constexpr COLORREF kCaptionColour = 0xF0F0F0;

  explicit ToolPanel(CTolvaneDlg& window);
  ~ToolPanel() override;

  // IToolPanel
  /// Makes, binds and places every panel control and maps the commands.
  void InitToolBar() override;
  void InitGroups() override;
  void ShowPanelGroups(int mode) override;
  void ResetMeasureButtons() override;
  void EnablePanelControls() override;
  void InitWindowLevelSlider() override;
  void InvalidateGroups() override;
  /// Re-applies the language texts of the buttons' drop-down menus.
  void InitMenuText() override;
  void Update3DRenderControls(int mode) override;
  void SetOpacityInterval3D(double lower, double upper) override;

  /// Disables the planning buttons 1052, 1054-1057, 1178, 1179, 1068-1071.
  void DisablePlanningButtons();
  /// True while the tool is shown in use: its button pressed or its menu item ticked (a tool
  /// shown by neither: while CurrentTool holds it).
  bool ShownInUse(const tooltable::Tool& tool) const;
  /// Ends the tool: its button up or item unticked, and whatever it holds let go; a handle
  /// tool still in use goes on.
  void EndTool(const tooltable::Tool& tool);
  void EndToolBy(unsigned path, int command) override;
  /// The own button or menu item of the tool of command let go (it shows the tool no more):
  /// the tool ends.
  void LetGoByOwnButton(int command);
  /// Ends every tool shown in use that one of the tooltable::EndPath bits of path ends, but
  /// the tool of keepCommand; a handle tool still in use goes on unless another is taken.
  void EndTools(unsigned path, int keepCommand = 0) override;
  /// Before the tool of command is taken: every other tool that another tool ends goes.
  void TakeTool(int command) { EndTools(tooltable::kAnotherTool, command); }
  /// Ends the nerve drawing tool: no tool, and a nerve left unfinished goes with its handles.
  void EndNerveDrawing();
  /// The range slider kit's message: lParam the slider's handle. Returns 0.
  LRESULT OnRangeSliderChanged(WPARAM wParam, LPARAM lParam);

  /// Places the controls for the window's client area.
  void Layout();

  plat::CButtonST* Button(int id) const;
  plat::CRangeSlider* Slider(int id) const;
  CGroup* Group(int id) const;
  bool IsPressed(int buttonId) const;
  void SetPressed(int buttonId, bool pressed);
  void SetButtonPressed(int buttonId, bool pressed) override { SetPressed(buttonId, pressed); }
  bool IsButtonPressed(int buttonId) const override { return IsPressed(buttonId); }

  /// VIEW_MODE_NONE at construction.
  int ViewMode() const { return viewMode_; }
  /// Sets the mode on the page of the data kind (the 2D page for a 2D image) and records it;
  /// a mode other than VIEW_MODE_NONE holds every other tool until it ends.
  void SetViewMode(int mode);
  /// The menu-tool flag of a tool chosen from a button's menu (tooltable::IsMenuTool); false
  /// for any other id.
  bool MenuToolFlag(UINT command) const;
  void SetMenuToolFlag(UINT command, bool on);
  /// The tooth-outline implant tool is offered on CT data.
  bool ToothOutlineGate() const { return true; }

  CTolvaneDlg& Window() const { return window_; }
  MainCommands& Commands() const { return *commands_; }

 private:
  void CreateControls();
  /// Ends the tool and nothing else.
  void LetGo(const tooltable::Tool& tool);
  /// Every measurement button up, item unticked and flag cleared, the histogram closed.
  void ReleaseMeasureButtons();
  /// With no tool armed, the handle tool shown in use arms its value again and shows its
  /// handles (another tool's end may have taken them).
  void ResumeHandleTool();
  void InitSliders3D();
  void ShowControl(int id, bool shown);
  void EnableControl(int id, bool enabled);

  CTolvaneDlg& window_;
  std::unique_ptr<MainCommands> commands_;
  std::map<int, QPointer<plat::CButtonST>> buttons_;
  std::map<int, QPointer<plat::CRangeSlider>> sliders_;
  std::map<int, QPointer<CGroup>> groups_;
  int viewMode_;
  std::optional<pressrouter::PressClaim> viewToolClaim_;  ///< while a view mode is on
  std::map<UINT, bool> menuToolFlags_;
  bool created_ = false;
};
