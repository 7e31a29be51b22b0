#include "views/volume/vtkZeFixedPointRayCastMapper.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include <vtkAlgorithm.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "views/volume/EncodedGradients.h"
#include "views/volume/vtkZeSpaceLeapingFilter.h"

vtkStandardNewMacro(vtkZeFixedPointRayCastMapper);

namespace {

// Asks for 2 MB pages on a fresh table before it is first written: the tables of a CBCT volume
// are some 300 MB, and faulting them in 4 kB pages costs more than filling them.
void AdviseHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Frees a gradient table as VTK frees it: one block when contiguous, else slice by slice.
template <typename Value>
void FreeTable(Value**& slices, Value*& contiguous, int sliceCount) {
  if (!slices) return;
  if (contiguous) {
    delete[] contiguous;
    contiguous = nullptr;
  } else {
    for (int i = 0; i < sliceCount; ++i) delete[] slices[i];
  }
  delete[] slices;
  slices = nullptr;
}

}  // namespace

vtkZeFixedPointRayCastMapper::vtkZeFixedPointRayCastMapper() {
  // VTK's destructor deletes whichever filter is here.
  this->SpaceLeapFilter->Delete();
  this->SpaceLeapFilter = vtkZeSpaceLeapingFilter::New();
}

bool vtkZeFixedPointRayCastMapper::TakeCurrentScalars() {
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  if (!input) return false;
  int cellFlag = 0;
  vtkDataArray* scalars = vtkAbstractMapper::GetScalars(
      input, this->ScalarMode, this->ArrayAccessMode, this->ArrayId, this->ArrayName, cellFlag);
  if (!scalars || cellFlag) return false;
  this->PreviousScalars = this->CurrentScalars;
  this->CurrentScalars = scalars;
  return true;
}

void vtkZeFixedPointRayCastMapper::PrecomputeVolumeTables(vtkVolume* volume) {
  if (!volume || !this->TakeCurrentScalars()) return;
  // The same bookkeeping as a frame's per-volume set-up, so that the frame sees it current.
  this->LockSampleDistanceForStillFrame();
  this->UpdateColorTable(volume);
  this->UpdateEncodedGradients(volume);
  this->UpdateMinMaxVolume(volume);
}

void vtkZeFixedPointRayCastMapper::LockSampleDistanceForStillFrame() {
  // As a still frame's set-up locks it: the colour tables depend on the distance, and the
  // space-leaping flags on those tables.
  if (!this->LockSampleDistanceToInputSpacing) return;
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  double spacing[3];
  int extent[6];
  input->GetSpacing(spacing);
  input->GetExtent(extent);
  const double distance = this->SpacingAdjustedSampleDistance(spacing, extent);
  const double ratio = this->SampleDistance / distance;
  if (ratio >= 0.999 && ratio <= 1.001) return;
  this->OldSampleDistance = static_cast<float>(distance);
  this->SampleDistance = static_cast<float>(distance);
  this->InteractiveSampleDistance = static_cast<float>(distance * 2);
}

void vtkZeFixedPointRayCastMapper::Render(vtkRenderer* ren, vtkVolume* vol) {
  if (vol && this->GetNumberOfInputConnections(0) > 0 &&
      vtkImageData::SafeDownCast(this->GetInput())) {
    this->GetInputAlgorithm()->UpdateWholeExtent();
    if (this->TakeCurrentScalars()) this->UpdateEncodedGradients(vol);
  }
  this->Superclass::Render(ren, vol);
}

