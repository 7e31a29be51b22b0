#pragma once
// VTK's fixed-point software ray caster whose one-time work for a volume (colour tables,
// gradients, space-leaping table) can be done ahead of the first frame, on another thread and
// without a renderer. The first render then finds it current and skips it.
#include <vtkFixedPointVolumeRayCastMapper.h>

class vtkZeFixedPointRayCastMapper : public vtkFixedPointVolumeRayCastMapper {
 public:
  static vtkZeFixedPointRayCastMapper* New();
  vtkTypeMacro(vtkZeFixedPointRayCastMapper, vtkFixedPointVolumeRayCastMapper);

  /// Computes the tables of the current input for the volume's property. Not while the mapper
  /// renders: call it before the volume is shown. Nothing without input or point scalars.
  void PrecomputeVolumeTables(vtkVolume* volume);

 protected:
  vtkZeFixedPointRayCastMapper() = default;
  ~vtkZeFixedPointRayCastMapper() override = default;

 public:
  vtkZeFixedPointRayCastMapper(const vtkZeFixedPointRayCastMapper&) = delete;
  void operator=(const vtkZeFixedPointRayCastMapper&) = delete;
};
