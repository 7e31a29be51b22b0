#include "views/volume/vtkZeFixedPointRayCastMapper.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include <vtkAlgorithm.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphericalDirectionEncoder.h>
#include <vtkTimerLog.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "views/volume/EncodedGradients.h"
#include "views/volume/vtkZeSpaceLeapingFilter.h"

namespace {

std::mutex directionTableMutex;
std::future<void> directionTableFilled;  ///< the thread's work; invalid when none runs

void WaitForDirectionTable() {
  const std::lock_guard lock(directionTableMutex);
  if (directionTableFilled.valid()) directionTableFilled.get();
}

}  // namespace

void vtkZeFixedPointRayCastMapper::PrepareDirectionTable() {
  const std::lock_guard lock(directionTableMutex);
  if (directionTableFilled.valid()) return;
  // The encoder's constructor fills the table once per process.
  try {
    directionTableFilled =
        std::async(std::launch::async, [] { vtkNew<vtkSphericalDirectionEncoder> encoder; });
  } catch (const std::system_error&) {
    // No room for a thread: the first mapper fills the table itself.
  }
}

vtkZeFixedPointRayCastMapper* vtkZeFixedPointRayCastMapper::New() {
  // The base makes a direction encoder, which would fill the table beside the thread.
  WaitForDirectionTable();
  VTK_STANDARD_NEW_BODY(vtkZeFixedPointRayCastMapper);
}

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
  this->EnsureNormalsOfShadedBlocks();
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
  const int blend = this->GetBlendMode();
  const bool blendSupported = blend == COMPOSITE_BLEND || blend == MAXIMUM_INTENSITY_BLEND ||
                              blend == MINIMUM_INTENSITY_BLEND || blend == ADDITIVE_BLEND;
  if (!this->NormalsOnDemand || !vol || !blendSupported ||
      !vtkImageData::SafeDownCast(this->GetInput())) {
    this->Superclass::Render(ren, vol);
    return;
  }
  // VTK's frame, with the normals of newly shaded blocks made once the per-volume set-up has
  // brought the space-leaping flags current.
  this->Timer->StartTimer();
  double origin[3] = {0, 0, 0};
  double spacing[3] = {0, 0, 0};
  int extent[6] = {0, 0, 0, 0, 0, 0};
  this->PerImageInitialization(ren, vol, 0, origin, spacing, extent);
  this->PerVolumeInitialization(ren, vol);
  this->EnsureNormalsOfShadedBlocks();
  vtkRenderWindow* window = ren->GetRenderWindow();
  const auto aborted = [&] {
    if (!window || !window->CheckAbortStatus()) return false;
    this->AbortRender();
    return true;
  };
  if (aborted()) return;
  this->PerSubVolumeInitialization(ren, vol, 0);
  if (aborted()) return;
  this->RenderSubVolume();
  if (aborted()) return;
  this->DisplayRenderedImage(ren, vol);
  this->Timer->StopTimer();
  this->TimeToDraw = this->Timer->GetElapsedTime();
  // As VTK stores it: scaled to full image resolution, a longer sample step counted at 0.66.
  this->StoreRenderTime(
      ren, vol,
      static_cast<float>(this->TimeToDraw * this->ImageSampleDistance * this->ImageSampleDistance *
                         (1.0 + 0.66 * (this->SampleDistance - this->OldSampleDistance) /
                                    this->OldSampleDistance)));
  this->SampleDistance = this->OldSampleDistance;
}

volume3d::GradientSource vtkZeFixedPointRayCastMapper::CurrentGradientSource() {
  vtkDataArray* scalars = this->CurrentScalars;
  auto* input = vtkImageData::SafeDownCast(this->GetInput());
  volume3d::GradientSource source;
  source.scalars = scalars->GetVoidPointer(0);
  source.scalarType = scalars->GetDataType();
  input->GetDimensions(source.dims.data());
  input->GetSpacing(source.spacing.data());
  scalars->GetRange(source.range.data(), 0);
  return source;
}

