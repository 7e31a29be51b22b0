#pragma once
// A rectangle in a view (normalized viewport coordinates) that follows the mouse, can be
// dragged, and draws an optional outline; the base of the text boxes. Highlight shows the
// outline in red (used to blink a selected text note).
#include "vtkCoordinate.h"
#include "vtkSmartPointer.h"
#include "vtkWidgetRepresentation.h"

class vtkActor2D;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkProperty2D;
class vtkTransform;
class vtkTransformPolyDataFilter;

class vtkZeBorderRepresentation : public vtkWidgetRepresentation {
 public:
  static vtkZeBorderRepresentation* New();
  vtkTypeMacro(vtkZeBorderRepresentation, vtkWidgetRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Lower-left corner, normalized viewport; default (0.08, 0.08).
  virtual vtkCoordinate* GetPositionCoordinate() { return this->PositionCoordinate; }
  virtual void SetPosition(double x, double y) { this->PositionCoordinate->SetValue(x, y); }
  virtual void SetPosition(double p[2]) { this->SetPosition(p[0], p[1]); }
  virtual double* GetPosition() { return this->PositionCoordinate->GetValue(); }
  /// Width and height relative to Position, normalized viewport; default (0.1, 0.1).
  virtual vtkCoordinate* GetPosition2Coordinate() { return this->Position2Coordinate; }
  virtual void SetPosition2(double x, double y) { this->Position2Coordinate->SetValue(x, y); }
  virtual void SetPosition2(double p[2]) { this->SetPosition2(p[0], p[1]); }
  virtual double* GetPosition2() { return this->Position2Coordinate->GetValue(); }

  enum { BORDER_OFF = 0, BORDER_ON, BORDER_ACTIVE };
  /// 0 never (unless highlighted), 1 always, 2 while the pointer is on the box; default 1.
  vtkSetClampMacro(ShowBorder, int, BORDER_OFF, BORDER_ACTIVE);
  vtkGetMacro(ShowBorder, int);
  virtual vtkProperty2D* GetBorderProperty();
  vtkSetMacro(ProportionalResize, vtkTypeBool);
  vtkGetMacro(ProportionalResize, vtkTypeBool);
  vtkBooleanMacro(ProportionalResize, vtkTypeBool);
  /// Pixels; kept and printed only.
  vtkSetVector2Macro(MinimumSize, int);
  vtkGetVector2Macro(MinimumSize, int);
  vtkSetVector2Macro(MaximumSize, int);
  vtkGetVector2Macro(MaximumSize, int);
  /// Pick tolerance around the edges in pixels, 1..10; default 3.
  vtkSetClampMacro(Tolerance, int, 1, 10);
  vtkGetMacro(Tolerance, int);
  vtkGetVectorMacro(SelectionPoint, double, 2);
  vtkSetMacro(Moving, vtkTypeBool);
  vtkGetMacro(Moving, vtkTypeBool);
  vtkBooleanMacro(Moving, vtkTypeBool);

  enum InteractionStateType {
    Outside = 0,
    Inside,
    AdjustingP0,
    AdjustingP1,
    AdjustingP2,
    AdjustingP3,
    AdjustingE0,
    AdjustingE1,
    AdjustingE2,
    AdjustingE3
  };

  /// Canonical size of the contents; the outline is laid out in it.
  virtual void GetSize(double size[2]) {
    size[0] = 1.0;
    size[1] = 1.0;
  }

  /// Counts the two position coordinates too, as VTK's own border representation does, so
  /// the outline follows SetPosition and SetPosition2.
  vtkMTimeType GetMTime() override;

  void BuildRepresentation() override;
  void StartWidgetInteraction(double eventPos[2]) override;
  void WidgetInteraction(double eventPos[2]) override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;
  /// Shows the outline, red when on, else in its normal colour, and renders at once;
  /// does nothing without a renderer or render window.
  void Highlight(int highlightOn) override;

  void GetActors2D(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOverlay(vtkViewport* viewport) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;

  /// The outline actor (visibility follows the pointer and ShowBorder).
  vtkActor2D* GetBorderActor();

 protected:
  vtkZeBorderRepresentation();
  ~vtkZeBorderRepresentation() override;

  /// Lays the outline onto the canonical box of GetSize.
  virtual void NegotiateLayout();

  int ShowBorder = BORDER_ON;
  vtkSmartPointer<vtkProperty2D> BorderProperty;
  vtkTypeBool ProportionalResize = 0;
  int Tolerance = 3;
  vtkTypeBool Moving = 0;
  double SelectionPoint[2] = {0.0, 0.0};
  double NormalBorderColor[3] = {1.0, 1.0, 1.0};
  vtkSmartPointer<vtkCoordinate> PositionCoordinate;
  vtkSmartPointer<vtkCoordinate> Position2Coordinate;
  int Negotiated = 0;
  double StartPosition[2] = {0.0, 0.0};

  vtkSmartPointer<vtkPoints> BWPoints;
  vtkSmartPointer<vtkPolyData> BWPolyData;
  vtkSmartPointer<vtkTransform> BWTransform;
  vtkSmartPointer<vtkTransformPolyDataFilter> BWTransformFilter;
  vtkSmartPointer<vtkPolyDataMapper2D> BWMapper;
  vtkSmartPointer<vtkActor2D> BWActor;

  int MinimumSize[2] = {1, 1};
  int MaximumSize[2] = {100000, 100000};

 private:
  vtkZeBorderRepresentation(const vtkZeBorderRepresentation&) = delete;
  void operator=(const vtkZeBorderRepresentation&) = delete;
};
