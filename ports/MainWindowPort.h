#pragma once
// The main window as its pages and tools reach it, and its own parts: the tool panel, the
// contrast enhancement, the options dialog and the click tools of the views.
// A missing part is simply not called. Operations with a body do nothing by default, so
// a part implements only what it has.
#include "platform/core/WinTypes.h"

class I3DViewControl;
class ICtPage;
class ImplantManager;
class NerveManager;
class vtkImageData;
struct MainWindowPlugins;
namespace plat {
class WindowBase;
}

/// The tool panel: buttons, sliders and group boxes of the main window.
class IToolPanel {
 public:
  virtual ~IToolPanel() = default;
  virtual void InitToolBar() = 0;
  /// Title colours and regions of the seven group boxes, then a repaint.
  virtual void InitGroups() = 0;
  /// 0 CT page, 1 2D page, 2 film page.
  virtual void ShowPanelGroups(int panel) = 0;
  virtual void ResetMeasureButtons() = 0;
  /// Enables the panel's controls for the selected tab and the data kind.
  virtual void EnablePanelControls() = 0;
  /// The window/level slider from the volume's scalar range and CurrentWindowLevel.
  virtual void InitWindowLevelSlider() = 0;
  /// Repaints the group boxes (their captions are language texts).
  virtual void InvalidateGroups() {}
  /// Re-applies the language texts of the tool buttons' drop-down menus.
  virtual void InitMenuText() {}
  /// The 3D rendering sliders and appearance buttons for render mode 0..2: set from the
  /// mode's appearance and enabled for VR and MIP, disabled for CAD.
  virtual void Update3DRenderControls(int mode) {}
  /// The interval of the 3D opacity slider (1090): 3D_MODEL_OPACITY_2 to _3.
  virtual void SetOpacityInterval3D(double lower, double upper) {}
  /// A check-style tool button shown pressed or released, without running its command.
  virtual void SetButtonPressed(int buttonId, bool pressed) {}
  /// True while a check-style tool button is pressed.
  virtual bool IsButtonPressed(int buttonId) const { return false; }
  /// Ends every tool in use that one of the path bits ends (widgets/ToolTable.h), but the
  /// tool of keepCommand.
  virtual void EndTools(unsigned path, int keepCommand = 0) {}
  /// Ends the tool that command takes when it is in use and one of the path bits ends it.
  virtual void EndToolBy(unsigned path, int command) {}
};

/// The 2D contrast enhancement of the main window.
class IContrastEnhancement {
 public:
  virtual ~IContrastEnhancement() = default;
  /// For a panoramic image: reads the contrast settings and runs the automatic
  /// enhancement when they ask for it.
  virtual void ReadPanContrastSettings() = 0;
};

/// The options dialog.
class IOptionsDialog {
 public:
  virtual ~IOptionsDialog() = default;
  /// Runs the dialog modally over parent; returns its DoModal result.
  virtual int DoModal(plat::WindowBase* parent) = 0;
};

/// The view tools that work by clicks: magnifier, airway, tooth-outline implant.
class IViewTools {
 public:
  virtual ~IViewTools() = default;
  /// Destroys the magnifier window if it exists.
  virtual void EndMagnifier() {}
  /// Command 32920: the airway tool on or off.
  virtual void ToggleAirway() {}
  /// The airway tool's end: its item unticked, the 3D view's render volume back.
  virtual void EndAirway() {}
  /// Command 1056: the tooth-outline implant tool.
  virtual void OnToothOutline(bool pressed) {}
};

/// The main window as its pages and tools reach it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  /// The window itself: target of the pages' messages, parent of tool windows, its menu.
  virtual plat::WindowBase* Window() = 0;
  /// The CT page through its interface; null when it implements none.
  virtual ICtPage* CtPage() const = 0;
  /// The volume taken from the last UM_DATA_LOADED (centred on the origin), or null.
  virtual vtkImageData* GetVolume() const = 0;
  virtual I3DViewControl* Get3DViewControl() const = 0;
  virtual IToolPanel* GetToolPanel() const = 0;
  virtual MainWindowPlugins& Plugins() = 0;
  /// The nerve canals of the loaded data set; null when the window has none.
  virtual NerveManager* GetNerveManager() const { return nullptr; }
  /// The planted implants of the loaded data set; null when the window has none.
  virtual ImplantManager* GetImplantManager() const { return nullptr; }
  /// Refills the planted-implant list dialog when it exists.
  virtual void RefreshImplantList() {}
  /// A finished tooth outline with corners (x1, y1) and (x2, y2) in the panoramic view (world
  /// mm): button 1056 lets go; a generic implant as wide as the outline and as long as it is
  /// high becomes the implant to plant, and on the view tab it is planted at the outline's
  /// centre through the CT page. An outline of no width or height, or one over the implant
  /// size range, plants nothing and says why.
  virtual void PlantToothOutline(double x1, double y1, double x2, double y2) {}
};
