/*
 * Holds one polygon whose points are shared with the drawn poly data, and turns mouse positions
 * into changes of those points. A subclass sizes the shape once with InitializeShape and fills it
 * in BuildShape, which runs whenever an end point is set by SetEnds or by a drawing drag.
 * InteractionState chooses what a drag does: in Moving the finished points are shifted, otherwise
 * the end point follows the cursor and the shape is rebuilt. After points are edited, ShapeChanged
 * has to come before the render.
 */
#include "widgets/vtkZeNoteShapeRepresentation.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolygon.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>

vtkStandardNewMacro(vtkZeNoteShapeRepresentation);

namespace {
constexpr double kCyan[3] = {0.23, 0.94, 0.98};
}

vtkZeNoteShapeRepresentation::vtkZeNoteShapeRepresentation() {
  Picker = vtkCellPicker::New();
  Picker->PickFromListOn();
  Picker->SetTolerance(0.01);
  Shape = vtkPolygon::New();
  Cells = vtkCellArray::New();
  ShapeData = vtkPolyData::New();
  Shape->GetPoints()->SetDataTypeToDouble();
  // Both objects use the same vtkPoints, so an edit through Shape is also an edit of what is
  // drawn.
  ShapeData->SetPoints(Shape->GetPoints());
  Mapper = vtkPolyDataMapper::New();
  Mapper->SetInputData(ShapeData);
  Actor = vtkActor::New();
  Actor->SetMapper(Mapper);
  Actor->GetProperty()->SetColor(kCyan[0], kCyan[1], kCyan[2]);
}

vtkZeNoteShapeRepresentation::~vtkZeNoteShapeRepresentation() {
  // Each object came from New in the constructor, and this gives up that one reference.
  Picker->Delete();
  Actor->Delete();
  Mapper->Delete();
  ShapeData->Delete();
  Cells->Delete();
  Shape->Delete();
}

void vtkZeNoteShapeRepresentation::InitializeShape(int points, bool filled) {
  Shape->GetPoints()->SetNumberOfPoints(points);
  Shape->GetPointIds()->SetNumberOfIds(points);
  for (int i = 0; i < points; ++i) {
    Shape->GetPoints()->SetPoint(i, 0, 0, 0);
    Shape->GetPointIds()->SetId(i, i);
  }
  // Emptying the cell array first keeps a repeated call from leaving the earlier cell beside the
  // new one.
  Cells->Reset();
  Cells->InsertNextCell(Shape->GetPointIds());
  if (filled)
    ShapeData->SetPolys(Cells);
  else
    ShapeData->SetLines(Cells);
}

vtkPoints* vtkZeNoteShapeRepresentation::GetShapePoints() { return Shape->GetPoints(); }

void vtkZeNoteShapeRepresentation::SetEnds(const double start[3], const double end[3]) {
  // Both ends are copied before the build, so BuildShape never sees a new start with an old end.
  std::copy_n(start, 3, StartPoint);
  std::copy_n(end, 3, EndPoint);
  BuildShape();
}

void vtkZeNoteShapeRepresentation::ShapeChanged() {
  // SetPoint does not update the modification time, so without these calls the mapper could go on
  // drawing the old shape.
  Shape->GetPoints()->Modified();
  ShapeData->Modified();
  Mapper->Modified();
}

void vtkZeNoteShapeRepresentation::SetShapePoints(vtkPolyData* polyData) {
  if (!polyData || !polyData->GetPoints()) return;
  // The shape keeps its own point count: with fewer points given, the remaining ones stay where
  // they were. StartPoint and EndPoint are not touched here.
  const vtkIdType count =
      std::min<vtkIdType>(polyData->GetNumberOfPoints(), Shape->GetPoints()->GetNumberOfPoints());
  for (vtkIdType i = 0; i < count; ++i) Shape->GetPoints()->SetPoint(i, polyData->GetPoint(i));
  ShapeChanged();
}

