// The nerve canals in the 2D views: point handles, cuts and traces, and the drag of a handle.
#include <algorithm>
#include <cmath>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include "panorama/NerveManager.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "platform/core/PrivateMessages.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

constexpr int kSliceViews[] = {3048, 3049, 3050};
constexpr int kPanSliceView = 3059;
constexpr int kPanoramaView = 3060;
constexpr int kCrossCellView = 3083;
/// The views told to redraw after a handle moved its nerve, in this order.
constexpr int kRedrawOrder[] = {3048, 3049, 3050, 3059, 3060, 3083};

// The client pointer is the manager that AddPointHandle set as client data. A caller of some other
// class arrives as null, which OnHandleInteraction turns away.
void OnHandleEvent(vtkObject* caller, unsigned long event, void* client, void*) {
  static_cast<NerveManager*>(client)->OnHandleInteraction(
      vtkZeSectionHandleWidget::SafeDownCast(caller), event);
}

/// The i-th item of a collection as an actor; null past its end.
vtkActor* ActorAt(vtkCollection* actors, int i) {
  // An item that is not an actor also comes back as null, so callers test the result even for an
  // index within the list.
  return actors && i < actors->GetNumberOfItems()
             ? vtkActor::SafeDownCast(actors->GetItemAsObject(i))
             : nullptr;
}

// Gives the actor a fresh mapper for this geometry and makes it visible. A user matrix is passed
// when the geometry is still in world coordinates and has to be brought into the view's frame;
// null means its points are already in view coordinates.
void ShowOnActor(vtkActor* actor, vtkPolyData* geometry, const double color[3],
                 const double* userMatrix) {
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(geometry);
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(color[0], color[1], color[2]);
  if (userMatrix) {
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(userMatrix);
    actor->SetUserMatrix(matrix);
  } else {
    // Actors are reused from call to call, so a matrix left by an earlier one would shift geometry
    // that is already in place.
    actor->SetUserMatrix(nullptr);
  }
  actor->VisibilityOn();
}

bool IsSliceView(int viewId) { return viewId >= 3048 && viewId <= 3050; }

/// The extent (xmin, xmax, ymin, ymax) of image shown centred on its origin, from the first
/// pixel's centre to the last's; false without an image.
bool ImageRect(vtkImageData* image, double rect[4]) {
  if (!image || image->GetNumberOfPoints() == 0) return false;
  int dims[3];
  double spacing[3];
  image->GetDimensions(dims);
  image->GetSpacing(spacing);
  for (int axis = 0; axis < 2; ++axis) {
    // Pixel centres span one step fewer than there are pixels: 101 pixels at spacing 0.2 give 0.5
    // * 100 * 0.2 = 10, so the side runs from -10 to 10. The absolute value keeps min below max
    // when a spacing is negative.
    const double half = 0.5 * (dims[axis] - 1) * std::abs(spacing[axis]);
    rect[2 * axis] = -half;
    rect[2 * axis + 1] = half;
  }
  return true;
}

}  // namespace

// The index kDrawingNerve selects the nerve still being drawn instead of a listed one. Null means
// there is no such nerve, and the HandleSpots functions answer that with no spots.
vtkPoints* NerveManager::PointsOf(int index) const {
  if (index == kDrawingNerve) return drawing_ ? drawing_->points.Get() : nullptr;
  NerveNode* nerve = GetNerve(index);
  return nerve ? nerve->points.Get() : nullptr;
}

// Builds one handle at a position given in the view's own coordinates, not in the world. The
// returned pointer is borrowed: the view's widget collection holds the reference that keeps the
// handle alive, so it must not be used after that collection is cleared.
vtkZeSectionHandleWidget* NerveManager::AddPointHandle(const double position[3],
                                                       const OverlayView& view, int nerve,
                                                       int point) {
  if (!view.widgets) return nullptr;
  // One command serves the handles of every view and is made on first use. It holds a bare pointer
  // to this manager, so no handle may fire once the manager is gone.
  if (!handleCommand_) {
    handleCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
    handleCommand_->SetCallback(OnHandleEvent);
    handleCommand_->SetClientData(this);
  }
  vtkNew<vtkPolyData> glyph;
  // The glyph is copied because the copy is then moved to the handle's position, while glyph_
  // stays the template for the next handle.
  glyph->DeepCopy(glyph_);
  TranslatePolyData(glyph, position);
  vtkNew<vtkZePolygonalHandleRepresentation3D> rep;
  rep->SetHandle(glyph);
  rep->SetPickTolerance(0.001);
  rep->LabelVisibilityOff();
  rep->GetProperty()->SetColor(0, 0, 1);
  rep->GetProperty()->SetAmbient(1);
  vtkNew<vtkZeSectionHandleWidget> widget;
  widget->SetRepresentation(rep);
  // A point has nothing to turn: a right press on it must reach the view, where it ends the
  // nerve being drawn, instead of starting a drag that suspends the tool.
  widget->AllowHandleResizeOff();
  // These three fields are how OnHandleInteraction finds its way back from a widget to a point.
  // The point index is fixed here, so inserting or removing points calls for new handles; an old
  // one could move the wrong point.
  widget->OwnerIndex = point;
  widget->OwnerViewId = view.viewId;
  widget->OwnerSubIndex = nerve;
  pressrouter::SetPressOwner(widget, this);
  for (unsigned long event : {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                              vtkCommand::EndInteractionEvent})
    widget->AddObserver(event, handleCommand_);
  // The interactor has to be set before SetEnabled, since a VTK widget cannot be switched on
  // without one. With no interactor the handle is still listed, but stays off.
  if (view.interactor) {
    widget->SetInteractor(view.interactor);
    widget->SetCurrentRenderer(view.renderer);
    rep->SetRenderer(view.renderer);
    widget->SetEnabled(1);
  }
  view.widgets->AddItem(widget);
  return widget;
}

