// The planted implants in the 2D views: their outlines as section handles, the drags of those
// handles, and the oblique views aligned with the selected implant.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTransform.h>

#include "basics/StudyInfo.h"
#include "implant/ImplantFrame.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantSectionGeometry.h"
#include "implant/ImplantViewHost.h"
#include "panorama/NerveOverlays.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewPickInfo.h"
#include "widgets/vtkRoundSource.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

constexpr int kPanSliceView = 3059;
constexpr int kPanoramaView = 3060;
constexpr int kCrossCellView = 3083;
constexpr int kXrayView = 6052;
constexpr int kFirstObliqueView = 3052;

bool IsSliceView(int viewId) { return viewId >= 3048 && viewId <= 3050; }
// The second and third of the three oblique views (3052 + 1 and + 2). UpdateAlignedReslices gives
// these two the implant's AxisZ as their second direction, while the first one looks along it.
bool IsAlongView(int viewId) { return viewId == 3053 || viewId == 3054; }

// The matrices are row-major with the axes in their columns: c = 2 reads elements 2, 6 and 10, the
// normal of the view, and the origin stands in 3, 7 and 11.
void Column(const double m[16], int c, double v[3]) {
  for (int r = 0; r < 3; ++r) v[r] = m[4 * r + c];
}

/// Switched off before they go: an enabled widget let go of would leave its outline in the
/// renderer and its callback on the interactor.
void ReleaseSectionWidgets(vtkCollection* widgets) {
  if (!widgets) return;
  widgets->InitTraversal();
  while (vtkObject* item = widgets->GetNextItemAsObject())
    if (auto* widget = vtkAbstractWidget::SafeDownCast(item)) widget->SetEnabled(0);
  widgets->RemoveAllItems();
}

}  // namespace

// Besides the cross handle of the aligned view this gives SectionCommand its callback and creates
// the Cutter that SectionOf passes on. CutSurface returns null without a cutter, so no outline can
// be made before one exists.
void ImplantManager::BuildSectionRep() {
  // Four arms from 10 to 200 mm and a ring of 3.5 mm about the selected implant's centre.
  vtkNew<vtkAppendPolyData> append;
  const double arms[4][2][3] = {{{-10, 0, 0}, {-200, 0, 0}},
                                {{10, 0, 0}, {200, 0, 0}},
                                {{0, -10, 0}, {0, -200, 0}},
                                {{0, 10, 0}, {0, 200, 0}}};
  for (const auto& arm : arms) {
    vtkNew<vtkPolyData> segment;
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(arm[0]);
    points->InsertNextPoint(arm[1]);
    vtkNew<vtkCellArray> line;
    const vtkIdType ids[2] = {0, 1};
    line->InsertNextCell(2, ids);
    segment->SetPoints(points);
    segment->SetLines(line);
    append->AddInputData(segment);
  }
  vtkNew<vtkRoundSource> ring;
  ring->SetRadius(3.5);
  ring->SetResolution(30);
  ring->Update();
  append->AddInputData(ring->GetOutput());
  append->Update();
  vtkNew<vtkPolyData> geometry;
  geometry->DeepCopy(append->GetOutput());
  SectionRep = vtkSmartPointer<vtkZePolygonalHandleRepresentation3D>::New();
  SectionRep->SetHandle(geometry);
  SectionRep->LabelVisibilityOff();
  SectionRep->GetProperty()->SetColor(0, 1, 1);
  SectionRep->GetProperty()->SetAmbient(1.0);
  SectionWidget = vtkSmartPointer<vtkZeSectionHandleWidget>::New();
  SectionWidget->SetRepresentation(SectionRep);
  // The callback is a plain function, so the manager travels as client data. That is a raw
  // pointer: the command must not fire once the manager is gone.
  AlignedSectionCommand->SetClientData(this);
  AlignedSectionCommand->SetCallback([](vtkObject*, unsigned long event, void* self, void*) {
    static_cast<ImplantManager*>(self)->OnAlignedSectionHandleEvent(event);
  });
  SectionWidget->AddObserver(vtkCommand::InteractionEvent, AlignedSectionCommand);
  SectionWidget->AddObserver(vtkCommand::EndInteractionEvent, AlignedSectionCommand);
  SectionCommand->SetClientData(this);
  SectionCommand->SetCallback([](vtkObject* caller, unsigned long event, void* self, void*) {
    static_cast<ImplantManager*>(self)->OnSectionHandleEvent(caller, event);
  });
  Cutter = vtkSmartPointer<vtkCutter>::New();
}

