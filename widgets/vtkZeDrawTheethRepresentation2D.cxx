/*
 * Draws the rubber-band rectangle as a 2D polyline with two texts for its world width and height.
 * WidgetInteraction moves point 2 and recomputes outline, texts and their places from the two
 * corners. The render passes rebuild the handles and the distance but draw the outline and texts
 * as that last call left them.
 */
#include "widgets/vtkZeDrawTheethRepresentation2D.h"

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation2D.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextActor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkStandardNewMacro(vtkZeDrawTheethRepresentation2D);

namespace {

/// A closed polyline through the four corners (five points, the first repeated).
void SetRectangle(vtkPolyData* data, double minX, double minY, double maxX, double maxY) {
  // New points and cells are made on each call; the poly data holds its own references to them
  // after the locals go.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(minX, minY, 0);
  points->InsertNextPoint(maxX, minY, 0);
  points->InsertNextPoint(maxX, maxY, 0);
  points->InsertNextPoint(minX, maxY, 0);
  points->InsertNextPoint(minX, minY, 0);
  vtkNew<vtkCellArray> lines;
  const vtkIdType ids[5] = {0, 1, 2, 3, 0};
  lines->InsertNextCell(5, ids);
  data->SetPoints(points);
  data->SetLines(lines);
}

}  // namespace

vtkZeDrawTheethRepresentation2D::vtkZeDrawTheethRepresentation2D() {
  this->HandleRepresentation = vtkPointHandleRepresentation2D::New();
  OutlinePolyData = vtkPolyData::New();
  // An outline of zero size gives the mapper valid input before the first WidgetInteraction.
  SetRectangle(OutlinePolyData, 0, 0, 0, 0);
  OutlineMapper = vtkPolyDataMapper2D::New();
  OutlineMapper->SetInputData(OutlinePolyData);
  OutlineActor = vtkActor2D::New();
  OutlineActor->SetMapper(OutlineMapper);
  OutlineActor->GetProperty()->SetColor(0, 0, 1);
  WidthTextActor = vtkTextActor::New();
  HeightTextActor = vtkTextActor::New();
}

vtkZeDrawTheethRepresentation2D::~vtkZeDrawTheethRepresentation2D() {
  // Each Delete drops only this object's reference. The actor holds its mapper and the mapper its
  // input, so the order is free.
  OutlinePolyData->Delete();
  OutlineMapper->Delete();
  OutlineActor->Delete();
  WidthTextActor->Delete();
  HeightTextActor->Delete();
}

// With point 1 at display (100, 200) and e at (60, 260), the rectangle spans x 60 to 100 and y 200
// to 260. The width text goes to (80, 260) and the height text to (100, 230).
void vtkZeDrawTheethRepresentation2D::WidgetInteraction(double e[2]) {
  double pos[3] = {e[0], e[1], 0};
  SetPoint2DisplayPosition(pos);
  double p1[3];
  GetPoint1DisplayPosition(p1);
  // Sorting the coordinates keeps the top and right edges correct whichever way the cursor leaves
  // point 1.
  const double minX = std::min(p1[0], e[0]), maxX = std::max(p1[0], e[0]);
  const double minY = std::min(p1[1], e[1]), maxY = std::max(p1[1], e[1]);
  SetRectangle(OutlinePolyData, minX, minY, maxX, maxY);
  OutlineMapper->SetInputData(OutlinePolyData);
  OutlineMapper->Update();

  // Read after point 2 was set above, so the texts show the new corner. They use world x and y
  // differences, not pixels.
  const double* w1 = GetPoint1WorldPosition();
  const double* w2 = GetPoint2WorldPosition();
  // Without a LabelFormat the texts get two decimals: a width of 7.5 reads "7.50". Longer results
  // are cut to 31 characters.
  const char* format = LabelFormat ? LabelFormat : "%-.2f";
  char text[32];
  std::snprintf(text, sizeof text, format, std::abs(w2[0] - w1[0]));
  WidthTextActor->SetInput(text);
  WidthTextActor->SetPosition((minX + maxX) / 2, maxY);
  std::snprintf(text, sizeof text, format, std::abs(w2[1] - w1[1]));
  HeightTextActor->SetInput(text);
  HeightTextActor->SetPosition(maxX, (minY + maxY) / 2);
}

int vtkZeDrawTheethRepresentation2D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  for (vtkTextActor* text : {WidthTextActor, HeightTextActor})
    if (text->GetVisibility()) text->RenderOpaqueGeometry(viewport);
  // The outline is drawn in RenderOverlay; this pass only reports whether it is visible.
  return OutlineActor->GetVisibility() ? 1 : 0;
}

int vtkZeDrawTheethRepresentation2D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  for (vtkTextActor* text : {WidthTextActor, HeightTextActor})
    if (text->GetVisibility()) text->RenderOverlay(viewport);
  return OutlineActor->GetVisibility() ? OutlineActor->RenderOverlay(viewport) : 0;
}

void vtkZeDrawTheethRepresentation2D::ReleaseGraphicsResources(vtkWindow* window) {
  OutlineActor->ReleaseGraphicsResources(window);
  WidthTextActor->ReleaseGraphicsResources(window);
  HeightTextActor->ReleaseGraphicsResources(window);
}

void vtkZeDrawTheethRepresentation2D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  // This is the distance of the last build, which printing does not refresh.
  os << indent << "Distance: " << Distance << "\n";
}
