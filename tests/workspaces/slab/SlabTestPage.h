/*
 * Gives the slab tests a synthetic page to run the model against: a volume whose voxel values
 * follow from their indices, and a SlabPage whose answers come straight from public members. A
 * test assigns the volume, cross and axes, and the model under test reads them back through the
 * overridden getters. The vtkNew arrays own the VTK objects, while the parallel raw pointer arrays
 * are what the getters hand out. The volume stays null until a test sets one.
 */
#pragma once
// A stand-in CT page for the slab model: a ramp volume, fixed axes and cross markers.
#include "workspaces/slab/SlabPage.h"

#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <array>

/// Volume value at (x, y, z): x + 10 y + 100 z, kept in 16 bits.
inline vtkSmartPointer<vtkImageData> MakeRampVolume(int nx, int ny, int nz, const double spacing[3],
                                                    const double origin[3]) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(nx, ny, nz);
  volume->SetSpacing(spacing[0], spacing[1], spacing[2]);
  volume->SetOrigin(origin[0], origin[1], origin[2]);
  volume->AllocateScalars(VTK_SHORT, 1);
  // One running pointer is enough because VTK stores points with x fastest, then y, then z. A 64 x
  // 48 x 40 volume peaks at 63 + 470 + 3900 = 4433.
  short* p = static_cast<short*>(volume->GetScalarPointer());
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) *p++ = static_cast<short>(x + 10 * y + 100 * z);
  return volume;
}

/// Sets the direction cosines (columns) of a reslice axes matrix.
inline void SetAxes(vtkMatrix4x4* m, const double x[3], const double y[3], const double z[3]) {
  // Clears the translation column and the bottom row, so nothing but the new cosines remains from
  // an earlier use.
  m->Identity();
  for (int i = 0; i < 3; ++i) {
    m->SetElement(i, 0, x[i]);
    m->SetElement(i, 1, y[i]);
    m->SetElement(i, 2, z[i]);
  }
}

class FakeSlabPage : public SlabPage {
 public:
  FakeSlabPage() {
    const double ax[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double sg[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    // The third row is the cross product of the first two, here (1,0,0) x (0,0,1) = (0,-1,0),
    // which keeps the frame right-handed.
    const double co[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    SetAxes(axesStore[0], ax[0], ax[1], ax[2]);
    SetAxes(axesStore[1], sg[0], sg[1], sg[2]);
    SetAxes(axesStore[2], co[0], co[1], co[2]);
    for (int v = 0; v < 3; ++v) {
      axes[v] = axesStore[v];
      handles[v] = handleStore[v];
      actors[v] = actorStore[v];
      sliceColours[v] = sliceColourStore[v];
      // The actors start on the page's own slice colours, the connection the model has to swap out
      // and later restore.
      actors[v]->GetMapper()->SetInputConnection(sliceColours[v]->GetOutputPort());
    }
  }
  vtkImageData* Volume() override { return volume; }
  void GetCrossPoint(double point[3]) override {
    for (int i = 0; i < 3; ++i) point[i] = cross[i];
  }
  vtkMatrix4x4* ResliceAxes(int view) override { return axes[view]; }
  vtkMatrix4x4* CrossHandleMatrix(int view) override { return handles[view]; }
  vtkImageActor* ImageActor(int view) override { return actors[view]; }
  vtkAlgorithmOutput* SliceColorOutput(int view) override {
    return sliceColours[view]->GetOutputPort();
  }
  double FirstPixelSpacing() override { return pixelSpacing; }

  vtkSmartPointer<vtkImageData> volume;
  double cross[3] = {0, 0, 0};
  double pixelSpacing = 0.25;
  std::array<vtkNew<vtkMatrix4x4>, 3> axesStore;
  std::array<vtkNew<vtkMatrix4x4>, 3> handleStore;
  std::array<vtkNew<vtkImageActor>, 3> actorStore;
  std::array<vtkNew<vtkImageMapToColors>, 3> sliceColourStore;
  std::array<vtkMatrix4x4*, 3> axes{};
  std::array<vtkMatrix4x4*, 3> handles{};
  std::array<vtkImageActor*, 3> actors{};
  std::array<vtkImageMapToColors*, 3> sliceColours{};
};
