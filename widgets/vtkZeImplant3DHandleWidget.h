#pragma once
// Picks a planned implant in the 3D view by its crown handle; it never drags. Bindings:
//   left press on the handle: arms; a second press on it within 0.5 s starts an interaction
//     (StartInteractionEvent, handle highlighted), a later one re-arms. Presses beside the
//     handle leave the armed click as it is. A hidden crown takes no clicks.
//   release of any button after that start: `Selected` toggles (the highlight stays while
//     selected), EndInteractionEvent.
// Clicks are timed by a monotonic clock, so a busy or idle processor cannot make or break a
// double click.
#include <chrono>
#include <functional>

#include <vtkHandleRepresentation.h>

#include "widgets/vtkZeAbstract3DHandleWidget.h"

class vtkZeImplant3DHandleWidget : public vtkZeAbstract3DHandleWidget {
 public:
  using Clock = std::chrono::steady_clock;

  static vtkZeImplant3DHandleWidget* New();
  vtkTypeMacro(vtkZeImplant3DHandleWidget, vtkZeAbstract3DHandleWidget);

  void SetRepresentation(vtkHandleRepresentation* rep) { this->SetWidgetRepresentation(rep); }
  /// VTK's point handle; the planner always sets a vtkZeImpToothRepresentation3D instead.
  void CreateDefaultRepresentation() override;

  /// Clears the selection and its highlight.
  void ResetWidgetState();

  /// The source of click times (steady clock by default; tests give their own).
  void SetClock(std::function<Clock::time_point()> now) { Now = std::move(now); }

  /// The implant is selected; toggled at the end of every double click.
  bool Selected = false;

 protected:
  vtkZeImplant3DHandleWidget();
  ~vtkZeImplant3DHandleWidget() override;

  /// Hand over the handle, default cursor elsewhere, when the widget manages the cursor.
  void SetCursor(int state) override;

  static void ClickAction(vtkAbstractWidget* widget);
  static void EndAction(vtkAbstractWidget* widget);

  int ClickArmed = 0;
  Clock::time_point ClickTime{};
  std::function<Clock::time_point()> Now = [] { return Clock::now(); };

 public:
  vtkZeImplant3DHandleWidget(const vtkZeImplant3DHandleWidget&) = delete;
  void operator=(const vtkZeImplant3DHandleWidget&) = delete;
};