// Replaces the view's handles rather than updating them. The old ones are cleared first, so a
// nerve without points, or with none near the slice, leaves the view empty.
void NerveManager::ShowHandlesOnSlice(int index, const OverlayView& view, const double axes[16]) {
  views_.ClearWidgets(view.viewId);
  const int nerve = NerveForHandles(index, views_.CurrentToolValue());
  for (const NerveHandleSpot& spot : HandleSpotsOnSlice(PointsOf(nerve), axes))
    AddPointHandle(spot.position, view, nerve, spot.point);
}

void NerveManager::ShowHandlesOnPan(int index, const OverlayView& view, vtkPoints* curve,
                                    const double n[3]) {
  views_.ClearWidgets(view.viewId);
  const int nerve = NerveForHandles(index, views_.CurrentToolValue());
  OverlayView pan = view;
  // HandleToWorld chooses its mapping by the id stored in the widget, so the handles carry the
  // panorama's id whatever id the caller's view has; the clearing above goes by the caller's id.
  pan.viewId = kPanoramaView;
  for (const NerveHandleSpot& spot : HandleSpotsOnPan(PointsOf(nerve), curve, n))
    AddPointHandle(spot.position, pan, nerve, spot.point);
}

// Spot cells count from the scroll position, so cell 0 is the first one shown. The spacing should
// equal the model's crossSectionSpacing, because HandleToWorld reads that value when it maps a
// dragged handle back.
void NerveManager::ShowHandlesOnCrossSections(int index, vtkPoints* curve, int spacing,
                                              const double n[3]) {
  views_.ClearCrossSectionNerves();
  OverlayViewSource* source = views_.OverlayViews();
  if (!source) return;
  const int nerve = NerveForHandles(index, views_.CurrentToolValue());
  const std::vector<NerveHandleSpot> spots = HandleSpotsOnCrossSections(
      PointsOf(nerve), curve, n, spacing, source->CrossScrollPosition(), source->CrossCellCount());
  for (const NerveHandleSpot& spot : spots) {
    OverlayView cell;
    if (!source->CrossCellView(spot.cell, cell)) continue;
    source->PointFirstCellPickAt(spot.cell);
    AddPointHandle(spot.position, cell, nerve, spot.point);
  }
}

void NerveManager::CutBySlice(const OverlayView& view, const double axes[16]) {
  double frame[16], inverse[16];
  SliceViewFrame(axes, frame);
  vtkMatrix4x4::Invert(frame, inverse);
  // The axes are a row-major 4x4 matrix: elements 3, 7 and 11 form the column with the plane's
  // origin, and 2, 6 and 10 the column with its normal.
  const double origin[3] = {axes[3], axes[7], axes[11]};
  const double normal[3] = {axes[2], axes[6], axes[10]};
  for (int i = 0; view.lineActors && i < view.lineActors->GetNumberOfItems(); ++i) {
    vtkActor* actor = ActorAt(view.lineActors, i);
    if (!actor) continue;
    // An actor past the last nerve would keep the cut of a nerve removed since.
    NerveNode* nerve = i < ListLength() ? nerves_[i].get() : nullptr;
    vtkSmartPointer<vtkPolyData> cut =
        nerve ? CutTube(cutter_, nerve->tube, origin, normal) : nullptr;
    if (!cut || nerve->record.Visible == 0) {
      actor->VisibilityOff();
      continue;
    }
    // The cut is still in world coordinates; the inverse frame, set as the actor's matrix, carries
    // it into the view without touching its points.
    ShowOnActor(actor, cut, nerve->actor->GetProperty()->GetColor(), inverse);
  }
}

