/*
 * Keeps an angle's three handles and its three leader actors in step and draws the leaders. A
 * setter places a handle, copies the resulting world point into the ray ends that meet there and
 * calls PointsMoved, which raises the modification time and the render flag. Both render passes
 * first call BuildRepresentation, which compares times and, when something is newer, rewrites the
 * label and lays the arc again. The arc is worked out in display pixels and converted back to
 * world, because the leaders hold world coordinates, while the angle itself comes from the world
 * points.
 */
#include "widgets/vtkZeAngleRepresentation2D.h"

#include <vtkCoordinate.h>
#include <vtkHandleRepresentation.h>
#include <vtkLeaderActor2D.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

vtkStandardNewMacro(vtkZeAngleRepresentation2D);

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRayPositionFactor = 0.382;
constexpr double kShortestRayPixels = 5;

double DisplayDistance(const double a[3], const double b[3]) {
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

}  // namespace

// HandleRepresentation is the prototype from which VTK's InstantiateHandleRepresentation makes the
// three point handles. Until that has run the handle pointers can be null, which is why the
// setters and getters below test them.
vtkZeAngleRepresentation2D::vtkZeAngleRepresentation2D() {
  this->HandleRepresentation = vtkPointHandleRepresentation2D::New();
  auto makeLeader = [] {
    vtkLeaderActor2D* leader = vtkLeaderActor2D::New();
    leader->GetPositionCoordinate()->SetCoordinateSystemToWorld();
    leader->GetPosition2Coordinate()->SetCoordinateSystemToWorld();
    return leader;
  };
  Ray1 = makeLeader();
  Ray2 = makeLeader();
  for (vtkLeaderActor2D* ray : {Ray1, Ray2}) {
    ray->SetArrowStyleToOpen();
    ray->SetArrowPlacementToPoint2();
  }
  Arc = makeLeader();
  Arc->SetArrowPlacementToNone();
  Arc->SetLabel("Angle");
  Arc->SetLabelFormat(this->LabelFormat);
  // Taken once, in the order ray 1, ray 2, arc, label text. Highlight(0) writes these back by the
  // same indices, so a colour given to a leader later lasts only until then.
  Ray1->GetProperty()->GetColor(SavedColours[0]);
  Ray2->GetProperty()->GetColor(SavedColours[1]);
  Arc->GetProperty()->GetColor(SavedColours[2]);
  Arc->GetLabelTextProperty()->GetColor(SavedColours[3]);
}

vtkZeAngleRepresentation2D::~vtkZeAngleRepresentation2D() {
  Ray1->Delete();
  Ray2->Delete();
  Arc->Delete();
}

double vtkZeAngleRepresentation2D::GetAngle() {
  double p1[3];
  double c[3];
  double p2[3];
  GetPoint1WorldPosition(p1);
  GetCenterWorldPosition(c);
  GetPoint2WorldPosition(p2);
  double r1[3];
  double r2[3];
  vtkMath::Subtract(p1, c, r1);
  vtkMath::Subtract(p2, c, r2);
  // Normalize leaves a zero vector as it is, so a ray without length makes the dot product 0 and
  // the result 90. Unit rays (1,0,0) and (0.707,0.707,0) give 0.707 and so 45 degrees.
  vtkMath::Normalize(r1);
  vtkMath::Normalize(r2);
  // Rounding makes the dot product of collinear rays step past +-1, where acos is undefined.
  return std::acos(std::clamp(vtkMath::Dot(r1, r2), -1.0, 1.0)) * kDegreesPerRadian;
}

// Modified() is what makes BuildRepresentation write a new label. NeedToRender stays set until
// ClearNeedToRender, which the widget's MoveAction calls after it has rendered.
void vtkZeAngleRepresentation2D::PointsMoved() {
  this->Modified();
  NeedToRender = true;
}

// Returns in world the point the handle reports after the move, so the caller can put the ray end
// exactly there instead of converting the pixel position a second time.
void vtkZeAngleRepresentation2D::SetDisplay(vtkHandleRepresentation* handle, double pos[3],
                                            double world[3]) {
  handle->SetDisplayPosition(pos);
  handle->GetWorldPosition(world);
  handle->SetWorldPosition(world);
}

void vtkZeAngleRepresentation2D::SetWorld(vtkHandleRepresentation* handle, double pos[3]) {
  // Setting the world point first lets the handle work out the matching display position, which is
  // then stored explicitly. The order matters: the display setter can shift the world point, so
  // the exact one has to be written last.
  handle->SetWorldPosition(pos);
  double display[3];
  handle->GetDisplayPosition(display);
  handle->SetDisplayPosition(display);
  // The display position is whole pixels and the placer puts it on the focal plane: the
  // point stays where it was put (a restored angle came back a pixel off).
  handle->SetWorldPosition(pos);
}