int vtkZeFixedPointRayCastMapper::UpdateEncodedGradients(vtkVolume* vol) {
  this->GradientOpacityRequired = 0;
  this->ShadingRequired = 0;
  vtkVolumeProperty* property = vol->GetProperty();
  bool needed = false;
  if (property->GetShade()) {
    needed = true;
    this->ShadingRequired = 1;
  }
  for (int c = 0; c < this->CurrentScalars->GetNumberOfComponents(); ++c) {
    vtkPiecewiseFunction* f = property->GetGradientOpacity(c);
    if (std::strcmp(f->GetType(), "Constant") != 0 || f->GetValue(0.0) != 1.0) {
      needed = true;
      this->GradientOpacityRequired = 1;
    }
  }
  if (!needed) return 0;
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  if (input == this->SavedGradientsInput && this->CurrentScalars == this->PreviousScalars &&
      input->GetMTime() < this->SavedGradientsMTime.GetMTime() &&
      (this->MagnitudesComputed || !this->GradientOpacityRequired))
    return 0;
  this->ComputeEncodedGradients(vol);
  this->SavedGradientsInput = input;
  this->SavedGradientsMTime.Modified();
  return 1;
}

void vtkZeFixedPointRayCastMapper::ComputeEncodedGradients(vtkVolume* vol) {
  vtkDataArray* scalars = this->CurrentScalars;
  if (scalars->GetNumberOfComponents() != 1 ||
      !volume3d::CanEncodeGradients(scalars->GetDataType())) {
    this->ComputeGradients(vol);  // allocates tables of its own
    this->GradientTableSliceSize = 0;
    this->MagnitudesComputed = true;
    return;
  }
  this->InvokeEvent(vtkCommand::VolumeMapperComputeGradientsStartEvent, nullptr);
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  volume3d::GradientSource source;
  source.scalars = scalars->GetVoidPointer(0);
  source.scalarType = scalars->GetDataType();
  input->GetDimensions(source.dims.data());
  input->GetSpacing(source.spacing.data());
  scalars->GetRange(source.range.data(), 0);
  this->AllocateGradientTables(source.dims[2],
                               static_cast<vtkIdType>(source.dims[0]) * source.dims[1]);
  // Only gradient opacity reads the magnitudes: without it their table is not even touched.
  this->MagnitudesComputed = this->GradientOpacityRequired != 0;
  volume3d::ComputeEncodedGradients(source, this->GradientNormal,
                                    this->MagnitudesComputed ? this->GradientMagnitude : nullptr,
                                    this->DirectionEncoder);
  this->InvokeEvent(vtkCommand::VolumeMapperComputeGradientsEndEvent, nullptr);
}

void vtkZeFixedPointRayCastMapper::AllocateGradientTables(vtkIdType slices, vtkIdType sliceSize) {
  // A volume of the same size refills the tables it has.
  if (this->GradientNormal && this->GradientMagnitude && slices == this->NumberOfGradientSlices &&
      sliceSize == this->GradientTableSliceSize)
    return;
  this->GradientTableSliceSize = sliceSize;
  FreeTable(this->GradientNormal, this->ContiguousGradientNormal, this->NumberOfGradientSlices);
  FreeTable(this->GradientMagnitude, this->ContiguousGradientMagnitude,
            this->NumberOfGradientSlices);
  this->NumberOfGradientSlices = static_cast<int>(slices);
  this->GradientNormal = new unsigned short*[slices];
  this->GradientMagnitude = new unsigned char*[slices];
  this->ContiguousGradientNormal = new (std::nothrow) unsigned short[slices * sliceSize];
  this->ContiguousGradientMagnitude = new (std::nothrow) unsigned char[slices * sliceSize];
  if (this->ContiguousGradientNormal)
    AdviseHugePages(this->ContiguousGradientNormal, slices * sliceSize * sizeof(unsigned short));
  if (this->ContiguousGradientMagnitude)
    AdviseHugePages(this->ContiguousGradientMagnitude, slices * sliceSize);
  for (vtkIdType i = 0; i < slices; ++i) {
    this->GradientNormal[i] = this->ContiguousGradientNormal
                                  ? this->ContiguousGradientNormal + i * sliceSize
                                  : new unsigned short[sliceSize];
    this->GradientMagnitude[i] = this->ContiguousGradientMagnitude
                                     ? this->ContiguousGradientMagnitude + i * sliceSize
                                     : new unsigned char[sliceSize];
  }
}
