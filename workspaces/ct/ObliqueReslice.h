#pragma once
// The oblique slice tool's handle in the first oblique view and the marker line in the second:
// every move and turn of the handle re-slices the third view (the plane through the handle's
// line, perpendicular to the clicked plane) and the second (the sagittal orientation through
// the handle's centre). The host gives the oblique chains, renderers and renders.
#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCallbackCommand.h>
#include <vtkLineSource.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>
#include <vtkWindowLevelLookupTable.h>

#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

class vtkObject;
class vtkRenderWindowInteractor;

namespace ctslices {

class ObliquePipelines;

class ObliqueViewHost {
 public:
  virtual ~ObliqueViewHost() = default;
  virtual ObliquePipelines& ObliqueChains() = 0;
  /// Renderer of oblique view 0..2; null while it has none.
  virtual vtkRenderer* ObliqueRenderer(int view) = 0;
  virtual void RenderObliqueView(int view) = 0;
};

class ObliqueReslice {
 public:
  ObliqueReslice();
  ~ObliqueReslice();
  ObliqueReslice(const ObliqueReslice&) = delete;
  ObliqueReslice& operator=(const ObliqueReslice&) = delete;

  /// Builds the handle, its geometry and property, the marker line and the table.
  void Create();
  /// Releases them (the handle is switched off first).
  void Destroy();
  bool Created() const { return widget_ != nullptr; }

  /// Put the handle into a view at point (the view's scene): owner view tag, interactor and
  /// renderer, HandleCenter and actor moved there, enabled.
  void PlaceHandle(int viewId, vtkRenderWindowInteractor* interactor, vtkRenderer* renderer,
                   const double point[3]);
  /// Re-slices the second and third oblique views from the handle and redraws the marker.
  void OnHandleEvent();
  /// The handle off (leaving the oblique layout).
  void DisableHandle();

  ObliqueViewHost* owner = nullptr;
  /// The clicked plane's normal, sign made positive along its largest component.
  double normal[3] = {0, 0, 1};

  vtkZeSectionHandleWidget* Widget() const { return widget_; }
  vtkZePolygonalHandleRepresentation3D* Representation() const { return rep_; }
  vtkPolyData* HandleGeometry() const { return geometry_; }
  vtkActor* MarkerActor() const { return markerActor_; }
  vtkLineSource* MarkerLine(int half) const { return half == 0 ? line0_ : line1_; }
  vtkWindowLevelLookupTable* LookupTable() const { return table_; }

 private:
  static void HandleCallback(vtkObject* caller, unsigned long event, void* client, void* call);

  vtkSmartPointer<vtkZeSectionHandleWidget> widget_;
  vtkSmartPointer<vtkZePolygonalHandleRepresentation3D> rep_;
  vtkSmartPointer<vtkPolyData> geometry_;
  vtkSmartPointer<vtkWindowLevelLookupTable> table_;
  vtkSmartPointer<vtkCallbackCommand> command_;
  vtkSmartPointer<vtkLineSource> line0_, line1_;
  vtkSmartPointer<vtkAppendPolyData> append_;
  vtkSmartPointer<vtkPolyDataMapper> markerMapper_;
  vtkSmartPointer<vtkActor> markerActor_;
  vtkWeakPointer<vtkRenderer> markerRenderer_;  ///< the renderer the marker was added to
};

}  // namespace ctslices
