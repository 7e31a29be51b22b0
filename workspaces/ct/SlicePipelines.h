#pragma once
// The image chains of the CT page's three slice views, on the UI thread: per view a reslice of
// the shared volume, a window/level lookup table, a colour map and an image actor. A reslice
// runs only under VolumeLock and yields an image of its own (centred on the view's origin); the
// colour map takes that image as data, so rendering a view never runs a reslice. The reslice
// workers (SliceWorkers.h) send their images and window/level values here; the page gets
// UM_SLICE_UPDATED and UM_VIEW_REFRESH once the chain shows them.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "platform/core/MessageBus.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SliceOverlays.h"

namespace ctslices {

/// What a reslice request reads: CrossPoint, ViewAxes and CurrentWindowLevel as the UI thread
/// last published them, with the volume they belong to (a counted reference).
struct SliceSnapshot {
  SliceState state;
  double window = 0;
  double level = 0;
  vtkSmartPointer<vtkImageData> volume;
  int load = 0;  ///< the data set the state belongs to (SlicePipelines::SetVolume count)
  vtkMTimeType volumeTime = 0;  ///< the volume's modification time when the state was published
  /// The overlays as last published (shared, never changed once published); null: none yet.
  std::array<std::shared_ptr<const OverlaySnapshot>, kOverlayKinds> overlays;

  /// The published overlay of kind, or an empty one.
  const OverlaySnapshot& OverlayOf(int kind) const;
};

/// One resliced image and the reslice axes it was made with.
struct SliceImage {
  vtkSmartPointer<vtkImageData> image;
  double axes[16] = {};
  double window = 0;
  double level = 0;
  int load = 0;
  /// The volume's time the image was made from (0: unknown, never taken as current).
  vtkMTimeType volumeTime = 0;
  /// The overlay sections cut with this slice's plane; only the kinds marked cut replace what
  /// the view had.
  std::array<vtkSmartPointer<vtkPolyData>, kOverlayKinds> overlays;
  std::array<bool, kOverlayKinds> overlayCut{};
  std::array<int, kOverlayKinds> overlayLayout{};  ///< of the snapshots cut
};

/// Window/level values handed from a worker to the UI thread.
struct WindowLevelValues {
  double window = 0;  ///< as given; the tables get TableWindow(window)
  double level = 0;
};

/// Reslices `volume` with `reslice` at the state's plane of `slice` into a new centred image
/// (the reslice is updated under VolumeLock; the image owns its scalars, so later reslices
/// leave it alone). Null without a volume.
vtkSmartPointer<vtkImageData> ResliceToImage(vtkImageReslice* reslice, vtkImageData* volume,
                                             const SliceState& state, int slice, double axes[16]);

class SlicePipelines : public plat::MessageTarget {
 public:
  /// page: the window that gets UM_SLICE_UPDATED (sent) and UM_VIEW_REFRESH (posted) once a
  /// chain shows a worker's result; 0 for none.
  explicit SlicePipelines(HWND page = 0);
  ~SlicePipelines() override;

  /// BuildPipelines steps for the slice views: the objects on first use, the volume (a
  /// counted reference), the default state and the window/level of CurrentWindowLevel.
  /// Counts a new load: the first-slice count starts again.
  void SetVolume(vtkImageData* volume, double window, double level);
  vtkImageData* Volume() const { return volume_; }
  /// Publishes the state the workers read (UI thread, the only writer).
  void Publish(const SliceState& state);
  /// The window/level of every later slice (the workers' snapshots too); the three tables
  /// take it at once.
  void PublishWindowLevel(double window, double level);
  /// Publishes what the workers cut for an overlay kind (UI thread); later changes to the
  /// caller's data never reach a worker. When the members differ from the last publication's
  /// the layout stamp changes, and a section cut with an earlier stamp is dropped on arrival:
  /// its path or pose i was somebody other than nerve or implant i is now.
  void PublishOverlay(int kind, OverlaySnapshot overlay);
  const SliceState& State() const { return state_; }
  SliceSnapshot Snapshot() const;  ///< any thread
  /// What was last published of an overlay kind for this data set (null: nothing yet).
  std::shared_ptr<const OverlaySnapshot> PublishedOverlay(int kind) const;
  /// True when a published overlay holds a path or a pose (something a plane may cut).
  bool HasOverlayContent() const;

  /// ResliceView on the UI thread: reslices `slice` at the published state and shows it.
  void ResliceNow(int slice);
  /// Shows an image on the view's chain: the table gets the published window/level and is
  /// built, the colour map takes the image, the actor the colour map's output.
  void Show(int slice, const SliceImage& image);
  /// A worker's section of an overlay kind becomes the view's (UI thread), unless it was cut
  /// with another plane than the one of the slice the view shows: a view never shows a slice
  /// with the cut of another plane. False when it was dropped; a dropped cut is always cut
  /// again (SetOverlayStale).
  bool ShowOverlay(int slice, const SliceOverlaySection& section);
  /// The section the view shows of kind (null: none); the chain holds it until the next one.
  vtkPolyData* Overlay(int slice, int kind) const { return views_[slice].overlays[kind]; }
  /// True when the view's section of kind was cut with the plane of the slice it shows.
  bool OverlayOfShownPlane(int slice, int kind) const;
  /// Called on the UI thread whenever a view got a new section (with the slice and kind).
  void SetOverlayShown(std::function<void(int slice, int kind)> shown) {
    overlayShown_ = std::move(shown);
  }
  /// Called on the UI thread when the view's overlays are not cut for the plane it shows: a
  /// slice made without them (ResliceNow) shows another plane than they were cut with (they
  /// were taken away), or a section for another plane was dropped. The callee has them cut for
  /// the plane shown.
  void SetOverlayStale(std::function<void(int slice)> stale) { overlayStale_ = std::move(stale); }
  /// Called on the UI thread whenever a view has come to show another plane (or the first
  /// slice of a data set), whoever moved it: what is placed in the plane it showed before (the
  /// nerve handles) is placed anew for this one.
  void SetPlaneShown(std::function<void(int slice)> shown) { planeShown_ = std::move(shown); }

