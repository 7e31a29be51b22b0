#pragma once
// Clipping of the 3D view's volume by the volume-of-interest box: on every drag step of the box,
// six planes on the faces of its axis-aligned bounds go to the clipped volume mappers (one
// shared collection), unless the box has left the volume.
#include <functional>
#include <vector>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

class vtkBoxWidget;
class vtkGPUVolumeRayCastMapper;
class vtkPlaneCollection;
class vtkVolume;
class vtkVolumeMapper;
class vtkZeSmartVolumeMapper;

/// The main window's 3D-view volumes and the mappers that take part in clipping and cropping.
struct View3DObjects {
  vtkSmartPointer<vtkZeSmartVolumeMapper> SmartVolumeMapper;
  vtkSmartPointer<vtkVolume> MainVolume;                 ///< the prop of VR and MIP
  vtkSmartPointer<vtkVolumeMapper> TextureVolumeMapper;  ///< VTK 9 has none: stays empty
  vtkSmartPointer<vtkGPUVolumeRayCastMapper> GPUVolumeMapper;
  vtkSmartPointer<vtkVolume> Type2Volume;  ///< the CAD prop; never given data

  /// The clipped mappers that exist, in the order smart, GPU, texture.
  std::vector<vtkVolumeMapper*> ClippedMappers() const;
};

namespace volume3d {

/// The volume the box is placed on and tested against for a render type: Type2Volume for CAD
/// only when it holds data, MainVolume otherwise. Null when neither has a mapper.
vtkVolume* VoiReferenceVolume(const View3DObjects& objects, int renderType);
/// True when the two bounds (xmin, xmax, ymin, ymax, zmin, zmax) overlap on every axis.
bool BoundsOverlap(const double a[6], const double b[6]);
/// Six planes keeping the inside of the bounds: -x, +x, -y, +y, -z, +z faces.
vtkSmartPointer<vtkPlaneCollection> BoxClippingPlanes(const double bounds[6]);
/// Removes the clipping planes and switches cropping off on every clipped mapper.
void RemoveVolumeCropping(const View3DObjects& objects);
/// Reset of the volume of interest: no clipping, the box placed on the reference volume.
void ResetVolumeOfInterest(const View3DObjects& objects, vtkBoxWidget* box, int renderType);

}  // namespace volume3d

class vtkZeVOICallback : public vtkCommand {
 public:
  static vtkZeVOICallback* New();
  vtkTypeMacro(vtkZeVOICallback, vtkCommand);

  /// The box is the caller; event and call data are not used.
  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  /// The main window's objects; the creator sets them and keeps them alive.
  const View3DObjects* Objects = nullptr;
  /// The current 3D render type of the main window (0 VR, 1 MIP, 2 CAD); 0 when unset.
  std::function<int()> RenderType;

 protected:
  vtkZeVOICallback() = default;
  ~vtkZeVOICallback() override = default;
};
