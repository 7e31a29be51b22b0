#pragma once
// The nerve canals of the loaded data set, the nerve being drawn and its points. One per main
// window; the CT page shares it.
#include <vtkActor.h>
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

class NerveViewHost;

/// One nerve: its stored record, its control points (world mm), its tube and the tube's actor.
struct NerveNode {
  SNerveLineData record;
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyData> tube;
  vtkSmartPointer<vtkActor> actor;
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

  NerveViewHost& views_;
  std::vector<std::array<double, 3>> drawingPoints_;
  vtkSmartPointer<vtkCutter> cutter_;
  vtkSmartPointer<vtkStripper> stripper_;
  vtkSmartPointer<vtkPolyData> glyph_;
  std::vector<std::unique_ptr<NerveNode>> nerves_;
  std::unique_ptr<NerveNode> drawing_;
};
