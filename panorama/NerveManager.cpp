/*
 * Keeps the list of finished nerves and the one being drawn, and turns their control points into
 * tubes shown in the 3D view. Clicked points collect in a plain coordinate list that is mirrored
 * into the drawn nerve's own points; finishing moves that nerve into the list, while loading
 * appends stored records directly. Both paths end in the tube rebuild, which reads the record's
 * diameter, so the record must be filled first. The public count is kept apart from the list
 * length: adding a bare nerve or removing all leaves it to the caller.
 */
#include "panorama/NerveManager.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCutter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRegularPolygonSource.h>
#include <vtkStripper.h>

#include "basics/StudyInfo.h"
#include "panorama/NerveOverlays.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"

namespace {

constexpr int kHandleViews[] = {3048, 3049, 3050, 3059, 3060};

std::unique_ptr<NerveNode> NewNerve() {
  auto node = std::make_unique<NerveNode>();
  node->record.Visible = 1;
  node->points = vtkSmartPointer<vtkPoints>::New();
  node->tube = vtkSmartPointer<vtkPolyData>::New();
  node->actor = vtkSmartPointer<vtkActor>::New();
  return node;
}

}  // namespace

NerveManager::NerveManager(NerveViewHost& views)
    : views_(views),
      cutter_(vtkSmartPointer<vtkCutter>::New()),
      stripper_(vtkSmartPointer<vtkStripper>::New()),
      glyph_(vtkSmartPointer<vtkPolyData>::New()) {
  // The point handle: a filled disc of radius 0.8 in the xy-plane.
  vtkNew<vtkRegularPolygonSource> disc;
  disc->SetRadius(0.8);
  disc->SetNumberOfSides(30);
  disc->GeneratePolygonOn();
  disc->Update();
  glyph_->DeepCopy(disc->GetOutput());
  diameter = StudyInfo.Settings.NERVE_LINE_RADIUS;
  ReadColorSetting();
}

NerveManager::~NerveManager() = default;

void NerveManager::ReadColorSetting() {
  // Stored as 0x00BBGGRR.
  const unsigned value = static_cast<unsigned>(StudyInfo.Settings.NERVE_LINE_COLOR);
  // Red sits in the lowest byte: 0x000080FF gives 255, 128 and 0, so about (1.0, 0.5, 0.0).
  color[0] = (value & 0xff) / 255.0;
  color[1] = ((value >> 8) & 0xff) / 255.0;
  color[2] = ((value >> 16) & 0xff) / 255.0;
}

NerveNode* NerveManager::AddNerve() {
  nerves_.push_back(NewNerve());
  return nerves_.back().get();
}

NerveNode* NerveManager::GetNerve(int index) const {
  return index >= 0 && index < ListLength() ? nerves_[index].get() : nullptr;
}

void NerveManager::RemoveAllNerves() {
  // The tubes would stay drawn over the next data set.
  for (const auto& nerve : nerves_) views_.RemoveFrom3DView(nerve->actor);
  nerves_.clear();
}

bool NerveManager::RemoveNerve(int index) {
  if (index < 0 || index >= ListLength()) return false;
  views_.RemoveFrom3DView(nerves_[index]->actor);
  nerves_.erase(nerves_.begin() + index);
  nerveCount = ListLength();
  // With current index 3, removing nerve 1 gives 2, removing 3 gives -1 and removing 5 leaves 3.
  if (currentIndex == index)
    currentIndex = -1;
  else if (currentIndex > index)
    --currentIndex;
  if (drawingPoints_.empty()) {
    for (int view : kHandleViews) views_.ClearWidgets(view);
    views_.ClearCrossSectionNerves();
  }
  return true;
}

void NerveManager::Reset() {
  RemoveAllNerves();
  drawingPoints_.clear();
  drawing_.reset();
  nerveCount = 0;
  currentIndex = -1;
}

void NerveManager::AddDrawingPoint(const double point[3]) {
  if (!drawing_) drawing_ = NewNerve();
  drawingPoints_.push_back({point[0], point[1], point[2]});
  FillDrawingPoints();
}

void NerveManager::FillDrawingPoints() {
  vtkPoints* points = drawing_->points;
  // The whole list is written again on each new point, so the drawn nerve's points match it in
  // order and number.
  points->Reset();
  for (const auto& p : drawingPoints_) points->InsertNextPoint(p.data());
  points->Modified();
}

// Leaves the nerve being drawn and its own copy of the points alone, which lets FinishNerve call
// this after moving the nerve into the list.
void NerveManager::ClearDrawingPoints() {
  drawingPoints_.clear();
  for (int view : kHandleViews) views_.ClearWidgets(view);
  views_.ClearCrossSectionNerves();
}

int NerveManager::FinishNerve() {
  if (drawing_ && drawingPoints_.size() > 1) {
    nerves_.push_back(std::move(drawing_));
    // The old count is the new nerve's index only while count and list length agree: with 2 nerves
    // before, the new one is at 2 and the count becomes 3.
    currentIndex = nerveCount;
    ++nerveCount;
    ClearDrawingPoints();
    NerveNode* nerve = nerves_.back().get();
    nerve->record.DiameterMm = diameter;
    ReadColorSetting();
    nerve->actor->GetProperty()->SetColor(color);
    UpdateTube(ListLength() - 1);
    return 1;
  }
  ClearDrawingPoints();
  drawing_.reset();
  return 0;
}

int NerveManager::UpdateTube(int index) {
  if (nerves_.empty()) return 1;
  // A negative index also falls back to the last nerve.
  NerveNode* nerve = nerves_[index >= 0 && index < ListLength() ? index : ListLength() - 1].get();
  if (nerve->points->GetNumberOfPoints() < 2) return 1;
  vtkNew<vtkPoints> resampled;
  ResamplePolyline(nerve->points, resampled, StudyInfo.PixelSpacing[0]);
  // Without a usable pixel spacing the control points themselves carry the tube.
  if (resampled->GetNumberOfPoints() < 2) resampled->DeepCopy(nerve->points);
  // A new tube replaces the old one: whoever still holds the old one keeps it whole.
  nerve->tube = NerveTube(resampled, nerve->record.DiameterMm);
  // A fresh copy, like the tube, so a holder of the earlier centreline does not see its points
  // change.
  nerve->centreline = vtkSmartPointer<vtkPoints>::New();
  nerve->centreline->DeepCopy(resampled);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(nerve->tube);
  nerve->actor->SetMapper(mapper);
  views_.AddTo3DView(nerve->actor);
  return 0;
}

SNerveLineData NerveManager::NerveRecord(int index) const {
  NerveNode* nerve = GetNerve(index);
  return nerve ? nerve->record : SNerveLineData{};
}

vtkSmartPointer<vtkPoints> NerveManager::NervePoints(int index) const {
  NerveNode* nerve = GetNerve(index);
  return nerve ? nerve->points : nullptr;
}

// The diameter comes from the stored record, but the colour from the current setting. With fewer
// than two points the nerve still counts, yet gets no tube and is not added to the 3D view.
void NerveManager::AppendNerve(const SNerveLineData& record, vtkPoints* points) {
  NerveNode* nerve = AddNerve();
  nerve->record = record;
  if (points) nerve->points->DeepCopy(points);
  ReadColorSetting();
  nerve->actor->GetProperty()->SetColor(color);
  nerve->actor->SetVisibility(record.Visible != 0);
  ++nerveCount;
  UpdateTube(ListLength() - 1);
}

// Selects the last nerve, or -1 when the count is 0.
void NerveManager::NervesLoaded() { currentIndex = nerveCount - 1; }
