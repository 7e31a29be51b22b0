#pragma once
// The three reslice worker loops of the CT page: AxialResliceThread, SagittalResliceThread and
// CoronalResliceThread. A worker reslices its view under VolumeLock at the state the UI thread
// last published (one snapshot) into an image of its own and sends it to the view's chain
// (SlicePipelines) with UM_SLICE_UPDATED; window/level values travel the same way. Workers touch
// no table, colour map, actor, widget or renderer.
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/core/MessageThread.h"
#include "platform/core/WinTypes.h"

namespace ctslices {

class SlicePipelines;

/// Overlay work the workers run for their view once the nerve and implant managers exist
/// (each gets the slice index and the view's reslice; null: nothing to do).
struct SliceWorkerHooks {
  std::function<void(int slice)> implantsChanged;   ///< UM_IMPLANTS_CHANGED
  std::function<void(int slice)> nervesChanged;     ///< UM_NERVES_CHANGED
  std::function<void(int slice)> showNerveHandles;  ///< UM_NERVE_HANDLES_CHANGED, step 2
};

/// The reslice request of a slice: UM_RESLICE_AXIAL, _SAGITTAL, _CORONAL.
UINT ResliceRequestOf(int slice);

class SliceWorkers {
 public:
  /// pipelines lives on the UI thread and outlasts Stop; page gets the nerve notices
  /// (UM_NERVE_HANDLES_CHANGED, UM_VIEW_REFRESH) the workers send.
  SliceWorkers(SlicePipelines& pipelines, HWND page, SliceWorkerHooks hooks = {});
  ~SliceWorkers();  ///< Stop
  SliceWorkers(const SliceWorkers&) = delete;
  SliceWorkers& operator=(const SliceWorkers&) = delete;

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
  void Handle(int slice, const plat::ThreadMessage& message);
  void Reslice(int slice);

  SlicePipelines& pipelines_;
  HWND page_;
  SliceWorkerHooks hooks_;
  std::array<std::unique_ptr<plat::MessageThread>, 3> threads_;
  std::array<std::atomic<bool>, 3> pending_{};
  std::array<std::atomic<int>, 3> done_{};
};

}  // namespace ctslices
