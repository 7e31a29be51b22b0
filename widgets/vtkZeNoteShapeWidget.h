#pragma once
// Draws an arrow or circle note with one left drag (press at the start point, release at the
// end point, which completes the note with MeasureCompletedEvent) or with two clicks (a release
// where the drawing started leaves it following the cursor to the next release), and moves a
// drawn note as a whole with later left drags. States: 0 Start, 1 Define (being drawn), 2 Manipulate,
// 3 Moving. The actions leave the events to the view's other observers too.
#include <vtkAbstractWidget.h>

#include "widgets/vtkZeMeasurementFields.h"

class vtkCellPicker;
class vtkPolyData;
class vtkZeNoteShapeRepresentation;

class vtkZeNoteShapeWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeNoteShapeWidget* New();
  vtkTypeMacro(vtkZeNoteShapeWidget, vtkAbstractWidget);

  enum { Start = 0, Define, Manipulate, Moving };

  virtual void SetWidgetStateToStart() { WidgetState = Start; }
  virtual void SetWidgetStateToManipulate() { WidgetState = Manipulate; }
  virtual int GetWidgetState() { return WidgetState; }

  /// A vtkZeNoteShapeRepresentation (which draws nothing) when none is set.
  void CreateDefaultRepresentation() override;
  vtkZeNoteShapeRepresentation* GetNoteRepresentation();
  /// The arrow or the circle this widget draws.
  void SetRepresentation(vtkZeNoteShapeRepresentation* rep);

  /// The press of a drawing at display (x, y): the shape starts there; Define.
  void StartAtDisplayPosition(double x, double y);
  /// A drawn note from saved points; Manipulate.
  void InitializeFromPolyData(vtkPolyData* polyData);

 protected:
  vtkZeNoteShapeWidget();
  ~vtkZeNoteShapeWidget() override;

  static void AddPointAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);
  static void EndSelectAction(vtkAbstractWidget* widget);

  int WidgetState = Start;
  vtkCellPicker* Picker;
  double StartDisplay[2] = {0, 0};  ///< where the drawing started, display pixels

 public:
  vtkZeNoteShapeWidget(const vtkZeNoteShapeWidget&) = delete;
  void operator=(const vtkZeNoteShapeWidget&) = delete;
};