// The line reaches half the implant's length plus the setting to either side of the centre: a
// length of 10 with a setting of 5 gives h = 10, a line of 20. Projection shortens it as the axis
// tilts out of the plane, down to a single spot where the axis is normal to it.
void ImplantManager::AddProjectedAxisLine(vtkPolyData* polyData, const double origin[3],
                                          const double normal[3], int index) {
  ImplantNode* node = index >= 0 ? GetNode(index) : nullptr;
  if (!node) return;
  const SImplantData& r = node->record;
  const double h = r.ImplantLength / 2 + StudyInfo.Settings.IMPLANT_LINE_LENGTH;
  ::AddProjectedAxisLine(polyData, origin, normal, r.Center, r.AxisZ, h);
}

// Null stands for an index without a node, for a hidden implant when checkVisible is set, and for
// a plane that misses the surface; callers pass over it. The axis line is added only to a cut that
// exists, so an implant beside the plane shows no axis either. The one Cutter is set anew for each
// call, so calls must not overlap.
vtkSmartPointer<vtkPolyData> ImplantManager::SectionOf(int index, const double origin[3],
                                                       const double normal[3], bool axisLine,
                                                       bool checkVisible) {
  ImplantNode* node = GetNode(index);
  if (!node || (checkVisible && node->record.Visible == 0)) return nullptr;
  vtkSmartPointer<vtkPolyData> section = CutSurface(Cutter, node->Surface, origin, normal);
  if (section && axisLine) AddProjectedAxisLine(section, origin, normal, index);
  return section;
}

// The section must already be in the view's coordinates. `into` changes only which collection
// keeps the widget; it still runs in the interactor and renderer of the given view, which is how
// the cross-section grid uses it.
vtkZeSectionHandleWidget* ImplantManager::AddSectionWidget(const OverlayView& view,
                                                           vtkPolyData* section, int index,
                                                           bool ambientColour,
                                                           vtkCollection* into) {
  ImplantNode* node = GetNode(index);
  vtkCollection* collection = into ? into : view.handleWidgets;
  if (!node || !section || !collection) return nullptr;
  vtkNew<vtkZePolygonalHandleRepresentation3D> rep;
  char label[16];
  std::snprintf(label, sizeof label, "%d", index + 1);
  rep->SetLabelText(label);
  rep->SetHandle(section);
  const double* colour = node->CrownRep->GetProperty()->GetColor();
  vtkProperty* property = rep->GetProperty();
  property->SetColor(colour[0], colour[1], colour[2]);
  property->SetAmbient(1.0);
  property->SetOpacity(1.0);
  if (ambientColour) property->SetAmbientColor(colour[0], colour[1], colour[2]);
  vtkNew<vtkZeSectionHandleWidget> widget;
  // The interactor takes observers in order of priority, and the priority is read when the widget
  // is enabled, so it is set before that.
  widget->SetPriority(1.0);
  widget->SetRepresentation(rep);
  // This is a list position, not a node. When position 1 of four implants is removed, positions 2
  // and 3 become 1 and 2, so the handles have to be rebuilt after a removal to name the right
  // implant.
  widget->OwnerIndex = index;
  widget->OwnerViewId = view.viewId;
  widget->OwnerSubIndex = view.cell;
  widget->AddObserver(vtkCommand::EndInteractionEvent, SectionCommand);
  if (view.viewId == kCrossCellView || view.viewId == kPanoramaView) {
    widget->AddObserver(vtkCommand::StartInteractionEvent, SectionCommand);
    widget->AddObserver(vtkCommand::InteractionEvent, SectionCommand);
  }
  // A VTK widget can be enabled only once it has an interactor. Without one the widget is still
  // made and collected, but stays off.
  if (view.interactor) {
    widget->SetInteractor(view.interactor);
    widget->SetCurrentRenderer(view.renderer);
    rep->SetRenderer(view.renderer);
    widget->SetEnabled(1);
  }
  // The collection takes the reference that keeps the widget alive after this method returns; the
  // pointer handed back is good only as long as the widget stays in it.
  collection->AddItem(widget);
  return widget;
}