// Actor i shows nerve i. All actors are hidden first, so those past the last nerve do not keep an
// old trace. The trace comes back in image coordinates, hence no matrix.
void NerveManager::ProjectOnPan(const OverlayView& view, vtkPoints* curve, const double n[3]) {
  for (int i = 0; view.lineActors && i < view.lineActors->GetNumberOfItems(); ++i)
    if (vtkActor* actor = ActorAt(view.lineActors, i)) actor->VisibilityOff();
  for (int i = 0; i < ListLength(); ++i) {
    vtkActor* actor = ActorAt(view.lineActors, i);
    if (!actor) return;
    NerveNode* nerve = nerves_[i].get();
    vtkSmartPointer<vtkPolyData> trace =
        ProjectTubeOnPan(nerve->tube, curve, n, cutter_, stripper_);
    if (!trace || nerve->record.Visible == 0) {
      actor->VisibilityOff();
      continue;
    }
    ShowOnActor(actor, trace, nerve->actor->GetProperty()->GetColor(), nullptr);
    actor->GetProperty()->SetAmbient(0);
  }
}

void NerveManager::ReleaseCrossSectionActors() {
  for (const AddedActor& added : crossSectionActors_) {
    added.renderer->RemoveActor(added.actor);
    added.lineActors->RemoveItem(added.actor);
  }
  crossSectionActors_.clear();
}

// Cell w shows the section at curve index spacing * (first + w): with spacing 2 and scroll
// position 10, cell 3 shows index 26. Unlike the slice cuts, each visible nerve gets a new actor
// on every call, which is why the earlier ones are released before anything else.
void NerveManager::ProjectOnCrossSections(vtkPoints* curve, int count, int spacing,
                                          const double n[3]) {
  ReleaseCrossSectionActors();
  OverlayViewSource* source = views_.OverlayViews();
  if (!source) return;
  const int first = source->CrossScrollPosition();
  for (int w = 0; w < count; ++w) {
    OverlayView cell;
    double frame[16], inverse[16];
    // CrossSectionFrame is tested last, and its success also proves that the curve exists and has
    // at least two points, which the reads below depend on.
    if (!source->CrossCellView(w, cell) || !cell.renderer ||
        !CrossSectionFrame(curve, spacing * (first + w), n, frame))
      continue;
    for (int i = 0; cell.lineActors && i < cell.lineActors->GetNumberOfItems(); ++i)
      if (vtkActor* actor = ActorAt(cell.lineActors, i)) actor->VisibilityOff();
    vtkMatrix4x4::Invert(frame, inverse);
    double m[3], t[3];
    {
      double a[3], b[3];
      const vtkIdType last = curve->GetNumberOfPoints() - 2;
      // This is the same clamp as in CrossSectionFrame, so the middle and the tangent belong to
      // one segment. With 100 points the index stops at 98, and points 98 and 99 are read.
      const vtkIdType c = std::clamp<vtkIdType>(spacing * (first + w), 0, last);
      curve->GetPoint(c, a);
      curve->GetPoint(c + 1, b);
      // The cutting plane goes through the segment's real middle, not through the frame's origin,
      // which has been moved along n. The two lie in one plane when the segment is at right angles
      // to n.
      for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
      for (int k = 0; k < 3; ++k) t[k] = frame[4 * k + 2];
    }
    // The image's extent in the cell (shown centred): a cut beyond it lies in the black.
    double rect[4] = {0, 0, 0, 0};
    // A cell without an image has no rectangle to clip to, so its cuts are left whole.
    const bool clipped = ImageRect(cell.image, rect);
    for (const auto& nerve : nerves_) {
      if (nerve->record.Visible == 0) continue;
      vtkSmartPointer<vtkPolyData> cut = CutTube(cutter_, nerve->tube, m, t);
      if (cut && clipped) cut = ClipToFrameRect(cut, frame, rect);
      if (!cut) continue;
      vtkNew<vtkActor> actor;
      const double* color = nerve->actor->GetProperty()->GetColor();
      ShowOnActor(actor, cut, color, inverse);
      actor->GetProperty()->SetAmbientColor(color[0], color[1], color[2]);
      actor->GetProperty()->SetAmbient(1);
      cell.renderer->AddActor(actor);
      if (cell.lineActors) cell.lineActors->AddItem(actor);
      crossSectionActors_.push_back({cell.renderer, cell.lineActors, actor.Get()});
    }
  }
}

// Finds the cell by the interactor it shares with the widget, since one view id stands for all
// cells in HandleToWorld. The cast is there because GetInteractor is not a const method; nothing
// is changed through it.
int NerveManager::CellOfWidget(const vtkZeSectionHandleWidget& widget) const {
  OverlayViewSource* source = views_.OverlayViews();
  for (int i = 0; source && i < source->CrossCellCount(); ++i) {
    OverlayView cell;
    if (source->CrossCellView(i, cell) && cell.interactor &&
        cell.interactor == const_cast<vtkZeSectionHandleWidget&>(widget).GetInteractor())
      return i;
  }
  return -1;
}