void vtkZeNoteShapeRepresentation::DisplayToWorld(double x, double y, double world[3]) {
  world[0] = world[1] = world[2] = 0;
  if (!this->Renderer) return;
  double w[4];
  this->Renderer->SetDisplayPoint(x, y, 0);
  this->Renderer->DisplayToWorld();
  this->Renderer->GetWorldPoint(w);
  // The world point is homogeneous and must be divided by its fourth component; a zero there is
  // replaced by 1 to avoid dividing by it.
  const double h = w[3] != 0 ? w[3] : 1.0;
  for (int i = 0; i < 3; ++i) world[i] = w[i] / h;
}

void vtkZeNoteShapeRepresentation::DisplayToPlane(double x, double y, double world[3]) {
  DisplayToWorld(x, y, world);
  // Drops z instead of following the line of sight to the plane, so the result lies under the
  // cursor only when the view looks along z.
  world[2] = 0;
}

void vtkZeNoteShapeRepresentation::RenderNow() {
  if (this->Renderer && this->Renderer->GetRenderWindow())
    this->Renderer->GetRenderWindow()->Render();
}

void vtkZeNoteShapeRepresentation::SetRenderer(vtkRenderer* renderer) {
  this->Renderer = renderer;  // a plain store: the note does not count the renderer
}

vtkRenderer* vtkZeNoteShapeRepresentation::GetRenderer() { return this->Renderer; }

int vtkZeNoteShapeRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  if (Shape->GetPoints()->GetNumberOfPoints() == 0 || !Actor->GetVisibility()) return 0;
  return Actor->RenderOpaqueGeometry(viewport);
}

int vtkZeNoteShapeRepresentation::RenderOverlay(vtkViewport* viewport) {
  if (Shape->GetPoints()->GetNumberOfPoints() == 0 || !Actor->GetVisibility()) return 0;
  return Actor->RenderOverlay(viewport);
}

void vtkZeNoteShapeRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  Actor->ReleaseGraphicsResources(window);
}

void vtkZeNoteShapeRepresentation::StartWidgetInteraction(double e[2]) {
  // A press that begins a move must leave the start point alone, since the whole shape is about to
  // be shifted.
  if (this->InteractionState != Moving) DisplayToPlane(e[0], e[1], StartPoint);
}

void vtkZeNoteShapeRepresentation::WidgetInteraction(double e[2]) {
  if (this->InteractionState == Moving) {
    MoveShape(e);
    return;
  }
  DisplayToPlane(e[0], e[1], EndPoint);
  BuildShape();
}

void vtkZeNoteShapeRepresentation::EndWidgetInteraction(double e[2]) {
  // The mouse moves have already shifted the shape, so a release has nothing to add.
  if (this->InteractionState == Moving) return;
  WidgetInteraction(e);
}

void vtkZeNoteShapeRepresentation::Highlight(int highlight) {
  if (highlight)
    Actor->GetProperty()->SetColor(1, 0, 0);
  else
    Actor->GetProperty()->SetColor(kCyan[0], kCyan[1], kCyan[2]);
  RenderNow();
}

// Takes the motion from the interactor's last two event positions and ignores its argument. Each
// call adds one mouse step, not the distance since the press, so it belongs in the handling of a
// mouse move.
void vtkZeNoteShapeRepresentation::MoveShape(double[2]) {
  if (!this->Renderer || !this->Renderer->GetRenderWindow()) return;
  vtkRenderWindowInteractor* interactor = this->Renderer->GetRenderWindow()->GetInteractor();
  if (!interactor) return;
  const int* last = interactor->GetLastEventPosition();
  const int* now = interactor->GetEventPosition();
  double from[3];
  double to[3];
  DisplayToWorld(last[0], last[1], from);
  DisplayToWorld(now[0], now[1], to);
  double motion[3];
  for (int i = 0; i < 3; ++i) motion[i] = to[i] - from[i];
  vtkPoints* points = Shape->GetPoints();
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    for (int k = 0; k < 3; ++k) p[k] += motion[k];
    points->SetPoint(i, p);
  }
  // The ends move with the points; otherwise the circle's hit test and any later rebuild would use
  // the old place.
  for (int k = 0; k < 3; ++k) {
    StartPoint[k] += motion[k];
    EndPoint[k] += motion[k];
  }
  ShapeChanged();
  RenderNow();
}