void ImplantManager::ShowSectionsInSliceView(const OverlayView& view, const double axes[16]) {
  ReleaseSectionWidgets(view.handleWidgets);
  const double origin[3] = {axes[3], axes[7], axes[11]};
  double normal[3];
  Column(axes, 2, normal);
  // View coordinates: in-plane from the foot of the world origin, and the distance off it.
  double frame[16], inverse[16];
  SliceViewFrame(axes, frame);
  InvertFrame(frame, inverse);
  for (int i = 0; i < ListLength(); ++i) {
    vtkSmartPointer<vtkPolyData> section = SectionOf(i, origin, normal, true, true);
    if (!section) continue;
    // The move into view coordinates comes last, since the cut and the projection of the axis both
    // work with the plane in world coordinates.
    TransformPolyDataPoints(section, inverse);
    AddSectionWidget(view, section, i);
  }
}

// Unlike ShowSectionsInSliceView this inverts the view's axes as they are, so outlines are
// measured from the view's own origin. It leaves out the axis line and does not look at the
// Visible flag.
void ImplantManager::RefreshSectionsInSliceView(const OverlayView& view, const double axes[16]) {
  ReleaseSectionWidgets(view.handleWidgets);
  const double origin[3] = {axes[3], axes[7], axes[11]};
  double normal[3], inverse[16];
  Column(axes, 2, normal);
  InvertFrame(axes, inverse);
  for (int i = 0; i < ListLength(); ++i) {
    vtkSmartPointer<vtkPolyData> section = SectionOf(i, origin, normal, false, false);
    if (!section) continue;
    TransformPolyDataPoints(section, inverse);
    AddSectionWidget(view, section, i, false);
  }
}

void ImplantManager::ShowSectionsInCrossSections(vtkPoints* curve, int count, int spacing,
                                                 const double n[3], bool skip) {
  OverlayViewSource* views = host_.OverlayViews();
  if (!views) return;
  OverlayView first;
  const bool hasFirst = views->CrossCellView(0, first);
  // The cells are emptied ahead of the early return, so that skip, or a curve too short to cut,
  // leaves a grid without outlines and not with the old ones.
  for (int c = 0; c < views->CrossCellCount(); ++c) {
    OverlayView cell;
    if (views->CrossCellView(c, cell)) ReleaseSectionWidgets(cell.handleWidgets);
  }
  if (skip || !hasFirst || !curve || curve->GetNumberOfPoints() < 2) return;
  const int s = views->CrossScrollPosition();
  // Cell c shows the curve at spacing * (c + s): with a spacing of 2 and a scroll position of 5,
  // cell 3 shows index 16, the segment from point 16 to 17.
  for (int c = 0; c < count; ++c) {
    OverlayView cell;
    double frame[16], inverse[16];
    if (!views->CrossCellView(c, cell) || !CrossSectionFrame(curve, spacing * (c + s), n, frame))
      continue;
    InvertFrame(frame, inverse);
    double m[3], t[3];
    {
      // The segment needs point k + 1 as well, so the last index allowed is n - 2: 98 for a curve
      // of 100 points. The plane passes through the middle of that segment.
      const vtkIdType k = std::clamp<vtkIdType>(static_cast<vtkIdType>(spacing) * (c + s), 0,
                                                curve->GetNumberOfPoints() - 2);
      double a[3], b[3];
      curve->GetPoint(k, a);
      curve->GetPoint(k + 1, b);
      for (int i = 0; i < 3; ++i) m[i] = (a[i] + b[i]) / 2;
      Column(frame, 2, t);
    }
    for (int i = 0; i < ListLength(); ++i) {
      vtkSmartPointer<vtkPolyData> section = SectionOf(i, m, t, true, true);
      if (!section) continue;
      TransformPolyDataPoints(section, inverse);
      // The grid's sections all live in its first cell's collection.
      AddSectionWidget(cell, section, i, true, first.handleWidgets);
    }
  }
  views->RenderOverlayView(kCrossCellView);
}

