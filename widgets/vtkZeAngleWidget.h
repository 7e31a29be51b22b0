#pragma once
// Three-click angle of the slice views: point 1, vertex, point 2. Reports StartInteraction,
// PlacePoint (call data: &CurrentHandle) per click, Interaction while a point follows the
// cursor, EndInteraction and then MeasureCompletedEvent on the third click; a restored angle
// (InitializeFromPolyData) reports nothing.
#include "widgets/vtkZeMeasureWidget.h"

class vtkAngleRepresentation;
class vtkAngleWidgetCallback;
class vtkHandleWidget;
class vtkPolyData;

class vtkZeAngleWidget : public vtkZeMeasureWidget {
 public:
  static vtkZeAngleWidget* New();
  vtkTypeMacro(vtkZeAngleWidget, vtkZeMeasureWidget);

  /// A vtkZeAngleRepresentation2D when none is set, with its handles instantiated.
  void CreateDefaultRepresentation() override;
  vtkAngleRepresentation* GetAngleRepresentation();

  /// The first click of the tool at display position (x, y); only in Start.
  void StartAtDisplayPosition(const int position[2]);
  /// A finished angle from points 0, 1, 2 (world: point 1, vertex, point 2) of polyData.
  /// Fewer than three points change nothing (reported).
  virtual void InitializeFromPolyData(vtkPolyData* polyData);

  vtkHandleWidget* GetPoint1Widget() { return Point1Widget; }
  vtkHandleWidget* GetCenterWidget() { return CenterWidget; }
  vtkHandleWidget* GetPoint2Widget() { return Point2Widget; }

  // Handle callbacks.
  virtual void StartAngleInteraction();
  virtual void AngleInteraction(int handle);
  virtual void EndAngleInteraction();

 protected:
  vtkZeAngleWidget();
  ~vtkZeAngleWidget() override;

  int NumberOfHandleWidgets() override { return 3; }
  vtkHandleWidget* HandleWidget(int index) override;
  vtkHandleRepresentation* HandleRepresentationOf(int index) override;
  void ShowPlaced(bool placed) override;

  /// World setters of the representation (ours or VTK's 3D one).
  void SetWorldPoint(int handle, double pos[3]);
  /// The steps after each click of the drawing, once the point itself is set.
  void FirstPointPlaced();
  void CenterPlaced();
  void LastPointPlaced();

  static void AddPointAction(vtkAbstractWidget* widget);
  static void MoveAction(vtkAbstractWidget* widget);

  vtkHandleWidget* Point1Widget;
  vtkHandleWidget* CenterWidget;
  vtkHandleWidget* Point2Widget;
  vtkAngleWidgetCallback* AngleWidgetCallback[3];

 public:
  vtkZeAngleWidget(const vtkZeAngleWidget&) = delete;
  void operator=(const vtkZeAngleWidget&) = delete;
};