void vtkZeFixedPointRayCastMapper::EnsureNormalsOfShadedBlocks() {
  if (!this->NormalsOnDemand || !this->ShadingRequired) return;
  const volume3d::GradientSource source = this->CurrentGradientSource();
  const int nx = source.dims[0], ny = source.dims[1], nz = source.dims[2];
  // Samples go in columns of 4 along x (column c: 4c to 4c + 3), tracked per row (y, z).
  const int columns = (nx + 3) / 4;
  const std::size_t words = (static_cast<std::size_t>(columns) + 63) / 64;
  if (this->NormalColumnsDone.size() != static_cast<std::size_t>(ny) * nz * words) return;
  // Unchanged flags ask for nothing new (most frames).
  const vtkMTimeType flagTime = this->SpaceLeapFilter->GetLastMinMaxFlagTime();
  if (this->MinMaxVolume && flagTime == this->NormalsFlagTime) return;
  this->NormalsFlagTime = this->MinMaxVolume ? flagTime : 0;

  // A block b of the space-leaping table holds the samples 4b to 4b + 4 along each axis, so
  // column c is read when block c or c - 1 along x is shaded. Without a table every sample is.
  const int* blocks = this->MinMaxVolumeSize;
  const bool haveFlags = this->MinMaxVolume && blocks[3] == 1;
  const int bx = haveFlags ? blocks[0] : 1, by = haveFlags ? blocks[1] : 1;
  const int bz = haveFlags ? blocks[2] : 1;
  // Per run of blocks (by, bz): the columns its shaded blocks read, one bit each.
  std::vector<std::uint64_t> read(static_cast<std::size_t>(by) * bz * words, 0);
  for (std::size_t run = 0; run < static_cast<std::size_t>(by) * bz; ++run) {
    std::uint64_t* bits = read.data() + run * words;
    for (int c = 0; c < columns; ++c) {
      const auto shaded = [&](int b) {
        if (!haveFlags) return true;
        return b >= 0 && b < bx && (this->MinMaxVolume[3 * (run * bx + b) + 2] & 0x00ff) != 0;
      };
      if (shaded(c) || shaded(c - 1)) bits[c / 64] |= std::uint64_t{1} << (c % 64);
    }
  }
  const auto blocksOf = [](int sample, int count) {
    return std::pair<int, int>{sample > 0 ? std::min((sample - 1) / 4, count - 1) : 0,
                               std::min(sample / 4, count - 1)};
  };
  std::vector<volume3d::SampleRow> runs;
  std::vector<std::uint64_t> wanted(words);
  for (int z = 0; z < nz; ++z) {
    const auto [zFirst, zLast] = blocksOf(z, bz);
    for (int y = 0; y < ny; ++y) {
      const auto [yFirst, yLast] = blocksOf(y, by);
      std::uint64_t* done =
          this->NormalColumnsDone.data() + (static_cast<std::size_t>(z) * ny + y) * words;
      bool any = false;
      for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t bits = 0;
        for (int b = zFirst; b <= zLast; ++b)
          for (int a = yFirst; a <= yLast; ++a)
            bits |= read[(static_cast<std::size_t>(b) * by + a) * words + w];
        wanted[w] = bits & ~done[w];
        done[w] |= bits;
        any = any || wanted[w] != 0;
      }
      if (!any) continue;
      // Runs of wanted columns become runs of samples.
      for (int c = 0; c < columns;) {
        if (!(wanted[c / 64] >> (c % 64) & 1)) {
          ++c;
          continue;
        }
        int last = c;
        while (last + 1 < columns && (wanted[(last + 1) / 64] >> ((last + 1) % 64) & 1)) ++last;
        runs.push_back({y, z, 4 * c, std::min(4 * last + 3, nx - 1)});
        c = last + 1;
      }
    }
  }
  if (!runs.empty())
    volume3d::ComputeEncodedNormalRows(source, runs, this->GradientNormal, this->DirectionEncoder);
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
    this->NormalsOnDemand = false;
    return;
  }
  this->InvokeEvent(vtkCommand::VolumeMapperComputeGradientsStartEvent, nullptr);
  const volume3d::GradientSource source = this->CurrentGradientSource();
  this->AllocateGradientTables(source.dims[2],
                               static_cast<vtkIdType>(source.dims[0]) * source.dims[1]);
  // Only gradient opacity reads the magnitudes, and it needs them everywhere (they make the
  // space-leaping flags). Shading alone reads the normals of the blocks it shades: those are
  // made once the flags are known, the rest of the table stays untouched memory.
  this->MagnitudesComputed = this->GradientOpacityRequired != 0;
  this->NormalsOnDemand = !this->MagnitudesComputed;
  this->NormalsFlagTime = 0;
  const std::size_t words = (static_cast<std::size_t>(source.dims[0] + 3) / 4 + 63) / 64;
  this->NormalColumnsDone.assign(
      this->NormalsOnDemand ? static_cast<std::size_t>(source.dims[1]) * source.dims[2] * words : 0,
      0);
  if (!this->NormalsOnDemand)
    volume3d::ComputeEncodedGradients(source, this->GradientNormal, this->GradientMagnitude,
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