  /// Window/level on one view's table (the table's width is at least 0.00001); it becomes the
  /// published value that every later slice shows.
  void ApplyWindowLevel(int slice, const WindowLevelValues& values);

  /// The view's filter (FilterSlice) with amount: a filter colour map on the view's table takes
  /// the filtered slice and feeds the actor. Every later slice of the view is filtered too.
  /// False before the view's first slice.
  bool SetFilter(int slice, int amount);
  /// The actor takes the view's own colour map again; the filter colour map goes.
  void ClearFilter(int slice);
  /// Null while the view is not filtered.
  vtkImageMapToColors* FilterColorMap(int slice) const { return views_[slice].filterColorMap; }

  vtkImageReslice* Reslice(int slice) const { return views_[slice].reslice; }
  vtkWindowLevelLookupTable* LookupTable(int slice) const { return views_[slice].table; }
  vtkImageMapToColors* ColorMap(int slice) const { return views_[slice].colorMap; }
  vtkImageActor* Actor(int slice) const { return views_[slice].actor; }
  /// The image the view shows (null before its first slice) and the axes it was made with.
  vtkImageData* ShownImage(int slice) const { return views_[slice].shown; }
  const double* ShownAxes(int slice) const { return views_[slice].shownAxes; }
  /// F(V) of the view from the axes of its shown slice and the published CrossPoint.
  vtkSmartPointer<vtkTransform> Frame(int slice) const;
  /// The window given with the last window/level of a view (unclamped), for the slab model.
  WindowLevelValues LastWindowLevel(int slice) const { return views_[slice].lastWindowLevel; }
  /// True once each view has shown a slice of the current load (timer 100).
  bool FirstSlicesShown() const;
  bool Built() const { return views_[0].reslice != nullptr; }
  /// True when the view's shown image, made from the volume as it is now, lies in the plane
  /// the published state gives the view (only CrossPoint moved within it): ResliceNow then
  /// keeps the image.
  bool ShowsPlaneOfState(int slice) const;
  /// True when the view's shown slice lies in another plane than the published state gives
  /// the view (a worker's slice that landed after the view moved on, or moved and came back).
  bool ShowsAnotherPlaneThanState(int slice) const;

  /// Posts UM_VIEW_REFRESH (ViewId, 0) to the page unless one is already queued for that view;
  /// the page calls RefreshRan when it handles one. A refresh reads CrossPoint when it runs,
  /// so one queued refresh serves every move before it.
  bool PostRefresh(int slice);
  void RefreshRan(int slice);

  /// Worker results: UM_SLICE_UPDATED (wParam ViewId, lParam SliceImage*), UM_WINDOW_LEVEL
  /// (wParam ViewId, lParam WindowLevelValues*), UM_NERVES_CHANGED and UM_IMPLANTS_CHANGED
  /// (wParam ViewId, lParam SliceOverlaySection*), all sent by the worker. A slice that lands
  /// in another plane than the state's posts a refresh of its view.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct View {
    vtkSmartPointer<vtkImageReslice> reslice;
    vtkSmartPointer<vtkWindowLevelLookupTable> table;
    vtkSmartPointer<vtkImageMapToColors> colorMap;
    vtkSmartPointer<vtkImageActor> actor;
    vtkSmartPointer<vtkImageMapToColors> filterColorMap;
    int filterAmount = 0;
    vtkSmartPointer<vtkImageData> shown;
    double shownAxes[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int shownLoad = 0;
    /// The volume's time the shown image was made from; 0 when unknown.
    vtkMTimeType shownVolumeTime = 0;
    WindowLevelValues lastWindowLevel;
    std::array<vtkSmartPointer<vtkPolyData>, kOverlayKinds> overlays;
    /// The plane each overlay kind was last cut with (valid once cut in this load).
    std::array<std::array<double, 16>, kOverlayKinds> overlayAxes{};
    std::array<bool, kOverlayKinds> overlayCut{};
  };
  void Build();
  /// The view's table takes the window/level last published on this thread.
  void TakePublishedWindowLevel(View& view);
  void ApplyFilter(View& view);
  /// axes: the plane the section was cut with; null when the view's section is taken away.
  void TakeOverlay(int slice, int kind, vtkPolyData* section, const double* axes);

  HWND page_ = 0;
  std::array<View, 3> views_;
  vtkSmartPointer<vtkImageData> volume_;
  SliceState state_;
  double window_ = 0;
  double level_ = 0;
  int load_ = 0;
  mutable std::mutex snapshotMutex_;
  SliceSnapshot snapshot_;
  std::array<std::atomic<bool>, 3> refreshQueued_{};
  // UI thread: the members and stamp of the latest publication per kind.
  std::array<std::vector<uint64_t>, kOverlayKinds> publishedMembers_;
  std::array<int, kOverlayKinds> publishedLayout_{};
  std::function<void(int slice, int kind)> overlayShown_;
  std::function<void(int slice)> overlayStale_;
  std::function<void(int slice)> planeShown_;
};

}  // namespace ctslices
