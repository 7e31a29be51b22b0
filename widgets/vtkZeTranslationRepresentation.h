#pragma once
// Translation handle of the 3D view: an arrow at the end of an axis, pointing along it, an
// axis line 50 units long about the axis start, and while dragged the distance slid since the
// press. On every move the arrow slides by the pointer's motion along the axis; the owner
// moves its object by `Displacement` on every InteractionEvent of the widget.
#include "widgets/vtkZeAxisHandleRepresentation.h"

class vtkArrowSource;
class vtkLineSource;
class vtkPolyDataMapper;

class vtkZeTranslationRepresentation : public vtkZeAxisHandleRepresentation {
 public:
  static vtkZeTranslationRepresentation* New();
  vtkTypeMacro(vtkZeTranslationRepresentation, vtkZeAxisHandleRepresentation);

  /// Axis line of 50 units centred on `start`, arrow 8 units long from `end` away from
  /// `start`; the handle sits at `end` (world). Start and end must differ.
  void SetTranslationAxis(const double start[3], const double end[3]);
  /// Shows or hides the axis line (hidden at construction).
  void SetAxisLineVisibility(int on);

  /// World displacement of the last processed move: the axis direction times the change of
  /// the distance slid. Read it in an InteractionEvent observer.
  double Displacement[3] = {0, 0, 0};

  vtkActor* GetArrowActor() const { return ArrowActor; }
  vtkActor* GetLineActor() const { return LineActor; }
  vtkLineSource* GetLineSource() const { return LineSource; }

  void SetWorldPosition(double position[3]) override;
  /// None: the handle never counts in the bounds of the visible props.
  double* GetBounds() override { return nullptr; }
  void GetActors(vtkPropCollection* props) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;

 protected:
  vtkZeTranslationRepresentation();
  ~vtkZeTranslationRepresentation() override;

  void GetFocus(double focus[3]) override;
  void Manipulate(const double p1[3], const double p2[3]) override { Translate(p1, p2); }
  void UpdateGeometry() override;
  void ApplyProperty(vtkProperty* property) override;

  void PlaceAxisLine(const double center[3], const double direction[3], double length);
  /// Moves the handle to `position`, then poses the arrow there along `direction`.
  void PlaceArrow(const double position[3], const double direction[3], double scale);
  /// Slides the arrow by the component of p2 - p1 along the axis.
  void Translate(const double* p1, const double* p2) override;
  using vtkHandleRepresentation::Translate;

  vtkNew<vtkActor> ArrowActor;
  vtkNew<vtkPolyDataMapper> ArrowMapper;
  vtkNew<vtkArrowSource> ArrowSource;
  vtkNew<vtkActor> LineActor;
  vtkNew<vtkPolyDataMapper> LineMapper;
  vtkNew<vtkLineSource> LineSource;

 public:
  vtkZeTranslationRepresentation(const vtkZeTranslationRepresentation&) = delete;
  void operator=(const vtkZeTranslationRepresentation&) = delete;
};
