#pragma once
// Turns mouse events into moves of a vtkZeBorderRepresentation box and into VTK
// interaction events. Not resizable by default: a drag from inside moves the box, a drag
// from an edge or corner moves nothing.
//
// Event bindings (state Start / Selected):
//   LeftButtonPress, MiddleButtonPress   -> Translate: inside or on the box grabs the focus,
//                                            goes Selected, fires StartInteractionEvent
//   LeftButtonRelease, MiddleButtonRelease -> EndSelect: in Selected releases the focus,
//                                            goes Start, fires EndInteractionEvent
//   MouseMove -> Start: updates the hit state, cursor and outline;
//                Selected: moves the box, fires InteractionEvent
#include "views/text/vtkZeBorderRepresentation.h"
#include "vtkAbstractWidget.h"
#include "widgets/vtkZeMeasurementFields.h"

class vtkZeBorderWidget : public vtkAbstractWidget, public vtkZeMeasurementFields {
 public:
  static vtkZeBorderWidget* New();
  vtkTypeMacro(vtkZeBorderWidget, vtkAbstractWidget);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkSetMacro(Selectable, vtkTypeBool);
  vtkGetMacro(Selectable, vtkTypeBool);
  vtkBooleanMacro(Selectable, vtkTypeBool);
  vtkSetMacro(Resizable, vtkTypeBool);
  vtkGetMacro(Resizable, vtkTypeBool);
  vtkBooleanMacro(Resizable, vtkTypeBool);

  void SetRepresentation(vtkZeBorderRepresentation* rep) {
    this->SetWidgetRepresentation(static_cast<vtkWidgetRepresentation*>(rep));
  }
  vtkZeBorderRepresentation* GetBorderRepresentation();

  /// Makes a vtkZeBorderRepresentation when none is set.
  void CreateDefaultRepresentation() override;

  enum WidgetStateType { Start = 0, Define, Manipulate, Selected };
  int GetWidgetState() const { return this->WidgetState; }

 protected:
  vtkZeBorderWidget();
  ~vtkZeBorderWidget() override;

  /// Fires WidgetActivateEvent; no event of this widget calls it.
  virtual void SelectRegion(double eventPos[2]);
  /// Hooks that let a subclass take over an action by returning non-zero.
  virtual int SubclassSelectAction() { return 0; }
  virtual int SubclassTranslateAction() { return 0; }
  virtual int SubclassEndSelectAction() { return 0; }
  virtual int SubclassMoveAction() { return 0; }

  void SetCursor(int state) override;

  static void TranslateAction(vtkAbstractWidget* widget);
  static void EndSelectAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);

  vtkTypeBool Selectable = 1;
  vtkTypeBool Resizable = 0;
  int WidgetState = Start;

 private:
  vtkZeBorderWidget(const vtkZeBorderWidget&) = delete;
  void operator=(const vtkZeBorderWidget&) = delete;
};