void ImplantManager::ShowSectionsInPanorama(const OverlayView& view, vtkPoints* curve,
                                            const double n[3]) {
  ReleaseSectionWidgets(view.handleWidgets);
  for (int i = 0; i < ListLength(); ++i) {
    ImplantNode* node = GetNode(i);
    double bounds[6];
    node->Surface->GetBounds(bounds);
    // A surface without points has no real bounds to search in, so it counts as having no curve
    // point.
    const int j =
        node->Surface->GetNumberOfPoints() > 0 ? PanoramaSectionPoint(curve, bounds, n) : -1;
    // An implant that is hidden, or has no curve point within its bounds, gets no outline; the CT
    // page is told to update the view and the loop goes on with the next implant.
    if (j < 0 || node->record.Visible == 0) {
      host_.PostToCtPage(UM_SLICE_UPDATED, static_cast<WPARAM>(view.viewId), 0);
      continue;
    }
    double frame[16], inverse[16], normal[3];
    PanoramaSectionFrame(curve, j, n, frame);
    Column(frame, 2, normal);
    // The midpoint serves as the cut's origin although the frame's origin is another point. The
    // two differ only along n, and the normal t x n is perpendicular to n, so both lie in the same
    // plane.
    double a[3], b[3], m[3];
    curve->GetPoint(j - 1, a);
    curve->GetPoint(j + 1, b);
    for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
    vtkSmartPointer<vtkPolyData> section = SectionOf(i, m, normal, true, true);
    if (!section) continue;
    InvertFrame(frame, inverse);
    TransformPolyDataPoints(section, inverse);
    // Up to here x is measured from the curve at point j. The shift makes it count from the middle
    // of the panorama: with a mean segment of 0.5 and 11 columns, x = 0 becomes -5.5. Without it
    // every implant would be drawn about the middle.
    const double shift = PanoramaColumnShift(curve, j);
    vtkPoints* points = section->GetPoints();
    for (vtkIdType p = 0; p < points->GetNumberOfPoints(); ++p) {
      double q[3];
      points->GetPoint(p, q);
      q[0] -= shift;
      points->SetPoint(p, q);
    }
    AddSectionWidget(view, section, i);
  }
}

