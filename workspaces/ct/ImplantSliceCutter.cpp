/*
 * Cuts each implant surface of a snapshot with the slice plane and joins the outlines into one
 * polydata. Every piece is cut in world coordinates, gets its axis line there, is moved into the
 * view's coordinates and is then tagged with its pose index before it is appended. The cutter
 * object is kept between calls.
 */
#include "workspaces/ct/ImplantSliceCutter.h"

#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include "implant/ImplantSectionGeometry.h"
#include "panorama/NerveOverlays.h"
#include "workspaces/ct/NerveSliceOverlays.h"

namespace ctslices {

ImplantSliceCutter::ImplantSliceCutter(double lineLength)
    : lineLength_(lineLength), cutter_(vtkSmartPointer<vtkCutter>::New()) {}
ImplantSliceCutter::~ImplantSliceCutter() = default;

vtkSmartPointer<vtkPolyData> ImplantSliceCutter::Cut(const OverlaySnapshot& snapshot, int,
                                                     const double resliceAxes[16]) {
  const double origin[3] = {resliceAxes[3], resliceAxes[7], resliceAxes[11]};
  const double normal[3] = {resliceAxes[2], resliceAxes[6], resliceAxes[10]};
  double frame[16], inverse[16];
  SliceViewFrame(resliceAxes, frame);
  InvertFrame(frame, inverse);
  vtkNew<vtkAppendPolyData> append;
  int pieces = 0;
  for (size_t i = 0; i < snapshot.poses.size(); ++i) {
    const OverlaySnapshot::Pose& pose = snapshot.poses[i];
    if (!pose.surface) continue;
    // The three workers cut one published surface: a cut builds cells and pipeline
    // information into its input, so each cuts a shallow copy of its own.
    vtkNew<vtkPolyData> own;
    own->ShallowCopy(pose.surface);
    vtkSmartPointer<vtkPolyData> section = CutSurface(cutter_, own, origin, normal);
    if (!section) continue;
    const double center[3] = {pose.matrix[3], pose.matrix[7], pose.matrix[11]};
    const double axisZ[3] = {pose.matrix[2], pose.matrix[6], pose.matrix[10]};
    // origin, normal and axis are world values, so this must run before the points move into the
    // view. A length of 10 with lineLength_ 3 passes 8, measured from the centre.
    AddProjectedAxisLine(section, origin, normal, center, axisZ, pose.length / 2 + lineLength_);
    TransformPolyDataPoints(section, inverse);
    vtkNew<vtkIntArray> index;
    index->SetName(kOverlayPathArray);
    // Sized only now, so that cells added with the axis line are tagged too.
    index->SetNumberOfTuples(section->GetNumberOfCells());
    // i is the place in the snapshot, not the piece number: a skipped pose leaves a gap and later
    // indices do not shift.
    index->FillValue(static_cast<int>(i));
    // vtkAppendPolyData keeps only the cell arrays that all its inputs have, so leftovers are
    // dropped first; clearing after AddArray would lose the index.
    section->GetCellData()->Initialize();
    section->GetCellData()->AddArray(index);
    append->AddInputData(section);
    ++pieces;
  }
  return AppendedCopy(append, pieces);
}

}  // namespace ctslices
