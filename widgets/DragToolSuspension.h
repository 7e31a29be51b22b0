#pragma once
// A cross marker or section handle being dragged holds the tool armed (the table's
// HoldForDrag), so the views, which act on a tool only while it is armed, leave the press to
// the widget. The drag remembers what it held instead of flipping the sign twice: a tool
// already held (a view mode button is down) or none is left alone, and the end of the drag
// gives the tool back only if it is still the one held, so a tool chosen during the drag stays
// as chosen. Widgets ignore a press while their drag runs, so a doubled press cannot flip the
// tool back either.
#include "widgets/ToolTable.h"

class DragToolSuspension {
 public:
  /// At the press that starts a drag; with keepImplantTool the implant tool stays active.
  void Suspend(bool keepImplantTool) { held_ = tooltable::HoldForDrag(keepImplantTool); }

  /// At the end of the drag.
  void Resume() {
    tooltable::ResumeAfterDrag(held_);
    held_ = 0;
  }

 private:
  int held_ = 0;
};
