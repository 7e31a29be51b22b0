#pragma once
// CurrentTool is held negative while a cross marker or section handle is dragged, so the
// views (which act on positive tool ids only) ignore the press that belongs to the widget.
// The drag remembers what it suspended instead of flipping the sign twice: a tool that was
// already negative (a view mode button is down) or 0 is left alone, and the end of the drag
// restores the tool only if it is still the one suspended, so a tool chosen during the drag
// stays as chosen. Widgets ignore a press while their drag runs, so a doubled press cannot
// flip the tool back either.
#include "basics/AppGlobals.h"
#include "basics/ViewToolIds.h"

class DragToolSuspension {
 public:
  /// At the press that starts a drag; with keepImplantTool the implant tool stays active.
  void Suspend(bool keepImplantTool) {
    const int tool = CurrentTool.load();
    suspended_ = tool > 0 && !(keepImplantTool && tool == kToolImplantPlace);
    if (suspended_) {
      tool_ = tool;
      CurrentTool.store(-tool);
    }
  }

  /// At the end of the drag.
  void Resume() {
    if (!suspended_) return;
    suspended_ = false;
    int expected = -tool_;
    CurrentTool.compare_exchange_strong(expected, tool_);
  }

 private:
  bool suspended_ = false;
  int tool_ = 0;
};
