#pragma once
// The small tool windows a pane or view opens (slab thickness 206, layout chooser 216,
// surface model 222, post-processing 232, lens 239, jaw property 246) are made by a
// factory that the workspaces install; without one the buttons that open them do nothing.
#include <memory>

#include "platform/core/WinTypes.h"

class QPoint;
class QWidget;

constexpr int IDD_THICKNESS_DIALOG = 206;
constexpr int IDD_LAYOUT_CHOOSER = 216;
constexpr int IDD_SURFACE_MODEL = 222;
constexpr int IDD_POST_PROCESSING = 232;
constexpr int IDD_LENS_PANE = 239;
constexpr int IDD_JAW_PROPERTY = 246;

/// One open tool window. It owns its widget (which may have the pane as Qt parent): the
/// pane or view destroys it before its own widgets go.
class PaneToolWindow {
 public:
  virtual ~PaneToolWindow() = default;
  virtual QWidget* GetWidget() = 0;
  /// Lens pane: selects mode 1..6 as its radio button would.
  virtual void SelectMode(int mode) {}
  /// Jaw property pane: reads its controls from the models again.
  virtual void UpdateControls() {}
  /// Re-applies the language texts.
  virtual void ApplyLanguage() {}
};

/// What a tool window starts from.
struct PaneToolRequest {
  QWidget* parent = nullptr;  ///< the pane (or null for the thickness dialog's own window)
  HWND target = 0;            ///< the view the window works on
  QWidget* owner = nullptr;   ///< thickness slider: the view window that opens it
  bool filterActive = false;  ///< post-processing: the view's filter state
  int filterMode = 0;
  int filterAmount = 0;
};

/// The layout chooser's answer: result 1 (closed with its default button) changes nothing.
struct LayoutChoice {
  int result = 1;
  int columns = 0;
  int rows = 0;
};

class PaneToolFactory {
 public:
  virtual ~PaneToolFactory() = default;
  /// A tool window of that dialog id, not yet shown; null when the id is not offered.
  virtual std::unique_ptr<PaneToolWindow> CreateToolWindow(int dialogId,
                                                           const PaneToolRequest& request) = 0;
  /// Runs the layout chooser modally with its top-left corner at anchor (screen).
  virtual LayoutChoice RunLayoutChooser(QWidget* parent, const QPoint& anchor) = 0;
};

/// The process's factory (not owned; null removes it).
void SetPaneToolFactory(PaneToolFactory* factory);
PaneToolFactory* GetPaneToolFactory();
