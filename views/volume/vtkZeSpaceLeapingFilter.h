#pragma once
// The fixed-point ray caster's space-leaping table (per block of 4 x 4 x 4 cells: the smallest
// and largest table index of its 5 x 5 x 5 samples, the largest gradient magnitude, and the
// opacity flag). VTK's filter visits every sample once per block it belongs to with a branch per
// block; for one-component 8- and 16-bit volumes this one takes each block's extremes of the raw
// values row by row, then maps the two extremes to table indices (the mapping only rises), the
// same values. Everything else is VTK's own code.
#include <vtkVolumeRayCastSpaceLeapingImageFilter.h>

class vtkZeSpaceLeapingFilter : public vtkVolumeRayCastSpaceLeapingImageFilter {
 public:
  static vtkZeSpaceLeapingFilter* New();
  vtkTypeMacro(vtkZeSpaceLeapingFilter, vtkVolumeRayCastSpaceLeapingImageFilter);

 protected:
  vtkZeSpaceLeapingFilter() = default;
  ~vtkZeSpaceLeapingFilter() override = default;

  void ThreadedRequestData(vtkInformation* request, vtkInformationVector** inputVector,
                           vtkInformationVector* outputVector, vtkImageData*** inData,
                           vtkImageData** outData, int outExt[6], int id) override;

 public:
  vtkZeSpaceLeapingFilter(const vtkZeSpaceLeapingFilter&) = delete;
  void operator=(const vtkZeSpaceLeapingFilter&) = delete;
};