void vtkZeAngleRepresentation2D::SetPoint1DisplayPosition(double pos[3]) {
  if (!Point1Representation) return;
  double w[3];
  SetDisplay(Point1Representation, pos, w);
  Ray1->GetPosition2Coordinate()->SetValue(w);
  PointsMoved();
}
void vtkZeAngleRepresentation2D::SetCenterDisplayPosition(double pos[3]) {
  if (!CenterRepresentation) return;
  double w[3];
  SetDisplay(CenterRepresentation, pos, w);
  // The vertex is the start of both rays, so both leaders must get it or they come apart.
  Ray1->GetPositionCoordinate()->SetValue(w);
  Ray2->GetPositionCoordinate()->SetValue(w);
  PointsMoved();
}
void vtkZeAngleRepresentation2D::SetPoint2DisplayPosition(double pos[3]) {
  if (!Point2Representation) return;
  double w[3];
  SetDisplay(Point2Representation, pos, w);
  Ray2->GetPosition2Coordinate()->SetValue(w);
  PointsMoved();
}

void vtkZeAngleRepresentation2D::SetPoint1WorldPosition(double pos[3]) {
  if (!Point1Representation) return;
  SetWorld(Point1Representation, pos);
  // The ray takes the caller's exact point, not one read back from the handle.
  Ray1->GetPosition2Coordinate()->SetValue(pos);
  PointsMoved();
}
void vtkZeAngleRepresentation2D::SetCenterWorldPosition(double pos[3]) {
  if (!CenterRepresentation) return;
  SetWorld(CenterRepresentation, pos);
  Ray1->GetPositionCoordinate()->SetValue(pos);
  Ray2->GetPositionCoordinate()->SetValue(pos);
  PointsMoved();
}
void vtkZeAngleRepresentation2D::SetPoint2WorldPosition(double pos[3]) {
  if (!Point2Representation) return;
  SetWorld(Point2Representation, pos);
  Ray2->GetPosition2Coordinate()->SetValue(pos);
  PointsMoved();
}

namespace {
// A missing handle reads as the origin. Depth is dropped so that distances between these points
// are plain pixel lengths and the cross product in BuildRepresentation has only a z component.
void DisplayOf(vtkHandleRepresentation* handle, double pos[3]) {
  pos[0] = pos[1] = pos[2] = 0;
  if (handle) handle->GetDisplayPosition(pos);
  pos[2] = 0;
}
void WorldOf(vtkHandleRepresentation* handle, double pos[3]) {
  pos[0] = pos[1] = pos[2] = 0;
  if (handle) handle->GetWorldPosition(pos);
}
}  // namespace

void vtkZeAngleRepresentation2D::GetPoint1DisplayPosition(double pos[3]) {
  DisplayOf(Point1Representation, pos);
}
void vtkZeAngleRepresentation2D::GetCenterDisplayPosition(double pos[3]) {
  DisplayOf(CenterRepresentation, pos);
}
void vtkZeAngleRepresentation2D::GetPoint2DisplayPosition(double pos[3]) {
  DisplayOf(Point2Representation, pos);
}
void vtkZeAngleRepresentation2D::GetPoint1WorldPosition(double pos[3]) {
  WorldOf(Point1Representation, pos);
}
void vtkZeAngleRepresentation2D::GetCenterWorldPosition(double pos[3]) {
  WorldOf(CenterRepresentation, pos);
}
void vtkZeAngleRepresentation2D::GetPoint2WorldPosition(double pos[3]) {
  WorldOf(Point2Representation, pos);
}

