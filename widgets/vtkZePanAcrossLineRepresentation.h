#pragma once
// The handle of the panoramic view's across line: VTK's polygonal handle (geometry placed by the
// handle matrix) driven by VTK's vtkHandleWidget, except that a drag never moves it along the
// world x axis and the right-button drag (scaling) does nothing. The line therefore keeps its
// place along its own direction and only slides across the panoramic curve.
#include <vtkAbstractPolygonalHandleRepresentation3D.h>

class vtkPolyData;

class vtkZePanAcrossLineRepresentation : public vtkAbstractPolygonalHandleRepresentation3D {
 public:
  static vtkZePanAcrossLineRepresentation* New();
  vtkTypeMacro(vtkZePanAcrossLineRepresentation, vtkAbstractPolygonalHandleRepresentation3D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Subtracted from every position given to SetWorldPosition.
  vtkSetVector3Macro(Offset, double);
  vtkGetVector3Macro(Offset, double);

  /// The handle geometry as currently placed (owned by the transform filter, updated here).
  /// Its bounds' centre y is the line's shift across the curve, mm.
  vtkPolyData* GetTransformedHandle();

  /// Puts the handle matrix's translation at p - Offset (when the placer accepts p) and keeps
  /// that translation as the world position.
  void SetWorldPosition(double p[3]) override;
  /// Selecting and translating drags move by the pointer's motion without its x part;
  /// every other state moves nothing.
  void WidgetInteraction(double eventPos[2]) override;

 protected:
  vtkZePanAcrossLineRepresentation();
  ~vtkZePanAcrossLineRepresentation() override = default;

  double Offset[3] = {0, 0, 0};

 public:
  vtkZePanAcrossLineRepresentation(const vtkZePanAcrossLineRepresentation&) = delete;
  void operator=(const vtkZePanAcrossLineRepresentation&) = delete;
};
