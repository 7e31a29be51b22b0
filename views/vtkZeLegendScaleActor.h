#pragma once
// Scale bar of the image views: up to four axes along the viewport edges and an optional
// legend bar, relabelled on every render from the camera so the labels give world lengths
// (mm; the right axis counts centimetres from its lower end). Positions are viewport pixels.
#include <vtkProp.h>
#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>

class vtkActor2D;
class vtkAxisActor2D;
class vtkCoordinate;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextMapper;
class vtkTextProperty;
class vtkViewport;

class vtkZeLegendScaleActor : public vtkProp {
 public:
  enum { DISTANCE = 0, XY_COORDINATES = 1 };

  static vtkZeLegendScaleActor* New();
  vtkTypeMacro(vtkZeLegendScaleActor, vtkProp);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// 0 distance (default), 1 world XY coordinates; clamped to 0..1.
  vtkSetClampMacro(LabelMode, int, DISTANCE, XY_COORDINATES);
  vtkGetMacro(LabelMode, int);

  vtkSetMacro(RightAxisVisibility, int);
  vtkGetMacro(RightAxisVisibility, int);
  vtkBooleanMacro(RightAxisVisibility, int);
  vtkSetMacro(TopAxisVisibility, int);
  vtkGetMacro(TopAxisVisibility, int);
  vtkBooleanMacro(TopAxisVisibility, int);
  vtkSetMacro(LeftAxisVisibility, int);
  vtkGetMacro(LeftAxisVisibility, int);
  vtkBooleanMacro(LeftAxisVisibility, int);
  vtkSetMacro(BottomAxisVisibility, int);
  vtkGetMacro(BottomAxisVisibility, int);
  vtkBooleanMacro(BottomAxisVisibility, int);
  vtkSetMacro(LegendVisibility, int);
  vtkGetMacro(LegendVisibility, int);
  vtkBooleanMacro(LegendVisibility, int);

  /// Distances of the axes from the viewport edges in pixels; at least 5.
  vtkSetClampMacro(RightBorderOffset, int, 5, VTK_INT_MAX);
  vtkGetMacro(RightBorderOffset, int);
  vtkSetClampMacro(TopBorderOffset, int, 5, VTK_INT_MAX);
  vtkGetMacro(TopBorderOffset, int);
  vtkSetClampMacro(LeftBorderOffset, int, 5, VTK_INT_MAX);
  vtkGetMacro(LeftBorderOffset, int);
  vtkSetClampMacro(BottomBorderOffset, int, 5, VTK_INT_MAX);
  vtkGetMacro(BottomBorderOffset, int);

  virtual vtkTextProperty* GetLegendTitleProperty();
  virtual vtkTextProperty* GetLegendLabelProperty();
  virtual vtkAxisActor2D* GetRightAxis();
  virtual vtkAxisActor2D* GetTopAxis();
  virtual vtkAxisActor2D* GetLeftAxis();
  virtual vtkAxisActor2D* GetBottomAxis();

  /// Places the axes and the legend for this viewport and sets their ranges and title.
  virtual void BuildRepresentation(vtkViewport* viewport);

  void GetActors2D(vtkPropCollection* collection) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;

 protected:
  vtkZeLegendScaleActor();
  ~vtkZeLegendScaleActor() override;

  int LabelMode = DISTANCE;
  int RightBorderOffset = 50;
  int TopBorderOffset = 30;
  int LeftBorderOffset = 50;
  int BottomBorderOffset = 30;
  /// How far the right bar sits further in than its offset so its labels fit, and the
  /// viewport width and the time of the axis and its labels it was measured for.
  double RightInset = 0;
  int RightInsetWidth = -1;
  vtkMTimeType RightInsetTime = 0;

  vtkSmartPointer<vtkAxisActor2D> RightAxis;
  vtkSmartPointer<vtkAxisActor2D> TopAxis;
  vtkSmartPointer<vtkAxisActor2D> LeftAxis;
  vtkSmartPointer<vtkAxisActor2D> BottomAxis;

  int RightAxisVisibility = 1;
  int TopAxisVisibility = 1;
  int LeftAxisVisibility = 1;
  int BottomAxisVisibility = 1;
  int LegendVisibility = 1;

  vtkSmartPointer<vtkPolyData> Legend;
  vtkSmartPointer<vtkPoints> LegendPoints;
  vtkSmartPointer<vtkPolyDataMapper2D> LegendMapper;
  vtkSmartPointer<vtkActor2D> LegendActor;
  vtkSmartPointer<vtkTextMapper> LabelMappers[6];
  vtkSmartPointer<vtkActor2D> LabelActors[6];
  vtkSmartPointer<vtkTextProperty> LegendTitleProperty;
  vtkSmartPointer<vtkTextProperty> LegendLabelProperty;
  vtkSmartPointer<vtkCoordinate> Coordinate;
  vtkTimeStamp BuildTime;
  /// The viewport width the legend's bar points were placed for (-1: none yet).
  double LegendBuiltWidth = -1;

 private:
  using RenderPass = int (vtkProp::*)(vtkViewport*);
  /// The axis, made on first use.
  vtkAxisActor2D* Axis(vtkSmartPointer<vtkAxisActor2D>& axis);
  /// The axis when shown (made if need be) or already made, else null.
  vtkAxisActor2D* ShownAxis(vtkSmartPointer<vtkAxisActor2D>& axis, int visible);
  /// Runs one render pass over the visible axes, the legend and its labels.
  int RenderParts(vtkViewport* viewport, RenderPass pass);

 public:
  vtkZeLegendScaleActor(const vtkZeLegendScaleActor&) = delete;
  void operator=(const vtkZeLegendScaleActor&) = delete;
};