void vtkZeAngleRepresentation2D::BuildRepresentation() {
  const vtkMTimeType built = this->BuildTime.GetMTime();
  // Work is skipped only if the last build is newer than this object, every existing handle and
  // the window. The window counts because a change of its size moves the display positions the arc
  // is computed from. Without a renderer or window that last test is left out.
  bool current = built > this->GetMTime();
  for (vtkHandleRepresentation* rep :
       {Point1Representation, CenterRepresentation, Point2Representation})
    current = current && (!rep || built > rep->GetMTime());
  if (current && (!this->Renderer || !this->Renderer->GetVTKWindow() ||
                  built > this->Renderer->GetVTKWindow()->GetMTime()))
    return;
  // Read before BuildTime is stamped below. The text depends on the world points alone, so a
  // change of just the window lays the arc again but keeps the label.
  const bool repChanged = this->GetMTime() > built;
  this->Superclass::BuildRepresentation();

  double p1d[3], cd[3], p2d[3];
  GetPoint1DisplayPosition(p1d);
  GetCenterDisplayPosition(cd);
  GetPoint2DisplayPosition(p2d);
  if (repChanged) {
    char text[512];
    std::snprintf(text, sizeof text, this->LabelFormat ? this->LabelFormat : "%-.2f", GetAngle());
    Arc->SetLabel(text);
  }

  const double l1 = DisplayDistance(cd, p1d);
  const double l2 = DisplayDistance(cd, p2d);
  // The conversion below needs the renderer. Leaving here does not stamp BuildTime, so the next
  // call measures the rays again. ArcVisibility is assigned directly because its setter would
  // raise the modification time.
  if (l1 <= kShortestRayPixels || l2 <= kShortestRayPixels || !this->Renderer) {
    this->ArcVisibility = 0;
    return;
  }
  this->ArcVisibility = 1;
  Arc->SetLabelFormat(this->LabelFormat);
  double t1, t2, radius;
  // Both arc ends must lie equally far from the vertex, so the longer ray gets the smaller
  // fraction. With l1 = 100 and l2 = 200, t1 is 0.382 and t2 is 0.191: each end is 38.2 pixels
  // out, which is also the radius.
  if (l1 < l2) {
    t1 = kRayPositionFactor;
    t2 = kRayPositionFactor * l1 / l2;
    radius = kRayPositionFactor * l1;
  } else {
    t1 = kRayPositionFactor * l2 / l1;
    t2 = kRayPositionFactor;
    radius = kRayPositionFactor * l2;
  }
  double a1[3], a2[3];
  for (int i = 0; i < 3; ++i) {
    a1[i] = cd[i] + t1 * (p1d[i] - cd[i]);
    a2[i] = cd[i] + t2 * (p2d[i] - cd[i]);
  }
  const double l = DisplayDistance(a1, a2);
  auto toWorld = [this](const double display[3], double world[3]) {
    double w[4];
    this->Renderer->SetDisplayPoint(display[0], display[1], display[2]);
    this->Renderer->DisplayToWorld();
    this->Renderer->GetWorldPoint(w);
    // The renderer returns homogeneous coordinates; a zero w is replaced by 1 to avoid dividing by
    // it.
    const double h = w[3] != 0 ? w[3] : 1.0;
    for (int i = 0; i < 3; ++i) world[i] = w[i] / h;
  };
  double w1[3], w2[3];
  toWorld(a1, w1);
  toWorld(a2, w2);
  Arc->GetPositionCoordinate()->SetValue(w1);
  Arc->GetPosition2Coordinate()->SetValue(w2);
  // Rays in the same display direction bring both arc ends together, and the radius could not be
  // divided by l.
  if (l <= 0) {
    Arc->SetRadius(0);
  } else {
    double v1[3], v2[3], normal[3];
    vtkMath::Subtract(p1d, cd, v1);
    vtkMath::Subtract(p2d, cd, v2);
    vtkMath::Cross(v1, v2, normal);
    // The leader takes its radius as a multiple of the distance between its ends: 38.2 pixels at a
    // right angle span 54.0, giving 0.707. The sign picks the side it bends to: ray 1 to the right
    // and ray 2 upwards give a positive z and so a negative radius.
    Arc->SetRadius(normal[2] > 0 ? -radius / l : radius / l);
  }
  this->BuildTime.Modified();
}

int vtkZeAngleRepresentation2D::RenderOpaqueGeometry(vtkViewport* viewport) {
  // VTK's leader builds its geometry in this pass; it draws in the overlay.
  this->BuildRepresentation();
  int count = 0;
  if (this->Ray1Visibility) count += Ray1->RenderOpaqueGeometry(viewport);
  if (this->Ray2Visibility) count += Ray2->RenderOpaqueGeometry(viewport);
  if (this->ArcVisibility) count += Arc->RenderOpaqueGeometry(viewport);
  return count;
}

int vtkZeAngleRepresentation2D::RenderOverlay(vtkViewport* viewport) {
  // Has to come before the visibility tests, since it may switch ArcVisibility.
  this->BuildRepresentation();
  int count = 0;
  if (this->Ray1Visibility) count += Ray1->RenderOverlay(viewport);
  if (this->Ray2Visibility) count += Ray2->RenderOverlay(viewport);
  if (this->ArcVisibility) count += Arc->RenderOverlay(viewport);
  return count;
}

void vtkZeAngleRepresentation2D::ReleaseGraphicsResources(vtkWindow* window) {
  Ray1->ReleaseGraphicsResources(window);
  Ray2->ReleaseGraphicsResources(window);
  Arc->ReleaseGraphicsResources(window);
}

void vtkZeAngleRepresentation2D::Highlight(int highlight) {
  if (highlight) {
    for (vtkLeaderActor2D* actor : {Ray1, Ray2, Arc}) actor->GetProperty()->SetColor(1, 0, 0);
    Arc->GetLabelTextProperty()->SetColor(1, 0, 0);
  } else {
    Ray1->GetProperty()->SetColor(SavedColours[0]);
    Ray2->GetProperty()->SetColor(SavedColours[1]);
    Arc->GetProperty()->SetColor(SavedColours[2]);
    Arc->GetLabelTextProperty()->SetColor(SavedColours[3]);
  }
  if (this->Renderer && this->Renderer->GetRenderWindow())
    this->Renderer->GetRenderWindow()->Render();
}