void ImplantManager::UpdateAlignedReslices(int) {
  ImplantNode* node = SelectedIndex >= 0 ? GetNode(SelectedIndex) : nullptr;
  OverlayViewSource* views = host_.OverlayViews();
  if (!node || !views || SelectedIndex >= ListLength()) return;
  const SImplantData& r = node->record;
  double bounds[6];
  node->Surface->GetBounds(bounds);
  // All three planes pass through the middle of the surface's bounding box, not through
  // record.Center, so the surface must be up to date before this is called.
  const double o[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
                       (bounds[4] + bounds[5]) / 2};
  // Each row lists the view's x, y and normal. In a right-handed implant frame Y x Z = X but X x Z
  // = -Y, so the third view needs the minus to stay right-handed too.
  const double minusY[3] = {-r.AxisY[0], -r.AxisY[1], -r.AxisY[2]};
  const double* table[3][3] = {{r.CrossViewX, r.CrossViewY, r.AxisZ},
                               {r.AxisY, r.AxisZ, r.AxisX},
                               {r.AxisX, r.AxisZ, minusY}};
  for (int v = 0; v < 3; ++v) {
    double cosines[9];
    for (int axis = 0; axis < 3; ++axis)
      for (int k = 0; k < 3; ++k) cosines[3 * axis + k] = table[v][axis][k];
    views->ShowAlignedPlane(v, cosines, o);
  }
  // The handle can be switched on only once it has been given an interactor; until then the planes
  // are shown without it.
  if (SectionWidget && SectionWidget->GetInteractor()) SectionWidget->SetEnabled(1);
  for (int v = 0; v < 3; ++v) views->RenderOverlayView(kFirstObliqueView + v);
}

// Gives the world displacement of a finished drag from the handle's start and end centres, which
// are in view coordinates. False means that the view cannot be mapped, and d is then not to be
// used.
bool ImplantManager::DragDisplacement(vtkZeSectionHandleWidget* widget, double d[3]) {
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  OverlayViewSource* views = host_.OverlayViews();
  if (!rep) return false;
  const double* e = rep->HandleCenter;
  const double* s0 = rep->StartHandleCenter;
  const int viewId = widget->OwnerViewId;
  // The handle's coordinates are taken as world lengths here, so this view needs no axes and works
  // without the overlay views.
  if (viewId == kXrayView) {
    for (int k = 0; k < 3; ++k) d[k] = e[k] - s0[k];
    return true;
  }
  if (!views) return false;
  double axes[16], now[3], before[3];
  if (IsSliceView(viewId) || viewId == kPanSliceView || IsAlongView(viewId)) {
    if (!views->ViewAxes(viewId, axes)) return false;
    ApplyMatrix(axes, e, now);
    ApplyMatrix(axes, s0, before);
  } else if (viewId == kPanoramaView) {
    PanCurveModel* model = CurrentPanCurve(views);
    if (!model) return false;
    // Both ends are mapped and then subtracted, because the panorama follows a bent curve: the
    // same step on screen points in different world directions at different places along it.
    MapPanPointToWorld(e[0], e[1], model->viewDirection, model->WorldCurve(), now);
    MapPanPointToWorld(s0[0], s0[1], model->viewDirection, model->WorldCurve(), before);
  } else if (viewId == kCrossCellView) {
    PanCurveModel* model = CurrentPanCurve(views);
    if (!model) return false;
    // The index is formed as for drawing the grid, from scroll position and cell. A spacing below
    // 1 counts as 1; with 0 every cell would map to the start of the curve.
    const int k = std::max(1, model->crossSectionSpacing) *
                  (views->CrossScrollPosition() + widget->OwnerSubIndex);
    if (!CrossSectionFrame(model->WorldCurve(), k, model->viewDirection, axes)) return false;
    ApplyMatrix(axes, e, now);
    ApplyMatrix(axes, s0, before);
  } else {
    return false;
  }
  // Only the difference counts, so the translation in the axes cancels out and a drag depends on
  // their directions alone.
  for (int k = 0; k < 3; ++k) d[k] = now[k] - before[k];
  return true;
}

// Call this after the record has been changed. The surface is renewed first, since the 3D view and
// the sections drawn from it would otherwise show the implant where it was; the 3D handles follow
// only if this implant is the selected one.
void ImplantManager::AfterSectionDrag(ImplantNode& node) {
  RefreshSurface(node);
  if (node.CrownWidget->Selected) PlaceHandles(&node);
  host_.Render3D();
  host_.PostImplantsChanged();
}

