#pragma once
// The tool windows of the image workspaces that the view panes open: the post-processing
// pane (232), the lens pane (239), the slab-thickness slider (206), the 3D view's surface-model
// pane (222), the jaw panel (246), and the layout chooser (216). Other dialog ids are not offered here.
#include "views/ui/PaneTools.h"

class WorkspaceToolFactory : public PaneToolFactory {
 public:
  /// Created (not shown); null for another id.
  std::unique_ptr<PaneToolWindow> CreateToolWindow(int dialogId,
                                                   const PaneToolRequest& request) override;
  /// Runs the layout chooser modally; result 0 with the chosen counts only for a click on a
  /// cell, else result 1 (nothing changes).
  LayoutChoice RunLayoutChooser(QWidget* parent, const QPoint& anchor) override;
};
