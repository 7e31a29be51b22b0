#pragma once
// Common ground of the point measurement widgets (distances and angles, slice views and 3D
// view): Start, Define, Manipulate; handle widgets that are switched on only once their
// point is placed; enabling that keeps state and points, so a widget can be switched off and
// on again (undo, slices). In Manipulate a press near a point drags that point's handle
// alone, even when another one is within its own reach.
#include <vtkAbstractWidget.h>

#include <cstddef>
#include <initializer_list>

#include "widgets/vtkZeMeasurementFields.h"

class vtkHandleRepresentation;
class vtkHandleWidget;

class vtkZeMeasureWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  vtkTypeMacro(vtkZeMeasureWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum { Start = 0, Define, Manipulate };

  /// Keeps state and points; does not render (the caller renders its view once).
  void SetEnabled(int enabling) override;
  void SetProcessEvents(vtkTypeBool process) override;

  int GetWidgetState() const { return WidgetState; }
  int GetCurrentHandle() const { return CurrentHandle; }

 protected:
  vtkZeMeasureWidget();
  ~vtkZeMeasureWidget() override;

  /// The point handle widgets, in point order (and the label handle, when there is one).
  virtual int NumberOfHandleWidgets() = 0;
  virtual vtkHandleWidget* HandleWidget(int index) = 0;
  /// The representation the handle widget of index shows.
  virtual vtkHandleRepresentation* HandleRepresentationOf(int index) = 0;
  /// Shows the drawn parts (placed) or hides them (nothing placed yet).
  virtual void ShowPlaced(bool placed) = 0;

  /// A new Representation when none is set.
  template <class Representation>
  void SetDefaultRepresentation() {
    if (this->WidgetRep) return;
    Representation* rep = Representation::New();
    this->SetWidgetRepresentation(rep);
    rep->Delete();
  }
  /// The handle part of index in handle order; null past the end.
  template <class Part>
  static Part* HandlePart(int index, std::initializer_list<Part*> parts) {
    return index >= 0 && static_cast<std::size_t>(index) < parts.size() ? parts.begin()[index]
                                                                        : nullptr;
  }

  void EnableHandle(int index);
  void EnableHandles(bool on);

  /// Manipulate: the press at the event position grabs the point in reach (state - 1 of the
  /// representation's ComputeInteractionState) and passes the press to its handle only.
  /// False for a press out of reach, which is left to other observers.
  bool PressInManipulate();
  /// Ends a drag: focus released, release passed on, handles listen again.
  void FinishDrag();

  static void EndSelectAction(vtkAbstractWidget* widget);

  int WidgetState = Start;
  int CurrentHandle = 0;

 public:
  vtkZeMeasureWidget(const vtkZeMeasureWidget&) = delete;
  void operator=(const vtkZeMeasureWidget&) = delete;
};
