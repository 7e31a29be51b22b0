/*
 * Turns nerve paths into tubes, cuts them with the slice plane and hands over one polydata in view
 * coordinates, which PathSection later splits by path. Cut gets each tube from TubeOf, which keeps
 * them in tubes_ by path index, so an unchanged path costs only the cut. tubes_ is changed without
 * a lock, so one cutter object serves one thread at a time.
 */
#include "workspaces/ct/NerveSliceOverlays.h"

#include <vector>

#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkIntArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>

namespace ctslices {

NerveSliceCutter::NerveSliceCutter() : cutter_(vtkSmartPointer<vtkCutter>::New()) {}
NerveSliceCutter::~NerveSliceCutter() = default;

// Returns the tube kept in slot index, building it on first use or when the path's points or
// diameters differ from the stored copy. The pointer is owned by tubes_ and holds only until that
// slot is rebuilt or dropped.
vtkPolyData* NerveSliceCutter::TubeOf(size_t index, const OverlaySnapshot::Path& path) {
  if (tubes_.size() <= index) tubes_.resize(index + 1);
  Tube& kept = tubes_[index];
  // A drag republishes every path: only the one that changed is built again.
  if (!kept.tube || kept.path.points != path.points || kept.path.diameters != path.diameters) {
    vtkNew<vtkPoints> points;
    for (const auto& p : path.points) points->InsertNextPoint(p.data());
    kept.path = path;
    // The first diameter sets the whole tube; a path without diameters passes 0.
    kept.tube = NerveTube(points, path.diameters.empty() ? 0 : path.diameters.front());
  }
  return kept.tube;
}

vtkSmartPointer<vtkPolyData> NerveSliceCutter::Cut(const OverlaySnapshot& snapshot, int,
                                                   const double resliceAxes[16]) {
  const double origin[3] = {resliceAxes[3], resliceAxes[7], resliceAxes[11]};
  const double normal[3] = {resliceAxes[2], resliceAxes[6], resliceAxes[10]};
  vtkNew<vtkAppendPolyData> append;
  int pieces = 0;
  for (size_t i = 0; i < snapshot.paths.size(); ++i) {
    if (snapshot.paths[i].points.size() < 2) continue;
    vtkSmartPointer<vtkPolyData> cut =
        CutTube(cutter_, TubeOf(i, snapshot.paths[i]), origin, normal);
    if (!cut) continue;
    vtkNew<vtkIntArray> index;
    index->SetName(kOverlayPathArray);
    index->SetNumberOfTuples(cut->GetNumberOfCells());
    // The index counts skipped paths too, so it matches the snapshot's order and not the number of
    // pieces.
    index->FillValue(static_cast<int>(i));
    cut->GetCellData()->AddArray(index);
    append->AddInputData(cut);
    ++pieces;
  }
  // Drops the tubes of paths that are gone, so a shorter snapshot does not keep old surfaces
  // alive.
  tubes_.resize(snapshot.paths.size());
  vtkSmartPointer<vtkPolyData> section = AppendedCopy(append, pieces);
  if (!section) return nullptr;
  // Handed over in the view's own coordinates: the UI thread only shows it.
  double frame[16], inverse[16];
  SliceViewFrame(resliceAxes, frame);
  vtkMatrix4x4::Invert(frame, inverse);
  // Moved once after joining, since the tubes and the plane are in world coordinates and the
  // pieces share one view frame.
  TransformPolyDataPoints(section, inverse);
  return section;
}

// Picks the cells tagged with path and renumbers their points from 0. Lines (5, 6) and (6, 7)
// become (0, 1) and (1, 2) over three points, so shared ends stay joined. Null also when section
// is null or has no index array. The copy carries no cell arrays.
vtkSmartPointer<vtkPolyData> PathSection(vtkPolyData* section, int path) {
  auto* index = section
                    ? vtkIntArray::SafeDownCast(section->GetCellData()->GetArray(kOverlayPathArray))
                    : nullptr;
  if (!index) return nullptr;
  // The cutter's cells are lines; each piece keeps only the points its lines use.
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkIdList> ids;
  // Old point id to new id; -1 marks a point not copied yet.
  std::vector<vtkIdType> moved(section->GetNumberOfPoints(), -1);
  for (vtkIdType c = 0; c < section->GetNumberOfCells(); ++c) {
    if (index->GetValue(c) != path) continue;
    section->GetCellPoints(c, ids);
    if (ids->GetNumberOfIds() < 2) continue;  // the piece is lines only
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) {
      vtkIdType& to = moved[ids->GetId(k)];
      if (to < 0) to = points->InsertNextPoint(section->GetPoint(ids->GetId(k)));
      // ids is only a scratch list, refilled by GetCellPoints for the next cell, so it can be
      // overwritten in place.
      ids->SetId(k, to);
    }
    lines->InsertNextCell(ids);
  }
  if (lines->GetNumberOfCells() == 0) return nullptr;
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->SetPoints(points);
  copy->SetLines(lines);
  return copy;
}

}  // namespace ctslices
