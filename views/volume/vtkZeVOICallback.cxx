/*
 * Turns the position of the box widget into clipping planes on the volume mappers, and takes them
 * away again. Execute measures the box, ignores it when it misses the reference volume, and
 * otherwise replaces the planes on each clipped mapper before redrawing. ResetVolumeOfInterest
 * clears the clipping and fits the box back to the volume. Both get that volume from
 * VoiReferenceVolume, so placement and overlap test agree.
 */
#include "views/volume/vtkZeVOICallback.h"

#include <vtkAbstractVolumeMapper.h>
#include <vtkBoxWidget.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkVolume.h>
#include <vtkVolumeMapper.h>

#include "views/volume/vtkZeSmartVolumeMapper.h"

vtkStandardNewMacro(vtkZeVOICallback);

// Null members are left out, so callers can use each entry unchecked. The pointers are raw and
// stay valid only while the mappers are kept alive elsewhere.
std::vector<vtkVolumeMapper*> View3DObjects::ClippedMappers() const {
  std::vector<vtkVolumeMapper*> mappers;
  for (vtkVolumeMapper* mapper :
       {static_cast<vtkVolumeMapper*>(SmartVolumeMapper.Get()),
        static_cast<vtkVolumeMapper*>(GPUVolumeMapper.Get()), TextureVolumeMapper.Get()})
    if (mapper) mappers.push_back(mapper);
  return mappers;
}

namespace volume3d {

vtkVolume* VoiReferenceVolume(const View3DObjects& objects, int renderType) {
  const auto holdsData = [](vtkVolume* volume) {
    auto* mapper = volume ? vtkAbstractVolumeMapper::SafeDownCast(volume->GetMapper()) : nullptr;
    return mapper && mapper->GetDataSetInput();
  };
  if (renderType == 2 && holdsData(objects.Type2Volume)) return objects.Type2Volume;
  // The main volume needs only a mapper here, not input data as Type2Volume does.
  if (objects.MainVolume && objects.MainVolume->GetMapper()) return objects.MainVolume;
  return nullptr;
}

// The comparisons are strict, so touching counts as overlap: ranges 0 to 10 and 10 to 20 pass.
bool BoundsOverlap(const double a[6], const double b[6]) {
  for (int axis = 0; axis < 3; ++axis)
    if (b[2 * axis] > a[2 * axis + 1] || a[2 * axis] > b[2 * axis + 1]) return false;
  return true;
}

vtkSmartPointer<vtkPlaneCollection> BoxClippingPlanes(const double bounds[6]) {
  auto planes = vtkSmartPointer<vtkPlaneCollection>::New();
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      double origin[3] = {0, 0, 0};
      double normal[3] = {0, 0, 0};
      origin[axis] = bounds[2 * axis + side];
      // A clipping plane keeps the side its normal points to. For x from 10 to 50, the plane at 10
      // faces +x and the one at 50 faces -x.
      normal[axis] = side == 0 ? 1 : -1;
      vtkNew<vtkPlane> plane;
      plane->SetOrigin(origin);
      plane->SetNormal(normal);
      planes->AddItem(plane);
    }
  }
  return planes;
}

void RemoveVolumeCropping(const View3DObjects& objects) {
  for (vtkVolumeMapper* mapper : objects.ClippedMappers()) {
    mapper->RemoveAllClippingPlanes();
    mapper->CroppingOff();
  }
}

void ResetVolumeOfInterest(const View3DObjects& objects, vtkBoxWidget* box, int renderType) {
  RemoveVolumeCropping(objects);
  vtkVolume* reference = VoiReferenceVolume(objects, renderType);
  if (box && reference) box->PlaceWidget(reference->GetBounds());
}

}  // namespace volume3d

void vtkZeVOICallback::Execute(vtkObject* caller, unsigned long, void*) {
  auto* box = vtkBoxWidget::SafeDownCast(caller);
  if (!box || !this->Objects) return;
  vtkNew<vtkPolyData> polyData;
  box->GetPolyData(polyData);
  if (!polyData->GetPoints()) return;
  double boxBounds[6];
  // A rotated box clips to its enclosing bounds: a 10 x 10 face turned by 45 degrees about z clips
  // about 14.1 wide.
  polyData->GetPoints()->GetBounds(boxBounds);

  // Calling an empty std::function throws, hence the test before the call.
  vtkVolume* reference =
      volume3d::VoiReferenceVolume(*this->Objects, this->RenderType ? this->RenderType() : 0);
  if (!reference) return;
  const double* volumeBounds = reference->GetBounds();
  // A box that has left the volume keeps the previous clipping.
  if (!volumeBounds || !volume3d::BoundsOverlap(boxBounds, volumeBounds)) return;

  vtkSmartPointer<vtkPlaneCollection> planes = volume3d::BoxClippingPlanes(boxBounds);
  for (vtkVolumeMapper* mapper : this->Objects->ClippedMappers()) {
    mapper->RemoveAllClippingPlanes();
    mapper->CroppingOff();
    mapper->SetClippingPlanes(planes);
  }
  if (vtkRenderWindowInteractor* interactor = box->GetInteractor()) interactor->Render();
}
