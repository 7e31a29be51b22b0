// The CT page's automatic arch (command 1456): the arch of the teeth found on a 13 mm axial
// slab becomes a new panoramic curve, as if the user had drawn it in the axial view.
#include "workspaces/ct/ui/C3DDialog.h"

#include <algorithm>
#include <vector>

#include <opencv2/core.hpp>
#include <vtkCellArray.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "panorama/ArchDetection.h"
#include "panorama/PanCurveModel.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"

void C3DDialog::AutoDetectArchCurve() {
  // The detected curve stays active until it is deleted; a drawing in progress wins.
  if (autoArchCurve_ || IsDrawingCurve()) return;
  autoArchCurve_ = true;
  PanCurveModel& model = *panModel_;
  const bool replacing =
      model.totalPanCount > std::max(model.defaultPanCount, 0) && model.currentIndex >= 0;
  if (replacing) {
    model.RemoveCurrentPan();
    SetSlabThickness(FirstPixelSpacing());
  }
  if (DetectArchOnAxialSlab()) return;
  // Silent failure: the thin slab back, the flag down, and whatever curve is current shown.
  SetSlabThickness(FirstPixelSpacing());
  autoArchCurve_ = false;
  if (replacing) ShowCurrentPanAfterRemoval();
}

bool C3DDialog::DetectArchOnAxialSlab() {
  if (!slices_.Built() || !slices_.Volume()) return false;
  if (archLevel_ == kArchLevelUnknown)
    archLevel_ = FindArchAxialLevel(InitSlabLines(), slices_.Volume());
  ResetViewsAtLevel(archLevel_);
  const bool alreadyThick = slabModel_.GetHalfThickness(ThickSlabModel::kAxial) * 2 ==
                            kArchSlabThickness;
  SetSlabThickness(kArchSlabThickness);
  // The same thickness again keeps the slab it had: it must show the new level.
  if (alreadyThick) {
    SetSlabPositionsFromCrosses();
    slabModel_.BuildSlabImage(ThickSlabModel::kAxial);
  }
  if (!slabModel_.IsSlabOn(ThickSlabModel::kAxial)) return false;
  // The slab as the axial view shows it, centred: its nodes land where a drawing's would.
  vtkImageData* slab =
      slabModel_.SlabChangeInformation[ThickSlabModel::AcsIndex(ThickSlabModel::kAxial)]
          ->GetOutput();
  cv::Mat gray;
  std::vector<cv::Point> points;
  return SliceToGrayMat(slab, gray) && DetectArchPoints(gray, points) &&
         ArchPointsToCurve(slab, points);
}

bool C3DDialog::ArchPointsToCurve(vtkImageData* slab, const std::vector<cv::Point>& points) {
  vtkZeFinalPointActionContourWidget* widget = curveWidgets_[0];
  if (!slab || !widget || points.empty() || !slices_.Volume() || !panSliceReslice_) return false;
  const double* spacing = slab->GetSpacing();
  const double* origin = slab->GetOrigin();
  vtkNew<vtkPoints> nodes;
  for (const cv::Point& p : points)
    nodes->InsertNextPoint(p.x * spacing[0] + origin[0], p.y * spacing[1] + origin[1], origin[2]);
  // The widget takes its nodes from the first cell: one polyline through them all.
  vtkNew<vtkCellArray> line;
  line->InsertNextCell(static_cast<vtkIdType>(points.size()));
  for (vtkIdType i = 0; i < static_cast<vtkIdType>(points.size()); ++i) line->InsertCellPoint(i);
  vtkNew<vtkPolyData> curve;
  curve->SetPoints(nodes);
  curve->SetLines(line);
  widget->Initialize(curve, 1);
  return MakePanFromCurveWidget(0);
}
