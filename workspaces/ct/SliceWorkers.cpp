/*
 * Runs one message loop per slice view and turns the requests posted to it into images and overlay
 * sections for the view's chain. A reslice request passes through a per-slice pending flag, so a
 * burst collapses into one run on the newest published state. The worker works from a single
 * snapshot, cuts the overlays with the plane of its image and hands over a pointer to a result on
 * its own stack, which the blocking send keeps alive. Overlay changes take a shorter path that
 * cuts one kind without reslicing. The cutters and the record of what was handed over belong to
 * the worker, so they need no lock.
 */
#include "workspaces/ct/SliceWorkers.h"

#include <algorithm>

#include <vtkImageData.h>
#include <vtkImageReslice.h>

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SlicePipelines.h"

namespace ctslices {

namespace {
constexpr const char* kThreadNames[3] = {"AxialResliceThread", "SagittalResliceThread",
                                         "CoronalResliceThread"};
}  // namespace

UINT ResliceRequestOf(int slice) {
  switch (slice) {
    case kAxial: return UM_RESLICE_AXIAL;
    case kSagittal: return UM_RESLICE_SAGITTAL;
    default: return UM_RESLICE_CORONAL;
  }
}

SliceWorkers::SliceWorkers(SlicePipelines& pipelines, HWND page, SliceWorkerHooks hooks)
    : pipelines_(pipelines), page_(page) {
  // Sets the first hook set even when hooks is empty, because CuttersOf dereferences it without a
  // null check.
  SetHooks(std::move(hooks));
}

void SliceWorkers::SetHooks(SliceWorkerHooks hooks) {
  std::lock_guard<std::mutex> lock(hooksMutex_);
  auto set = std::make_shared<HookSet>();
  set->hooks = std::move(hooks);
  // The first set gets 0 while a worker's cutters start at -1, so the first CuttersOf call builds
  // them; a second SetHooks gives 1 and forces a rebuild.
  set->generation = hooks_ ? hooks_->generation + 1 : 0;
  hooks_ = std::move(set);
}

std::shared_ptr<const SliceWorkers::HookSet> SliceWorkers::Hooks() const {
  std::lock_guard<std::mutex> lock(hooksMutex_);
  return hooks_;
}

SliceWorkers::WorkerCutters& SliceWorkers::CuttersOf(int slice) {
  WorkerCutters& own = cutters_[slice];
  const std::shared_ptr<const HookSet> set = Hooks();
  if (own.generation == set->generation) return own;
  for (int kind = 0; kind < kOverlayKinds; ++kind) {
    const SliceOverlayCutterFactory& make = set->hooks.cutters[kind];
    own.cutters[kind] = make ? make(slice) : nullptr;
    // Forgets what the old cutter handed over; otherwise HandOverlay would take an unchanged
    // overlay and plane as done and the new cutter would not run.
    own.handed[kind] = Handed{};
  }
  own.generation = set->generation;
  return own;
}

SliceWorkers::~SliceWorkers() { Stop(); }

void SliceWorkers::Start() {
  for (int slice = 0; slice < 3; ++slice) {
    if (threads_[slice]) continue;
    threads_[slice] = std::make_unique<plat::MessageThread>(kThreadNames[slice]);
    threads_[slice]->Start(
        [this, slice](const plat::ThreadMessage& message) { Handle(slice, message); });
  }
}

void SliceWorkers::Stop() {
  // Every loop ends before a thread object is released, as ThreadId still reads these objects
  // while the stops answer sends.
  for (auto& thread : threads_) {
    if (thread) thread->Stop();
  }
  for (auto& thread : threads_) thread.reset();
  // The loops have ended: nothing uses their cutters any more.
  for (WorkerCutters& own : cutters_) own = WorkerCutters{};
}

::ThreadId SliceWorkers::ThreadId(int slice) const {
  return threads_[slice] ? threads_[slice]->Id() : 0;
}

bool SliceWorkers::RequestReslice(int slice) {
  // The range check comes first because it guards the index. exchange returns the old value: of
  // two quick requests the first sees false and posts, the second sees true and leaves.
  if (slice < 0 || slice > 2 || pending_[slice].exchange(true)) return false;
  if (plat::PostThreadMessage(ThreadId(slice), ResliceRequestOf(slice), 0, 0)) return true;
  // Nothing was queued, so no worker would clear the flag and later requests would all be refused.
  pending_[slice] = false;
  return false;
}

void SliceWorkers::PostWindowLevel(WPARAM width, LPARAM centre) {
  for (int slice = 0; slice < 3; ++slice) {
    plat::PostThreadMessage(ThreadId(slice), UM_WINDOW_LEVEL, width, centre);
  }
}

void SliceWorkers::Handle(int slice, const plat::ThreadMessage& message) {
  const WPARAM viewId = static_cast<WPARAM>(ViewIdOfSlice(slice));
  const HWND chain = pipelines_.GetSafeHwnd();
  switch (message.message) {
    case UM_WINDOW_LEVEL: {
      WindowLevelValues values{WindowFromParam(message.wParam), LevelFromParam(message.lParam)};
      plat::SendMessage(chain, UM_WINDOW_LEVEL, viewId, reinterpret_cast<LPARAM>(&values));
      return;
    }
    case UM_IMPLANTS_CHANGED:
      // The page is told also when the section was already in place or a queued reslice will cut
      // it; only a missing cutter or volume keeps this silent.
      if (HandOverlay(slice, kOverlayImplants, UM_IMPLANTS_CHANGED) != Hand::kNoCutter)
        plat::SendMessage(page_, UM_IMPLANT_SECTIONS_DONE, viewId, 0);
      return;
    case UM_NERVES_CHANGED:
      // Without a nerve cutter nothing is cut: no repaint (a drag posts one per move).
      if (HandOverlay(slice, kOverlayNerves, UM_NERVES_CHANGED) == Hand::kHanded)
        plat::SendMessage(page_, UM_VIEW_REFRESH, viewId, 1);
      return;
    default:
      if (message.message == ResliceRequestOf(slice)) Reslice(slice);
      return;
  }
}

void SliceWorkers::Reslice(int slice) {
  // Cleared before the snapshot: a request posted from here on sees a newer state.
  pending_[slice] = false;
  const SliceSnapshot snapshot = pipelines_.Snapshot();
  // Before the page's first pipelines there is nothing to reslice.
  if (!snapshot.volume || !pipelines_.Built()) return;
  SliceImage result;
  result.image = ResliceToImage(pipelines_.Reslice(slice), snapshot.volume, snapshot.state, slice,
                                result.axes);
  result.window = snapshot.window;
  result.level = snapshot.level;
  result.load = snapshot.load;
  result.volumeTime = snapshot.volumeTime;
  // The overlays travel with the slice, cut with the plane the image was made with.
  WorkerCutters& own = CuttersOf(slice);
  for (int kind = 0; kind < kOverlayKinds; ++kind) {
    // A kind skipped here keeps overlayCut false, so the view's earlier section is not replaced.
    if (!own.cutters[kind] || !result.image) continue;
    result.overlays[kind] = own.cutters[kind]->Cut(snapshot.OverlayOf(kind), slice, result.axes);
    result.overlayCut[kind] = true;
    // Recorded so that a later overlay message for the same snapshot and plane is answered with
    // kNotNeeded.
    Handed& handed = own.handed[kind];
    handed.overlay = snapshot.overlays[kind];
    std::copy(result.axes, result.axes + 16, handed.axes);
    handed.valid = true;
    result.overlayLayout[kind] = snapshot.OverlayOf(kind).layout;
  }
  ++done_[slice];
  // VolumeLock is released: the UI thread may need it while it handles the send.
  plat::SendMessage(pipelines_.GetSafeHwnd(), UM_SLICE_UPDATED,
                    static_cast<WPARAM>(ViewIdOfSlice(slice)), reinterpret_cast<LPARAM>(&result));
}

SliceWorkers::Hand SliceWorkers::HandOverlay(int slice, int kind, UINT message) {
  WorkerCutters& own = CuttersOf(slice);
  SliceOverlayCutter* cutter = own.cutters[kind].get();
  if (!cutter) return Hand::kNoCutter;
  // The queued reslice reads a snapshot at least as new as this one and cuts with it.
  if (pending_[slice]) return Hand::kNotNeeded;
  const SliceSnapshot snapshot = pipelines_.Snapshot();
  if (!snapshot.volume) return Hand::kNoCutter;
  SliceOverlaySection handed;
  handed.kind = kind;
  handed.load = snapshot.load;
  handed.layout = snapshot.OverlayOf(kind).layout;
  ResliceAxesMatrix(snapshot.state.axes[slice], snapshot.state.cross, handed.axes);
  // Comparing pointers is enough, since a published overlay is never changed. If three messages
  // wait and nothing is published meanwhile, the first cuts and the other two stop here.
  Handed& last = own.handed[kind];
  // The same overlay for the same plane: the view has it (a dropped one asks for a reslice).
  if (last.valid && last.overlay == snapshot.overlays[kind] &&
      SameSlicePlane(last.axes, handed.axes))
    return Hand::kNotNeeded;
  last.overlay = snapshot.overlays[kind];
  std::copy(handed.axes, handed.axes + 16, last.axes);
  last.valid = true;
  handed.section = cutter->Cut(snapshot.OverlayOf(kind), slice, handed.axes);
  plat::SendMessage(pipelines_.GetSafeHwnd(), message, static_cast<WPARAM>(ViewIdOfSlice(slice)),
                    reinterpret_cast<LPARAM>(&handed));
  return Hand::kHanded;
}

}  // namespace ctslices
