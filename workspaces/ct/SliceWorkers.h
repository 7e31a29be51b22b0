#pragma once
// The three reslice worker loops of the CT page: AxialResliceThread, SagittalResliceThread and
// CoronalResliceThread. A worker reslices its view under VolumeLock at the state the UI thread
// last published (one snapshot) into an image of its own and sends it to the view's chain
// (SlicePipelines) with UM_SLICE_UPDATED; window/level values travel the same way. The overlays
// (SliceOverlays.h) are cut by each worker with cutters of its own from the overlay snapshots the
// UI thread published, and travel with the slice or, on UM_NERVES_CHANGED and
// UM_IMPLANTS_CHANGED, on their own. Workers touch no table, colour map, actor, widget or
// renderer.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/MessageThread.h"
#include "platform/core/WinTypes.h"
#include "workspaces/ct/SliceOverlays.h"

namespace ctslices {

class SlicePipelines;

/// Overlay work the workers run for their view once the nerve and implant managers exist
/// (empty: nothing to do).
struct SliceWorkerHooks {
  /// Per overlay kind (kOverlayNerves, kOverlayImplants): makes each worker's own cutter.
  std::array<SliceOverlayCutterFactory, kOverlayKinds> cutters;
};

/// The reslice request of a slice: UM_RESLICE_AXIAL, _SAGITTAL, _CORONAL.
UINT ResliceRequestOf(int slice);

class SliceWorkers {
 public:
  /// pipelines lives on the UI thread and outlasts Stop; page gets the notices the workers
  /// send after handing over a section (UM_VIEW_REFRESH, UM_IMPLANT_SECTIONS_DONE).
  SliceWorkers(SlicePipelines& pipelines, HWND page, SliceWorkerHooks hooks = {});
  ~SliceWorkers();  ///< Stop
  SliceWorkers(const SliceWorkers&) = delete;
  SliceWorkers& operator=(const SliceWorkers&) = delete;

  /// Replaces the hooks, also while the loops run (any thread): each worker makes its cutters
  /// anew from the factories before its next cut; a cut under way ends with the old ones.
  void SetHooks(SliceWorkerHooks hooks);

  /// Starts the axial, sagittal and coronal loops in this order.
  void Start();
  /// Ends the three loops (UM_THREAD_QUIT) and joins them while answering their sends.
  void Stop();
  ::ThreadId ThreadId(int slice) const;

  /// Posts the slice's reslice request unless one is already waiting in its queue (a request
  /// reads the state when it runs, so one serves all before it). False when none was posted.
  bool RequestReslice(int slice);
  /// Posts UM_WINDOW_LEVEL to the three loops (wParam width, lParam centre).
  void PostWindowLevel(WPARAM width, LPARAM centre);

  /// Slices resliced by each worker so far (for tests and the benchmark).
  int ReslicesDone(int slice) const { return done_[slice]; }

 private:
  /// What a worker uses of the hooks: one generation, read under the mutex.
  struct HookSet {
    SliceWorkerHooks hooks;
    int generation = 0;
  };
  /// What a worker last handed to the UI thread of one overlay kind: the published overlay
  /// and the plane it was cut with.
  struct Handed {
    std::shared_ptr<const OverlaySnapshot> overlay;
    double axes[16] = {};
    bool valid = false;
  };
  /// The cutters one worker made, and from which generation of the hooks.
  struct WorkerCutters {
    std::array<std::unique_ptr<SliceOverlayCutter>, kOverlayKinds> cutters;
    std::array<Handed, kOverlayKinds> handed;
    int generation = -1;
  };

  void Handle(int slice, const plat::ThreadMessage& message);
  void Reslice(int slice);
  enum class Hand { kNoCutter, kNotNeeded, kHanded };
  /// UM_NERVES_CHANGED / UM_IMPLANTS_CHANGED: cuts the kind at the published plane and hands
  /// the section to the chain. kNotNeeded: a reslice of the view is queued (it cuts every
  /// overlay with the newest snapshot), or this overlay was handed over for this plane already
  /// (a flood of steps posts one per step).
  Hand HandOverlay(int slice, int kind, UINT message);
  std::shared_ptr<const HookSet> Hooks() const;
  /// The worker's cutters, remade on its own thread when the hooks changed.
  WorkerCutters& CuttersOf(int slice);

  SlicePipelines& pipelines_;
  HWND page_;
  mutable std::mutex hooksMutex_;
  std::shared_ptr<const HookSet> hooks_;
  std::array<WorkerCutters, 3> cutters_;  ///< each touched only by its worker
  std::array<std::unique_ptr<plat::MessageThread>, 3> threads_;
  std::array<std::atomic<bool>, 3> pending_{};
  std::array<std::atomic<int>, 3> done_{};
};

}  // namespace ctslices