// Maps a position in the handle's view back to the world, undoing the HandleSpots placement for
// the view named by OwnerViewId. On false the content of world must not be used.
bool NerveManager::HandleToWorld(const vtkZeSectionHandleWidget& widget, const double r[3],
                                 double world[3]) const {
  OverlayViewSource* source = views_.OverlayViews();
  if (!source) return false;
  const int viewId = widget.OwnerViewId;
  double axes[16];
  if (IsSliceView(viewId) && !drawingPoints_.empty()) {
    // A drawing point is placed as its click was: from the cross marker's centre.
    double c[3];
    if (!source->ViewAxes(viewId, axes) || !source->CrossCentre(viewId, c)) return false;
    // Only x and y are measured from the marker; the depth passes through. With the centre at (10,
    // 5), a handle at (12, 9, 0) becomes (2, 4, 0) before the axes are applied.
    const double local[3] = {r[0] - c[0], r[1] - c[1], r[2]};
    ApplyMatrix(axes, local, world);
    return true;
  }
  if (IsSliceView(viewId) || viewId == kPanSliceView) {
    if (!source->ViewAxes(viewId, axes)) return false;
    // The view shows its plane in the frame whose origin is the foot of the world origin.
    double frame[16];
    // HandleSpotsOnSlice placed the handle with the inverse of this same frame, so a handle that
    // has not moved maps back onto its own point.
    SliceViewFrame(axes, frame);
    ApplyMatrix(frame, r, world);
    return true;
  }
  PanCurveModel* model = source->PanModel();
  if (!model || model->currentIndex < 0) return false;
  if (viewId == kPanoramaView)
    return MapPanPointToWorld(r[0], r[1], model->viewDirection, model->WorldCurve(), world) != 0;
  if (viewId == kCrossCellView) {
    const int cell = CellOfWidget(widget);
    if (cell < 0) return false;
    // The section index uses the scroll position at the time of the call, not the one the handle
    // was made under, so handles have to be rebuilt after a scroll. The lower bound of 1 keeps a
    // spacing of 0 from sending every cell to index 0.
    TransformCrossSectionPoint(
        r, std::max(1, model->crossSectionSpacing) * (source->CrossScrollPosition() + cell),
        model->viewDirection, model->WorldCurve(), world);
    return true;
  }
  return false;
}

// The start and the moves of a drag are observed too, but the nerve changes only when the drag
// ends.
void NerveManager::OnHandleInteraction(vtkZeSectionHandleWidget* widget, unsigned long event) {
  if (!widget || event != vtkCommand::EndInteractionEvent) return;
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  if (!rep) return;
  const int point = widget->OwnerIndex;
  // While a nerve is being drawn, any handle is taken for one of its points; the nerve index
  // stored in the widget is not consulted.
  if (!drawingPoints_.empty()) {
    double w[3];
    if (point < 0 || point >= GetDrawingPointCount() ||
        !HandleToWorld(*widget, rep->HandleCenter, w))
      return;
    drawingPoints_[point] = {w[0], w[1], w[2]};
    FillDrawingPoints();
    return;
  }
  // A nerve removed since the handle was made ends the drag with nothing.
  const int index = widget->OwnerSubIndex;
  NerveNode* nerve = GetNerve(index);
  if (!nerve || point < 0 || point >= nerve->points->GetNumberOfPoints()) return;
  double now[3], before[3];
  if (!HandleToWorld(*widget, rep->HandleCenter, now)) return;
  double p[3];
  nerve->points->GetPoint(point, p);
  // On the panorama the handle's mapped position replaces the point, so its distance from the
  // curve's sheet is lost. In the other views only the movement is added: a point 0.4 off the
  // slice stays 0.4 off it, provided the handle kept its depth.
  if (widget->OwnerViewId == kPanoramaView) {
    std::copy(now, now + 3, p);
  } else {
    if (!HandleToWorld(*widget, rep->StartHandleCenter, before)) return;
    for (int k = 0; k < 3; ++k) p[k] += now[k] - before[k];
  }
  nerve->points->SetPoint(point, p);
  // SetPoint does not raise the modified time in VTK, so without this call cached bounds and
  // filters could go on using the old position.
  nerve->points->Modified();
  UpdateTube(index);
  // The messages go out after UpdateTube, so whoever handles them finds the rebuilt tube.
  views_.PostToMainWindow(UM_NERVE_HANDLES_CHANGED, 0, static_cast<LPARAM>(index));
  for (int viewId : kRedrawOrder)
    views_.PostToMainWindow(UM_NERVES_CHANGED, static_cast<WPARAM>(viewId), 0);
}