void ImplantManager::MoveBySectionHandle(vtkZeSectionHandleWidget* widget) {
  const int index = widget->OwnerIndex;
  ImplantNode* node = GetNode(index);
  double d[3];
  // An implant no longer listed, or a view that maps nothing, ends the drag with nothing.
  if (!node || index >= ListLength() || !DragDisplacement(widget, d)) return;
  vtkNew<vtkTransform> pending;
  pending->Translate(d);
  // The check gets the move as a pending transform, before the record changes. Its outcome is not
  // asked for: the implant moves whether or not there is a warning.
  WarnOfCollision(index, pending, d);
  double center[3];
  {
    // The lock covers just the change of the record. The new centre is copied out so that the
    // representation can be moved after the lock is released.
    std::lock_guard lock(listMutex_);
    for (int k = 0; k < 3; ++k) center[k] = node->record.Center[k] += d[k];
  }
  node->CrownRep->SetWorldPosition(center);
  if (IsAlongView(widget->OwnerViewId))
    if (auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation()))
      rep->ResetActor();
  AfterSectionDrag(*node);
}

// Turns the implant about its own centre, around an axis chosen by the view the handle is in. Each
// view that yields no axis returns before anything has been changed.
void ImplantManager::RotateBySectionHandle(vtkZeSectionHandleWidget* widget) {
  const int index = widget->OwnerIndex;
  ImplantNode* node = GetNode(index);
  OverlayViewSource* views = host_.OverlayViews();
  if (!node || index >= ListLength()) return;
  double a = widget->RotationAngleChange;
  // Used as it stands for the X-ray view only; the other branches overwrite it or return.
  double u[3] = {0, 0, 1};
  const int viewId = widget->OwnerViewId;
  if (IsSliceView(viewId) || viewId == kPanSliceView || IsAlongView(viewId)) {
    double axes[16];
    if (!views || !views->ViewAxes(viewId, axes)) return;
    Column(axes, 2, u);
  } else if (viewId == kPanoramaView) {
    PanCurveModel* model = CurrentPanCurve(views);
    if (!model) return;
    double bounds[6];
    node->Surface->GetBounds(bounds);
    vtkPoints* curve = model->WorldCurve();
    const int j = PanoramaSectionPoint(curve, bounds, model->viewDirection);
    if (j < 0) return;  // no curve point within the implant: the turn is ignored
    double q0[3], q1[3], p[3], p2[3];
    curve->GetPoint(j - 1, q0);
    curve->GetPoint(j + 1, q1);
    PerpendicularSegment2D(q0, q1, p, p2, 10);
    vtkMath::Subtract(p, p2, u);
    // Normalize returns the former length, and the negated test turns away a NaN as well as zero.
    // A rotation without a direction would mean nothing.
    if (!(vtkMath::Normalize(u) > 0)) return;
  } else if (viewId == kCrossCellView) {
    PanCurveModel* model = CurrentPanCurve(views);
    if (!model || model->WorldCurve()->GetNumberOfPoints() < 2) return;
    vtkPoints* curve = model->WorldCurve();
    // The same segment as the cell was cut at, with the same limit of n - 2, so that the turn is
    // about the normal of the plane the user sees.
    const vtkIdType k =
        std::clamp<vtkIdType>(static_cast<vtkIdType>(std::max(1, model->crossSectionSpacing)) *
                                  (views->CrossScrollPosition() + widget->OwnerSubIndex),
                              0, curve->GetNumberOfPoints() - 2);
    double q0[3], q1[3];
    curve->GetPoint(k, q0);
    curve->GetPoint(k + 1, q1);
    vtkMath::Subtract(q0, q1, u);
    if (!(vtkMath::Normalize(u) > 0)) return;
    // The axis runs from q1 to q0, against the curve. Turning by -a about it equals turning by a
    // along the curve, so changing only one of the two signs would reverse the drag.
    a = -a;
  } else if (viewId != kXrayView) {
    return;
  }
  const double* c = node->record.Center;
  vtkNew<vtkTransform> pending;
  // vtkTransform applies the last call first: the centre goes to the origin, the turn is made
  // there, and the centre goes back. The centre itself therefore stays where it is.
  pending->Translate(c[0], c[1], c[2]);
  pending->RotateWXYZ(a, u);
  pending->Translate(-c[0], -c[1], -c[2]);
  WarnOfCollision(index, pending);
  // The crown and the record get the same angle and axis; if either were left out, the drawn
  // implant and the planned one would drift apart.
  node->CrownRep->RotateHandle(a, u);
  {
    std::lock_guard lock(listMutex_);
    RotateFrame(node->record, a, u);
  }
  if (IsAlongView(viewId))
    if (auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation()))
      rep->ResetActor();
  AfterSectionDrag(*node);
}

