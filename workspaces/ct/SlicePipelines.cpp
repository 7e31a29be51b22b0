#include "workspaces/ct/SlicePipelines.h"

#include <algorithm>
#include <cmath>

#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "platform/core/PrivateMessages.h"
#include "platform/core/VolumeLock.h"
#include "workspaces/ct/SliceFilter.h"

namespace ctslices {

vtkSmartPointer<vtkImageData> ResliceToImage(vtkImageReslice* reslice, vtkImageData* volume,
                                             const SliceState& state, int slice, double axes[16]) {
  if (!reslice || !volume || slice < 0 || slice > 2) return nullptr;
  const PlaneAxes& a = state.axes[slice];
  auto image = vtkSmartPointer<vtkImageData>::New();
  plat::VolumeLockGuard lock;
  if (reslice->GetInput() != volume) reslice->SetInputData(volume);
  reslice->SetResliceAxesDirectionCosines(a.x, a.y, a.normal);
  reslice->SetResliceAxesOrigin(state.cross[0], state.cross[1], state.cross[2]);
  reslice->Update();
  vtkNew<vtkImageChangeInformation> centre;
  centre->SetInputConnection(reslice->GetOutputPort());
  centre->CenterImageOn();
  centre->Update();
  // The image handed on owns its copy of this one slice: whatever the reslice does next, the
  // view's image never changes under a render on the UI thread.
  image->DeepCopy(centre->GetOutput());
  vtkMatrix4x4::DeepCopy(axes, reslice->GetResliceAxes());
  return image;
}

const OverlaySnapshot& SliceSnapshot::OverlayOf(int kind) const {
  static const OverlaySnapshot kNone;
  const auto& published = overlays[kind];
  return published ? *published : kNone;
}

SlicePipelines::SlicePipelines(HWND page) : page_(page) {
  state_ = DefaultSliceState();
  snapshot_.state = state_;
}

SlicePipelines::~SlicePipelines() = default;

void SlicePipelines::Build() {
  for (View& view : views_) {
    view.actor = vtkSmartPointer<vtkImageActor>::New();
    view.actor->InterpolateOn();
    view.actor->ForceOpaqueOn();  // RGBA with alpha 1: the opaque pass, not the translucent one
    view.actor->SetPosition(0, 0, -0.01);
    view.reslice = NewViewReslice();
  }
  for (View& view : views_) {
    view.table = vtkSmartPointer<vtkWindowLevelLookupTable>::New();
    view.table->SetNumberOfColors(4096);
    view.table->SetRampToLinear();
    view.colorMap = vtkSmartPointer<vtkImageMapToColors>::New();
    view.colorMap->SetLookupTable(view.table);
  }
}

void SlicePipelines::SetVolume(vtkImageData* volume, double window, double level) {
  if (!Built()) Build();
  volume_ = volume;
  ++load_;
  window_ = window;
  level_ = level;
  Publish(DefaultSliceState());
  {
    // What was published for the last data set is not cut into this one.
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    for (auto& overlay : snapshot_.overlays) overlay = nullptr;
  }
  // The last data set's sections go with it.
  for (int slice = 0; slice < 3; ++slice)
    for (int kind = 0; kind < kOverlayKinds; ++kind)
      if (views_[slice].overlays[kind]) TakeOverlay(slice, kind, nullptr, nullptr);
}

void SlicePipelines::Publish(const SliceState& state) {
  state_ = state;
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  snapshot_.state = state_;
  snapshot_.window = window_;
  snapshot_.level = level_;
  snapshot_.volume = volume_;
  snapshot_.load = load_;
  snapshot_.volumeTime = volume_ ? volume_->GetMTime() : 0;
}

void SlicePipelines::PublishWindowLevel(double window, double level) {
  window_ = window;
  level_ = level;
  Publish(state_);
  if (!Built()) return;
  for (View& view : views_) {
    view.table->SetWindow(TableWindow(window_));
    view.table->SetLevel(level_);
  }
}

void SlicePipelines::PublishOverlay(int kind, OverlaySnapshot overlay) {
  if (kind < 0 || kind >= kOverlayKinds) return;
  if (overlay.members != publishedMembers_[kind]) {
    publishedMembers_[kind] = overlay.members;
    ++publishedLayout_[kind];
  }
  overlay.layout = publishedLayout_[kind];
  auto published = std::make_shared<const OverlaySnapshot>(std::move(overlay));
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  snapshot_.overlays[kind] = std::move(published);
}

SliceSnapshot SlicePipelines::Snapshot() const {
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  return snapshot_;
}

std::shared_ptr<const OverlaySnapshot> SlicePipelines::PublishedOverlay(int kind) const {
  if (kind < 0 || kind >= kOverlayKinds) return nullptr;
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  return snapshot_.overlays[kind];
}

void SlicePipelines::ResliceNow(int slice) {
  if (!Built() || !volume_ || slice < 0 || slice > 2) return;
  View& view = views_[slice];
  if (ShowsPlaneOfState(slice)) {
    // The reslice lays its grid over the volume's bounds, not around the cross: a cross moved
    // within the plane (the view's own marker dragged) gives the same pixels. The shown axes
    // take the new cross; the image, its colours and texture stay. (The reslice itself is
    // set only under VolumeLock: the view's worker may be using it.)
    ResliceAxesMatrix(state_.axes[slice], state_.cross, view.shownAxes);
    TakePublishedWindowLevel(view);
    return;
  }
  SliceImage result;
  result.image = ResliceToImage(view.reslice, volume_, state_, slice, result.axes);
  result.window = window_;
  result.level = level_;
  result.load = load_;
  Show(slice, result);
  view.shownVolumeTime = volume_->GetMTime();
}

bool SlicePipelines::ShowsPlaneOfState(int slice) const {
  const View& view = views_[slice];
  if (!view.shown || view.shownLoad != load_ || view.shownVolumeTime == 0 ||
      view.shownVolumeTime != volume_->GetMTime())
    return false;
  double axes[16];
  ResliceAxesMatrix(state_.axes[slice], state_.cross, axes);
  // Same direction cosines, exactly (a drag leaves them as they are).
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (axes[4 * row + column] != view.shownAxes[4 * row + column]) return false;
  // The cross moved within the plane: nothing along the normal (beyond rounding).
  double along = 0;
  for (int row = 0; row < 3; ++row)
    along += (axes[4 * row + 3] - view.shownAxes[4 * row + 3]) * axes[4 * row + 2];
  return std::abs(along) < 1e-9;
}

bool SlicePipelines::ShowsAnotherPlaneThanState(int slice) const {
  const View& view = views_[slice];
  if (!view.shown) return false;
  double axes[16];
  ResliceAxesMatrix(state_.axes[slice], state_.cross, axes);
  return !SameSlicePlane(view.shownAxes, axes);
}

void SlicePipelines::TakePublishedWindowLevel(View& view) {
  view.table->SetWindow(TableWindow(window_));
  view.table->SetLevel(level_);
  view.table->Build();
}

void SlicePipelines::Show(int slice, const SliceImage& image) {
  if (!Built() || !image.image || slice < 0 || slice > 2) return;
  View& view = views_[slice];
  // The values last published on this thread, not those the image was made with: a worker's
  // slice may have been cut before the latest window/level arrived.
  TakePublishedWindowLevel(view);
  const bool newPlane =
      !view.shown || view.shownLoad != image.load || !SameSlicePlane(view.shownAxes, image.axes);
  view.colorMap->SetInputData(image.image);
  view.actor->GetMapper()->SetInputConnection(view.colorMap->GetOutputPort());
  view.shown = image.image;
  std::copy(image.axes, image.axes + 16, view.shownAxes);
  view.shownLoad = image.load;
  view.shownVolumeTime = image.volumeTime;
  if (view.filterColorMap) ApplyFilter(view);
  bool stale = false;
  std::array<bool, kOverlayKinds> content{};
  {
    std::lock_guard<std::mutex> lock(snapshotMutex_);
    for (int kind = 0; kind < kOverlayKinds; ++kind) {
      const auto& overlay = snapshot_.overlays[kind];
      content[kind] = overlay && (!overlay->paths.empty() || !overlay->poses.empty());
    }
  }
  for (int kind = 0; kind < kOverlayKinds; ++kind) {
    // A cut made for another nerve or implant list is never paired with this one's.
    if (image.overlayCut[kind] && image.overlayLayout[kind] == publishedLayout_[kind]) {
      TakeOverlay(slice, kind, image.overlays[kind], image.axes);
    } else if (view.overlayCut[kind] && !SameSlicePlane(view.overlayAxes[kind].data(), image.axes)) {
      if (!content[kind] && !view.overlays[kind]) {
        // Nothing to cut: the empty cut is the cut of this plane too.
        std::copy(image.axes, image.axes + 16, view.overlayAxes[kind].begin());
        continue;
      }
      // Cut for the plane before: never shown with this slice; the cut of this one follows.
      if (view.overlays[kind]) TakeOverlay(slice, kind, nullptr, nullptr);
      stale = true;
    }
  }
  if (stale && overlayStale_) overlayStale_(slice);
  if (newPlane && planeShown_) planeShown_(slice);
}

bool SlicePipelines::HasOverlayContent() const {
  std::lock_guard<std::mutex> lock(snapshotMutex_);
  for (const auto& overlay : snapshot_.overlays)
    if (overlay && (!overlay->paths.empty() || !overlay->poses.empty())) return true;
  return false;
}

bool SlicePipelines::OverlayOfShownPlane(int slice, int kind) const {
  if (slice < 0 || slice > 2 || kind < 0 || kind >= kOverlayKinds) return false;
  const View& view = views_[slice];
  return view.shown && view.overlayCut[kind] &&
         SameSlicePlane(view.overlayAxes[kind].data(), view.shownAxes);
}

bool SlicePipelines::ShowOverlay(int slice, const SliceOverlaySection& section) {
  if (slice < 0 || slice > 2 || section.kind < 0 || section.kind >= kOverlayKinds) return false;
  if (section.layout != publishedLayout_[section.kind]) return false;
  // Cut for a plane the view no longer (or not yet) shows: the slice of the view's plane
  // brings its own cut.
  const View& view = views_[slice];
  if (view.shown && !SameSlicePlane(section.axes, view.shownAxes)) {
    // Cut again even with a refresh queued: by the time it runs the plane may have come back,
    // and a refresh that finds the view in its plane keeps the image and the cuts it has.
    if (overlayStale_) overlayStale_(slice);
    return false;
  }
  TakeOverlay(slice, section.kind, section.section, section.axes);
  return true;
}

void SlicePipelines::TakeOverlay(int slice, int kind, vtkPolyData* section, const double* axes) {
  View& view = views_[slice];
  view.overlays[kind] = section;
  if (axes) std::copy(axes, axes + 16, view.overlayAxes[kind].begin());
  // Taken away without a cut (a new data set, a stale plane): nothing is known to be cut.
  view.overlayCut[kind] = axes != nullptr;
  if (overlayShown_) overlayShown_(slice, kind);
}

bool SlicePipelines::SetFilter(int slice, int amount) {
  if (!Built() || slice < 0 || slice > 2 || !views_[slice].shown) return false;
  View& view = views_[slice];
  if (!view.filterColorMap) view.filterColorMap = vtkSmartPointer<vtkImageMapToColors>::New();
  view.filterAmount = amount;
  ApplyFilter(view);
  return true;
}

void SlicePipelines::ApplyFilter(View& view) {
  vtkSmartPointer<vtkImageData> filtered = FilterSlice(view.shown, view.filterAmount);
  if (!filtered) return;
  view.filterColorMap->SetLookupTable(view.table);
  view.filterColorMap->SetInputData(filtered);
  view.actor->GetMapper()->SetInputConnection(view.filterColorMap->GetOutputPort());
}

void SlicePipelines::ClearFilter(int slice) {
  if (!Built() || slice < 0 || slice > 2) return;
  View& view = views_[slice];
  view.actor->GetMapper()->SetInputConnection(view.colorMap->GetOutputPort());
  view.filterColorMap = nullptr;
  view.filterAmount = 0;
}

void SlicePipelines::ApplyWindowLevel(int slice, const WindowLevelValues& values) {
  if (!Built() || slice < 0 || slice > 2) return;
  View& view = views_[slice];
  view.table->SetWindow(TableWindow(values.window));
  view.table->SetLevel(values.level);
  view.lastWindowLevel = values;
  // One source for every later slice of every view, whichever message came first.
  if (values.window != window_ || values.level != level_) {
    window_ = values.window;
    level_ = values.level;
    Publish(state_);
  }
}

vtkSmartPointer<vtkTransform> SlicePipelines::Frame(int slice) const {
  return ViewFrame(views_[slice].shownAxes, state_.cross, state_.axes[slice].normal);
}

bool SlicePipelines::FirstSlicesShown() const {
  return load_ > 0 && std::all_of(views_.begin(), views_.end(), [this](const View& view) {
           return view.shown && view.shownLoad == load_;
         });
}

bool SlicePipelines::PostRefresh(int slice) {
  if (slice < 0 || slice > 2 || refreshQueued_[slice].exchange(true)) return false;
  if (plat::PostMessage(page_, UM_VIEW_REFRESH, ViewIdOfSlice(slice), 0)) return true;
  refreshQueued_[slice] = false;
  return false;
}

void SlicePipelines::RefreshRan(int slice) {
  if (slice >= 0 && slice <= 2) refreshQueued_[slice] = false;
}

LRESULT SlicePipelines::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int slice = SliceOfViewId(wParam);
  if (slice < 0 || lParam == 0) return 0;
  if (message == UM_SLICE_UPDATED) {
    const auto* image = reinterpret_cast<const SliceImage*>(lParam);
    // A slice of an earlier data set is late: the view waits for its own.
    if (image->load != load_) return 0;
    Show(slice, *image);
    if (page_) plat::SendMessage(page_, UM_SLICE_UPDATED, wParam, 0);
    // Cut for a plane the view has left since (a refresh that found the view back in its
    // plane ran before it landed): the last position wins.
    if (ShowsAnotherPlaneThanState(slice)) PostRefresh(slice);
    return 1;
  }
  if (message == UM_NERVES_CHANGED || message == UM_IMPLANTS_CHANGED) {
    const auto* section = reinterpret_cast<const SliceOverlaySection*>(lParam);
    // A section of an earlier data set or member list is late: the next cut replaces it (a
    // new member list is published with a notice to every worker).
    if (section->load != load_) return 0;
    return ShowOverlay(slice, *section) ? 1 : 0;
  }
  if (message == UM_WINDOW_LEVEL) {
    // Before the first pipelines there is no table to set and nothing to repaint.
    if (!Built()) return 0;
    ApplyWindowLevel(slice, *reinterpret_cast<const WindowLevelValues*>(lParam));
    if (page_) plat::PostMessage(page_, UM_VIEW_REFRESH, wParam, 1);
    return 1;
  }
  return 0;
}

}  // namespace ctslices
