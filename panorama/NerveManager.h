#pragma once
// The nerve canals of the loaded data set, the nerve being drawn and its points. One per main
// window; the CT page shares it.
#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkRenderer.h>
#include <vtkCutter.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStripper.h>

#include <array>
#include <memory>
#include <vector>

#include "data/archive/NerveRecords.h"
#include "data/archive/SNerveLineData.h"
#include "panorama/NerveOverlays.h"
#include "panorama/PanViewPorts.h"
#include "platform/core/ObjectSerial.h"
#include "widgets/PressRouter.h"
#include "widgets/ToolTable.h"

class vtkCallbackCommand;
class vtkObject;
class vtkRenderer;
class vtkZeSectionHandleWidget;

/// One nerve: its stored record, its control points (world mm), its tube and the tube's actor.
struct NerveNode {
  /// Who the nerve is, whatever its place in the list (the workers' sections are matched by it).
  const uint64_t serial = plat::NextObjectSerial();
  SNerveLineData record;
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyData> tube;
  vtkSmartPointer<vtkActor> actor;
  vtkSmartPointer<vtkPoints> centreline;  ///< the points the tube was made along (replaced)
};

class NerveManager : public NerveRecordSource, public NerveRecordSink {
 public:
  /// Diameter and colour for new nerves come from NERVE_LINE_RADIUS and NERVE_LINE_COLOR.
  explicit NerveManager(NerveViewHost& views);
  ~NerveManager() override;
  NerveManager(const NerveManager&) = delete;
  NerveManager& operator=(const NerveManager&) = delete;

  int currentIndex = -1;
  int nerveCount = 0;   ///< set by the callers (FinishNerve, the loader)
  double diameter = 0;  ///< mm, for new nerves
  double color[3] = {0, 0, 0};

  /// Appends a new nerve (shown, empty points, tube and actor); the count is not changed.
  NerveNode* AddNerve();
  /// The index-th nerve, null outside the list.
  NerveNode* GetNerve(int index) const;
  int ListLength() const { return static_cast<int>(nerves_.size()); }
  /// Frees every nerve and takes its tube out of the 3D view; the count is the caller's to set.
  void RemoveAllNerves();
  /// Takes nerve `index` out of the plan: its tube leaves the 3D view, the nerves after it move
  /// up a place, the count follows and the current index with it (-1 when it was this one).
  /// Unless a nerve is being drawn, the point handles of the views go (they were the current
  /// nerve's). False (nothing done) for a bad index.
  bool RemoveNerve(int index);
  /// Empties the manager for a new volume: no nerves, no drawing, count 0, current -1.
  void Reset();

  /// Appends a drawing point (world mm), making the nerve being drawn when there is none.
  void AddDrawingPoint(const double point[3]);
  int GetDrawingPointCount() const { return static_cast<int>(drawingPoints_.size()); }
  /// Frees the drawing points and the point handles of the views and cross-section cells.
  void ClearDrawingPoints();
  /// The nerve being drawn (null when none).
  NerveNode* DrawingNerve() const { return drawing_.get(); }
  /// Deletes the nerve being drawn (another tool was chosen).
  void DiscardDrawingNerve() { drawing_.reset(); }
  /// 1 when the nerve being drawn joined the list (two or more points), else 0 (discarded).
  int FinishNerve();
  /// Rebuilds the tube of the index-th nerve (the last one past the end): 1 when it has fewer
  /// than 2 points (nothing done), else 0.
  int UpdateTube(int index);

  /// The control points of nerve index, of the nerve being drawn for -1; null when none.
  vtkPoints* PointsOf(int index) const;

  // --- the nerves in the 2D views (UI thread) ---
  /// A point handle at position (view coordinates) in view for point `point` of nerve `nerve`
  /// (-1: the nerve being drawn): blue and switched on.
  vtkZeSectionHandleWidget* AddPointHandle(const double position[3], const OverlayView& view,
                                           int nerve, int point);
  /// The view's widgets go; handles for the chosen nerve's points near the plane of axes.
  void ShowHandlesOnSlice(int index, const OverlayView& view, const double axes[16]);
  /// The panoramic view's widgets go; handles at the columns of their nearest segments.
  void ShowHandlesOnPan(int index, const OverlayView& view, vtkPoints* curve, const double n[3]);
  /// Every cell's widgets go; handles in the cells whose planes pass near the points.
  void ShowHandlesOnCrossSections(int index, vtkPoints* curve, int spacing, const double n[3]);
  /// The i-th overlay line actor of the view shows nerve i's cut with the plane of axes (in
  /// the view's coordinates), hidden when there is none or the nerve is hidden; nerves beyond
  /// the view's actors are not drawn.
  void CutBySlice(const OverlayView& view, const double axes[16]);
  /// The same with the traces of the tubes on the panoramic image of curve.
  void ProjectOnPan(const OverlayView& view, vtkPoints* curve, const double n[3]);
  /// The cuts of the shown nerves in the first count cells, as actors of their own (those of
  /// the last call are released, the cells' own stay hidden).
  void ProjectOnCrossSections(vtkPoints* curve, int count, int spacing, const double n[3]);
  /// The callback of every point handle: the end of a drag moves its point.
  void OnHandleInteraction(vtkZeSectionHandleWidget* widget, unsigned long event);

  vtkCutter* Cutter() const { return cutter_; }
  vtkStripper* Stripper() const { return stripper_; }
  vtkPolyData* HandleGlyph() const { return glyph_; }

  // NerveRecordSource / NerveRecordSink
  int NerveCount() const override { return nerveCount; }
  SNerveLineData NerveRecord(int index) const override;
  vtkSmartPointer<vtkPoints> NervePoints(int index) const override;
  void AppendNerve(const SNerveLineData& record, vtkPoints* points) override;
  void NervesLoaded() override;

 private:
  void ReadColorSetting();
  void FillDrawingPoints();
  /// The world point a handle's view position stands for; false when it maps to none.
  bool HandleToWorld(const vtkZeSectionHandleWidget& widget, const double r[3],
                     double world[3]) const;
  /// The cross-section cell whose interactor the widget has; -1 for none.
  int CellOfWidget(const vtkZeSectionHandleWidget& widget) const;
  void ReleaseCrossSectionActors();

  struct AddedActor {
    vtkSmartPointer<vtkRenderer> renderer;
    vtkSmartPointer<vtkCollection> lineActors;
    vtkSmartPointer<vtkActor> actor;
  };
  std::vector<AddedActor> crossSectionActors_;
  vtkSmartPointer<vtkCallbackCommand> handleCommand_;

  NerveViewHost& views_;
  std::vector<std::array<double, 3>> drawingPoints_;
  vtkSmartPointer<vtkCutter> cutter_;
  vtkSmartPointer<vtkStripper> stripper_;
  vtkSmartPointer<vtkPolyData> glyph_;
  std::vector<std::unique_ptr<NerveNode>> nerves_;
  std::unique_ptr<NerveNode> drawing_;
  /// The point handles are the editing tool's own: while its button shows it in use (another
  /// tool in use holds it), a press on one of them is the handle's before an implant there.
  pressrouter::HandleTool editingTool_{
      this, [] { return tooltable::ShownInUse(tooltable::kNerveAdjustButton); }};
};
