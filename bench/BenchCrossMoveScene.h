#pragma once
// What the cross-move benchmarks share: the 512 x 512 x 400 signed 16-bit volume (made once),
// the cross point of each move and one move of the page's axial cross.
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "bench/BenchCtPage.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace benchcross {

inline vtkSmartPointer<vtkImageData> MakeVolume() {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(512, 512, 400);
  volume->SetSpacing(0.25, 0.25, 0.25);
  volume->SetOrigin(-63.875, -63.875, -49.875);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(volume->GetScalarPointer());
  for (int k = 0; k < 400; ++k)
    for (int j = 0; j < 512; ++j)
      for (int i = 0; i < 512; ++i)
        *v++ = static_cast<short>(((i ^ j) & 255) + 4 * ((k + j) & 511) - 1024);
  return volume;
}

inline vtkImageData* Volume() {
  static vtkSmartPointer<vtkImageData> volume = MakeVolume();
  return volume;
}

/// The cross point of move k: a drag across the axial plane.
inline void CrossOfMove(int k, double cross[3]) {
  cross[0] = -30 + (k % 120) * 0.5;
  cross[1] = 20 - (k % 80) * 0.5;
  cross[2] = 0;
}

/// Move k of the page's axial cross as its widget makes it: the handle placed, its events, its
/// own view rendered; then the queued refreshes reslice and render the other two views.
inline void MoveAxialCross(C3DDialog& page, int k) {
  ctslices::SlicePipelines& slices = page.Slices();
  double cross[3];
  CrossOfMove(k, cross);
  double display[3];
  ctslices::WorldToDisplay(slices.Frame(ctslices::kAxial), cross, display);
  page.GetCrossRepresentation(ctslices::kAxial)->SetWorldPosition(display);
  vtkZeCrossWidget* widget = page.GetCrossWidget(ctslices::kAxial);
  widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  page.GetViewWindow(IDC_VIEW_AXIAL)->Render();
  const double* moved = slices.State().cross;
  const auto shownAt = [&](int v) {
    const double* axes = slices.ShownAxes(v);
    return axes[3] == moved[0] && axes[7] == moved[1];
  };
  benchpage::PumpUntil([&] { return shownAt(ctslices::kSagittal) && shownAt(ctslices::kCoronal); });
}

}  // namespace benchcross
