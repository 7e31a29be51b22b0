#include "views/volume/vtkZeFixedPointRayCastMapper.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkZeFixedPointRayCastMapper);

void vtkZeFixedPointRayCastMapper::PrecomputeVolumeTables(vtkVolume* volume) {
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  if (!input || !volume) return;
  int cellFlag = 0;
  vtkDataArray* scalars = vtkAbstractMapper::GetScalars(
      input, this->ScalarMode, this->ArrayAccessMode, this->ArrayId, this->ArrayName, cellFlag);
  if (!scalars || cellFlag) return;
  // The same bookkeeping as a frame's per-volume set-up, so that the frame sees it current.
  this->PreviousScalars = this->CurrentScalars;
  this->CurrentScalars = scalars;
  this->UpdateColorTable(volume);
  this->UpdateGradients(volume);
  this->UpdateMinMaxVolume(volume);
}