// The implant changes once, when the drag ends; the other events a handle sends stop at the first
// test. The dragged implant becomes the selected one, which is what the aligned views go by.
void ImplantManager::OnSectionHandleEvent(vtkObject* caller, unsigned long event) {
  auto* widget = vtkZeSectionHandleWidget::SafeDownCast(caller);
  if (!widget || event != vtkCommand::EndInteractionEvent) return;
  SelectedIndex = widget->OwnerIndex;
  if (widget->RotateMode)
    RotateBySectionHandle(widget);
  else
    MoveBySectionHandle(widget);
}

// Handles the cross in the aligned view in two ways. A turn takes effect during the drag, event by
// event, and its end event does nothing more; a move takes effect only at the end, from the whole
// distance dragged.
void ImplantManager::OnAlignedSectionHandleEvent(unsigned long event) {
  ImplantNode* node = SelectedIndex >= 0 ? GetNode(SelectedIndex) : nullptr;
  OverlayViewSource* views = host_.OverlayViews();
  if (!node || !views || !SectionWidget || SelectedIndex >= ListLength()) return;
  if (event == vtkCommand::InteractionEvent && SectionWidget->RotateMode) {
    // Only the two views along the implant turn about it; the implant stays.
    double axes[16], normal[3];
    if (!views->ViewAxes(kFirstObliqueView, axes)) return;
    Column(axes, 2, normal);
    {
      std::lock_guard lock(listMutex_);
      // Each event turns the axes on from where the last one left them. CrossViewX and CrossViewY
      // are not touched, so the first view stands still, and AxisZ, its normal, is what the other
      // two turn about.
      RotateDirection(node->record.AxisX, SectionRep->DeltaAngle, normal);
      RotateDirection(node->record.AxisY, SectionRep->DeltaAngle, normal);
    }
    UpdateAlignedReslices(1);
    return;
  }
  if (event != vtkCommand::EndInteractionEvent || SectionWidget->RotateMode) return;
  double axes[16], now[3], before[3];
  if (!views->ViewAxes(kFirstObliqueView, axes)) return;
  // The handle lives in the first oblique view, so that view's axes take both centres to the
  // world; the implant can move only within that plane.
  ApplyMatrix(axes, SectionRep->HandleCenter, now);
  ApplyMatrix(axes, SectionRep->StartHandleCenter, before);
  double center[3];
  {
    std::lock_guard lock(listMutex_);
    for (int k = 0; k < 3; ++k) center[k] = node->record.Center[k] += now[k] - before[k];
  }
  node->CrownRep->SetWorldPosition(center);
  // This has to come before UpdateAlignedReslices, which takes the centre of its planes from the
  // bounds of the surface and would otherwise show the old place.
  RefreshSurface(*node);
  // The handle starts again at the view's centre, keeping the turn it has made.
  const double angle = SectionRep->RotationAngle;
  SectionRep->ResetActor();
  if (vtkActor* actor = SectionRep->Actor) actor->RotateZ(angle);
  UpdateAlignedReslices(1);
}
