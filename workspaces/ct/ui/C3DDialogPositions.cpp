// Saved view positions of the CT page: the records the position list adds, restores and
// deletes, and which projects store with the plan.
#include <algorithm>
#include <cstring>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>

#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

void CopyAxes(const SliceAxes& axes, double out[9]) {
  std::copy(axes.x, axes.x + 3, out);
  std::copy(axes.y, axes.y + 3, out + 3);
  std::copy(axes.normal, axes.normal + 3, out + 6);
}

void TakeAxes(const double in[9], SliceAxes& axes) {
  std::copy(in, in + 3, axes.x);
  std::copy(in + 3, in + 6, axes.y);
  std::copy(in + 6, in + 9, axes.normal);
}

}  // namespace

SPosData C3DDialog::CurrentPosition(const std::string& remark) const {
  SPosData record;
  const ctslices::SliceState& state = slices_.State();
  CopyAxes(state.axes[0], record.AxialAxes);
  CopyAxes(state.axes[1], record.SagittalAxes);
  CopyAxes(state.axes[2], record.CoronalAxes);
  std::copy(state.cross, state.cross + 3, record.CrossPoint);
  double* matrices[3] = {record.AxialMarkerMatrix, record.SagittalMarkerMatrix,
                         record.CoronalMarkerMatrix};
  for (int slice = 0; slice < 3; ++slice)
    vtkMatrix4x4::DeepCopy(matrices[slice], crossReps_[slice]->GetHandleTransformMatrix());
  record.Remark = remark.substr(0, SPosData::kRemarkBytes - 1);
  return record;
}

void C3DDialog::RestorePosition(int index) {
  if (index < 0 || index >= static_cast<int>(positions_.size())) return;
  const SPosData record = positions_[index];
  ctslices::SliceState state = slices_.State();
  TakeAxes(record.AxialAxes, state.axes[0]);
  TakeAxes(record.SagittalAxes, state.axes[1]);
  TakeAxes(record.CoronalAxes, state.axes[2]);
  std::copy(record.CrossPoint, record.CrossPoint + 3, state.cross);
  slices_.Publish(state);
  RestoreViewFromPosition(IDC_VIEW_AXIAL, record.AxialMarkerMatrix);
  RestoreViewFromPosition(IDC_VIEW_SAGITTAL, record.SagittalMarkerMatrix);
  RestoreViewFromPosition(IDC_VIEW_CORONAL, record.CoronalMarkerMatrix);
  // The 3D cursor sits at CrossPoint as after every other move of the cross.
  cursorActor_->SetPosition(state.cross[0], state.cross[1], state.cross[2]);
  UpdateSliceScrollBars();
  if (View3DWindow) View3DWindow->Render();
}

void C3DDialog::RestoreViewFromPosition(int viewId, const double markerMatrix[16]) {
  const int slice = ctslices::SliceOfViewId(viewId);
  vtkMFCWindowZE* view = SliceView(slice);
  if (slice < 0 || !slices_.Built() || !slices_.Volume()) return;
  // The reslice runs on this thread, under VolumeLock like every other.
  slices_.ResliceNow(slice);
  double p[3];
  ctslices::WorldToDisplay(slices_.Frame(slice), slices_.State().cross, p);
  vtkZeCrossRepresentation* rep = crossReps_[slice];
  rep->SetWorldPosition(p);
  rep->GetHandleTransformMatrix()->DeepCopy(markerMatrix);
  rep->GetHandleTransformMatrix()->Modified();
  rep->UpdateHandle();
  rep->Modified();
  // A slab of this view follows the restored plane; the lines follow the restored markers.
  SlabAfterReslice(slice);
  if (view) view->Render();
  UpdateViewMeasurements(viewId);
}

void C3DDialog::DeletePosition(int index) {
  if (index < 0 || index >= static_cast<int>(positions_.size())) return;
  positions_.erase(positions_.begin() + index);
}
