#pragma once
// Common base of the arrow and circle notes, drawn flat in the view plane (z = 0 of the
// view's world frame) from a start point (arrow tail, circle centre) to an end point. It
// keeps the shape's points, cell, actor and the drawing and moving; the subclasses build
// the points. As a widget's default representation it has no points and draws nothing.
#include <vtkWidgetRepresentation.h>

class vtkActor;
class vtkCellArray;
class vtkCellPicker;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolygon;

class vtkZeNoteShapeRepresentation : public vtkWidgetRepresentation {
 public:
  static vtkZeNoteShapeRepresentation* New();
  vtkTypeMacro(vtkZeNoteShapeRepresentation, vtkWidgetRepresentation);

  enum { Outside = 0, Inside = 1, Moving = 2 };

  /// The shape's points from polyData, in order (further points ignored).
  virtual void SetShapePoints(vtkPolyData* polyData);
  /// Moves the whole shape by the interactor's last mouse motion.
  virtual void MoveShape(double e[2]);

  /// Set by the widget: Moving while the note is dragged.
  void SetInteractionState(int state) { this->InteractionState = state; }

  vtkPoints* GetShapePoints();
  vtkActor* GetActor() { return Actor; }
  const double* GetStartPoint() const { return StartPoint; }
  const double* GetEndPoint() const { return EndPoint; }
  /// Places start and end (world, z as given) and builds.
  void SetEnds(const double start[3], const double end[3]);

  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  void SetRenderer(vtkRenderer* renderer) override;
  vtkRenderer* GetRenderer() override;
  /// The points are the shape; nothing else to build.
  void BuildRepresentation() override {}
  void StartWidgetInteraction(double e[2]) override;
  void WidgetInteraction(double e[2]) override;
  void EndWidgetInteraction(double e[2]) override;
  /// Red while on; renders at once when shown in a render window.
  void Highlight(int highlight) override;

 protected:
  vtkZeNoteShapeRepresentation();
  ~vtkZeNoteShapeRepresentation() override;

  /// Recomputes the points from StartPoint and EndPoint.
  virtual void BuildShape() {}
  /// Gives the shape n points and one cell through them, as a polygon or an outline.
  void InitializeShape(int points, bool filled);

  /// The world point under display (x, y) at the display depth 0.
  void DisplayToWorld(double x, double y, double world[3]);
  /// The same in the view plane (z = 0).
  void DisplayToPlane(double x, double y, double world[3]);
  void ShapeChanged();
  void RenderNow();

  double StartPoint[3] = {0, 0, 0};
  double EndPoint[3] = {0, 0, 0};
  vtkCellPicker* Picker;
  vtkPolygon* Shape;
  vtkCellArray* Cells;
  vtkPolyData* ShapeData;
  vtkPolyDataMapper* Mapper;
  vtkActor* Actor;

 public:
  vtkZeNoteShapeRepresentation(const vtkZeNoteShapeRepresentation&) = delete;
  void operator=(const vtkZeNoteShapeRepresentation&) = delete;
};
