/*
 * Turns a volume and a plane into a coloured image for each of three views: reslice, then colour
 * map through a window/level table, then actor. Build comes first; until then the plane calls do
 * nothing and Axes gives identity. ShowPlane supplies the volume and sets up the table, and
 * MovePlane then shifts the plane without touching either.
 */
#include "workspaces/ct/ObliquePipelines.h"

#include <vtkImageData.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>

#include "platform/core/VolumeLock.h"
#include "workspaces/ct/SliceGeometry.h"

namespace ctslices {

void ObliquePipelines::Build() {
  if (Built()) return;
  for (View& view : views_) {
    view.reslice = NewViewReslice();
    view.table = vtkSmartPointer<vtkWindowLevelLookupTable>::New();
    view.table->SetNumberOfColors(256);
    view.table->SetRampToLinear();
    view.colorMap = vtkSmartPointer<vtkImageMapToColors>::New();
    view.colorMap->SetLookupTable(view.table);
    view.colorMap->SetInputConnection(view.reslice->GetOutputPort());
    view.actor = vtkSmartPointer<vtkImageActor>::New();
    view.actor->InterpolateOn();
    view.actor->ForceOpaqueOn();  // RGBA with alpha 1: the opaque pass, not the translucent one
    // Just off the scene's z = 0, so geometry drawn in that plane is not at the same depth as the
    // image.
    view.actor->SetPosition(0, 0, -0.01);
  }
}

void ObliquePipelines::ShowPlane(int view, vtkImageData* volume, const double cosines[9],
                                 const double origin[3], double window, double level) {
  if (!Built() || view < 0 || view > 2 || !volume) return;
  View& v = views_[view];
  plat::VolumeLockGuard lock;
  v.reslice->SetInputData(volume);
  v.reslice->SetResliceAxesDirectionCosines(cosines);
  v.reslice->SetResliceAxesOrigin(origin[0], origin[1], origin[2]);
  v.reslice->Update();
  // The range comes from the output, so the reslice must have been updated first.
  v.table->SetTableRange(v.reslice->GetOutput()->GetScalarRange());
  v.table->SetWindow(TableWindow(window));
  v.table->SetLevel(level);
  v.table->Build();
  v.colorMap->Update();
  v.actor->GetMapper()->SetInputConnection(v.colorMap->GetOutputPort());
}

void ObliquePipelines::MovePlane(int view, const double* cosines, const double origin[3]) {
  // The reslice has no input until ShowPlane has run, so an earlier move is ignored.
  if (!Built() || view < 0 || view > 2 || !views_[view].reslice->GetInput()) return;
  View& v = views_[view];
  plat::VolumeLockGuard lock;
  // Null cosines keep the present orientation and change only the origin.
  if (cosines) v.reslice->SetResliceAxesDirectionCosines(cosines);
  v.reslice->SetResliceAxesOrigin(origin[0], origin[1], origin[2]);
  v.reslice->Update();
  v.colorMap->Update();
}

void ObliquePipelines::Axes(int view, double axes[16]) const {
  vtkMatrix4x4::Identity(axes);
  if (!Built() || view < 0 || view > 2) return;
  if (vtkMatrix4x4* m = views_[view].reslice->GetResliceAxes()) vtkMatrix4x4::DeepCopy(axes, m);
}

}  // namespace ctslices
