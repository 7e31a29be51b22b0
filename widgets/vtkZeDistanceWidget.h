#pragma once
// Two-click distance of the slice views. The first click (or StartAtDisplayPosition) places
// point 1, the second point 2; the label handle then shows the length and can be dragged on
// its own. Reports StartInteraction, PlacePoint (call data: &CurrentHandle), Interaction,
// EndInteraction and then MeasureCompletedEvent on the second point; a restored distance
// (InitializeFromPolyData) reports nothing.
#include "widgets/vtkZeMeasureWidget.h"

class vtkCallbackCommand;
class vtkDistanceWidgetCallback;
class vtkHandleWidget;
class vtkPolyData;
class vtkZeDistanceRepresentation;

class vtkZeDistanceWidget : public vtkZeMeasureWidget {
 public:
  static vtkZeDistanceWidget* New();
  vtkTypeMacro(vtkZeDistanceWidget, vtkZeMeasureWidget);

  /// A vtkZeDistanceRepresentation2D when none is set, with its handles instantiated.
  void CreateDefaultRepresentation() override;
  vtkZeDistanceRepresentation* GetDistanceRepresentation();

  /// The first click of the tool at display position (x, y); only in Start.
  void StartAtDisplayPosition(const int position[2]);
  /// A finished distance from points 0 and 1 (world) of polyData; the widget must be enabled
  /// on its interactor. Its label goes to the line's middle at the first frame its view draws
  /// on screen. Fewer than two points change nothing (reported).
  virtual void InitializeFromPolyData(vtkPolyData* polyData);

  vtkHandleWidget* GetPoint1Widget() { return Point1Widget; }
  vtkHandleWidget* GetPoint2Widget() { return Point2Widget; }
  vtkHandleWidget* GetLabelWidget() { return LabelWidget; }

  // Handle callbacks.
  virtual void StartDistanceInteraction();
  virtual void DistanceInteraction(int handle);
  virtual void EndDistanceInteraction();

 protected:
  vtkZeDistanceWidget();
  ~vtkZeDistanceWidget() override;

  int NumberOfHandleWidgets() override { return LabelWidget ? 3 : 2; }
  vtkHandleWidget* HandleWidget(int index) override;
  vtkHandleRepresentation* HandleRepresentationOf(int index) override;
  void ShowPlaced(bool placed) override;

  /// Point 1 (and 2) at the display position, Define.
  void PlaceFirstPoint(int x, int y);

  static void AddPointAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);
  static void LabelMoved(vtkObject*, unsigned long, void* clientData, void*);

  vtkHandleWidget* Point1Widget;
  vtkHandleWidget* Point2Widget;
  vtkHandleWidget* LabelWidget;
  vtkDistanceWidgetCallback* DistanceWidgetCallback1;
  vtkDistanceWidgetCallback* DistanceWidgetCallback2;
  vtkCallbackCommand* LabelCallback;

 public:
  vtkZeDistanceWidget(const vtkZeDistanceWidget&) = delete;
  void operator=(const vtkZeDistanceWidget&) = delete;
};
