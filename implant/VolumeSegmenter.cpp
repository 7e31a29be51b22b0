/*
 * Extracts the region connected to a seed point from a grey volume. The volume is shrunk and
 * median filtered, and a level set grown slice by slice yields a mask of where the region may lie.
 * A threshold between the bounds, closed and cut by that mask, then goes through seed
 * connectivity, and the connected voxels get the fill value. Slices can be grown on several
 * threads, while the clearing of the column ends runs after they have all finished.
 */
#include "implant/VolumeSegmenter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageMask.h>
#include <vtkImageMedian3D.h>
#include <vtkImageOpenClose3D.h>
#include <vtkImageSeedConnectivity.h>
#include <vtkImageShrink3D.h>
#include <vtkImageThreshold.h>
#include <vtkNew.h>

#include "data/VolumeScalarType.h"
#include "platform/core/Threads.h"

namespace {

struct SliceGeometry {
  int nx, ny, nz, cx, cy, radius;
  double min, max;
};

/// One slice of the level set; work is an nx * ny buffer of the caller's.
template <typename T>
void LevelSetSlice(float* phi, const T* grey, const SliceGeometry& s, int level,
                   std::vector<float>& work) {
  const int nx = s.nx, ny = s.ny, cx = s.cx, cy = s.cy, r = s.radius;
  int inside = 0;
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      // Starts from a disc of 1 around the slice centre with -1 outside, so the first gradients
      // lie along its rim and point inward.
      const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
      phi[y * nx + x] = in ? 1.0f : -1.0f;
      inside += in;
    }
  // Separate spans scale grey values on each side of the level to at most 1 in size. With minimum
  // -900, level 100 and maximum 300, grey 200 gives 100/200 = 0.5 and grey -400 gives -500/1000 =
  // -0.5.
  const double above = s.max - level, below = level - s.min;
  float* w = work.data();
  const int rounds = std::max(r, 1);
  for (int round = 1; round <= rounds; ++round) {
    std::fill(work.begin(), work.end(), 0.0f);
    // The outermost pixels are skipped because the differences read a neighbour on each side. All
    // speeds go into w before phi changes, so every gradient in a round sees the same state.
    for (int y = 1; y <= ny - 2; ++y)
      for (int x = 1; x <= nx - 2; ++x) {
        const float* row = phi + y * nx;
        const float gx = static_cast<float>((row[x + 1] - row[x - 1]) * 0.5);
        const float gy = static_cast<float>((row[x + nx] - row[x - nx]) * 0.5);
        // Only pixels whose gradient points towards the centre move, that is where phi rises
        // inward.
        if ((cx - x) * gx + (cy - y) * gy <= 0) continue;
        const float g = std::sqrt(gx * gx + gy * gy);
        if (!(g > 0.001f)) continue;
        const int v = grey[y * nx + x] - level;
        const double span = v > 0 ? above : below;
        // A flat image has no span: nothing moves.
        w[y * nx + x] = span == 0 ? 0.0f : static_cast<float>(v / span * g);
      }
    int settled = 0;
    for (int y = 1; y <= ny - 2; ++y)
      for (int x = 1; x <= nx - 2; ++x) {
        const int i = y * nx + x;
        const float neighbours = w[i - 1] + w[i + 1] + w[i - nx] + w[i + nx];
        // Each pixel moves by its own speed and those of its four neighbours; with equal speeds w
        // the step is 4 * 0.15 w + 0.55 w = 1.15 w.
        phi[i] = static_cast<float>(phi[i] + 0.15 * neighbours + 0.55 * w[i]);
        settled += phi[i] >= 1;
      }
    // Growth ends early once a round leaves the count of pixels at 1 or more unchanged; otherwise
    // it runs for as many rounds as the radius.
    if (settled == inside) break;
    inside = settled;
  }
  // Turns phi into a 0/1 mask: a pixel that never moved from 1 stays in, one pushed above 1.1
  // drops out, as does one below 1.
  for (int i = 0; i < nx * ny; ++i) phi[i] = phi[i] >= 1 && phi[i] <= 1.1f ? 1.0f : 0.0f;
}

/// In every column the first five slices holding 1 from either end are cleared.
void ClearEnds(float* phi, const SliceGeometry& s) {
  const int nx = s.nx, ny = s.ny, nz = s.nz;
  const size_t slice = static_cast<size_t>(nx) * ny;
  std::vector<float> count(slice);
  auto pass = [&](int from, int to, int step) {
    std::fill(count.begin(), count.end(), 0.0f);
    for (int z = from; z != to; z += step)
      for (int y = 1; y <= ny - 2; ++y)
        for (int x = 1; x <= nx - 2; ++x) {
          const size_t i = static_cast<size_t>(y) * nx + x;
          float& value = phi[z * slice + i];
          count[i] += value;
          // The running count includes this slice, so the first five ones fall to 0 and the sixth
          // is the first to stay. Columns on the slice border are not visited.
          if (!(count[i] > 5)) value = 0;
        }
  };
  // The two passes meet without overlapping: for 100 slices they cover 0 to 49 and 99 down to 51,
  // and slice 50 is left as it is.
  pass(0, nz / 2, 1);
  pass(nz - 1, nz / 2, -1);
}

bool Geometry(vtkImageData* phi, vtkImageData* grey, SliceGeometry& s) {
  if (!phi || !grey || !volumetype::IsVolumeScalarType(grey->GetScalarType()) ||
      phi->GetScalarType() != VTK_FLOAT)
    return false;
  int dims[3];
  grey->GetDimensions(dims);
  int phiDims[3];
  phi->GetDimensions(phiDims);
  if (!std::equal(dims, dims + 3, phiDims) || dims[0] < 1 || dims[1] < 1 || dims[2] < 1)
    return false;
  double range[2];
  grey->GetScalarRange(range);
  // The disc is centred in the slice and ends 5 pixels short of the nearer border: a 100 x 80
  // slice gives centre (50, 40) and radius 35. The grey range is that of the whole volume, so all
  // slices scale alike.
  s = {dims[0], dims[1], dims[2], dims[0] / 2, dims[1] / 2, std::min(dims[0], dims[1]) / 2 - 5,
       range[0], range[1]};
  return true;
}

void RunLevelSet(vtkImageData* phiImage, vtkImageData* greyImage, int level, bool parallel) {
  SliceGeometry s;
  if (!Geometry(phiImage, greyImage, s)) return;
  auto* phi = static_cast<float*>(phiImage->GetScalarPointer());
  const size_t slice = static_cast<size_t>(s.nx) * s.ny;
  // Slices are independent: each thread takes the next slice and grows it in its own work
  // buffer. Plain threads that end with the loop: no idle pool spins beside the filters after.
  volumetype::WithVolumeType(greyImage->GetScalarType(), [&]<typename T>(std::type_identity<T>) {
    const auto* grey = static_cast<const T*>(greyImage->GetScalarPointer());
    std::atomic<int> next{0};
    const auto grow = [&] {
      std::vector<float> work(slice);
      // The atomic counter gives each slice to exactly one thread, so no two threads write the
      // same part of phi.
      for (int z = next++; z < s.nz; z = next++)
        LevelSetSlice(phi + z * slice, grey + z * slice, s, level, work);
    };
    const int threads = parallel ? std::clamp(plat::UsableCpuCount(), 1, s.nz) : 1;
    std::vector<std::thread> helpers;
    // The calling thread takes a share too, so one helper fewer than threads is started. The
    // helpers use this scope's variables by reference and must be joined before it ends.
    for (int t = 1; t < threads; ++t) helpers.push_back(plat::StartThread(grow));
    grow();
    for (std::thread& helper : helpers) helper.join();
  });
  ClearEnds(phi, s);
}

}  // namespace

VolumeSegmenter::VolumeSegmenter(vtkImageData* volume)
    : SourceVolume(volume),
      FilteredVolume(volume),
      Shrink(vtkSmartPointer<vtkImageShrink3D>::New()),
      Median(vtkSmartPointer<vtkImageMedian3D>::New()) {}

VolumeSegmenter::~VolumeSegmenter() = default;

void VolumeSegmenter::PrepareExtraction() {
  SeedCount = 0;
  SeedIndex = 0;
}

void VolumeSegmenter::SliceLevelSet(vtkImageData* phi, vtkImageData* grey, int level) {
  RunLevelSet(phi, grey, level, true);
}

void VolumeSegmenter::SliceLevelSetSerial(vtkImageData* phi, vtkImageData* grey, int level) {
  RunLevelSet(phi, grey, level, false);
}

void VolumeSegmenter::Prefilter() {
  if (!SourceVolume) return;
  if (SourceVolume->GetActualMemorySize() != 0) {
    Shrink->SetInputData(SourceVolume);
    Shrink->SetShrinkFactors(3, 3, 3);
    Shrink->AveragingOn();
    Median->SetInputConnection(Shrink->GetOutputPort());
  } else {
    // A source that reports no memory in use skips the shrinking and goes straight to the median.
    Median->SetInputData(SourceVolume);
  }
  Median->SetKernelSize(2, 2, 2);
  Median->Update();
  FilteredVolume = Median->GetOutput();
}

vtkImageData* VolumeSegmenter::ExtractFromSeed(const double seed[3], short low, short high,
                                               short fill) {
  return ExtractFromSeed(seed, 1, low, high, fill);
}

// An unsigned volume's values may lie above the signed 16-bit range: the bounds stay int.
vtkImageData* VolumeSegmenter::ExtractFromSeed(const double seed[3], int, int low, int high,
                                               int fill) {
  // The seed lookup below reads Seeds[0], so SeedIndex must be 0 here, as PrepareExtraction leaves
  // it.
  std::copy(seed, seed + 3, Seeds[SeedIndex]);
  Prefilter();
  if (!FilteredVolume || !volumetype::IsVolumeScalarType(FilteredVolume->GetScalarType()))
    return Result;
  int ijk[3];
  double pcoords[3];
  // Finds the seed's voxel in the filtered grid, whose spacing differs from the source after
  // shrinking. A seed outside it ends the call with Result as it was before.
  if (!FilteredVolume->ComputeStructuredCoordinates(Seeds[0], ijk, pcoords)) return Result;

  vtkNew<vtkImageData> levelSet;
  // Gives the level set the dimensions of the filtered volume; RunLevelSet does nothing if they
  // differ or if the scalars are not float.
  levelSet->CopyStructure(FilteredVolume);
  levelSet->AllocateScalars(VTK_FLOAT, 1);
  // The level is the middle of the bounds: -1000 and -400 give -700.
  RunLevelSet(levelSet, FilteredVolume, (low + high) / 2, !SerialLevelSet);

  vtkNew<vtkImageCast> region;
  region->SetInputData(levelSet);
  // vtkImageMask takes its mask as unsigned char, and the level set's 0 and 1 survive the cast.
  region->SetOutputScalarTypeToUnsignedChar();
  vtkNew<vtkImageThreshold> air;
  air->SetInputData(FilteredVolume);
  air->ThresholdBetween(low, high);
  air->ReplaceInOn();
  air->SetInValue(255);
  air->ReplaceOutOn();
  air->SetOutValue(0);
  vtkNew<vtkImageOpenClose3D> closed;
  closed->SetInputConnection(air->GetOutputPort());
  closed->SetKernelSize(4, 4, 4);
  // With these values 255 first grows into 0 and then shrinks back, which fills small gaps in the
  // thresholded region.
  closed->SetOpenValue(0);
  closed->SetCloseValue(255);
  vtkNew<vtkImageMask> masked;
  masked->SetInputConnection(0, closed->GetOutputPort());
  masked->SetInputConnection(1, region->GetOutputPort());
  masked->SetMaskedOutputValue(0);
  vtkNew<vtkImageCast> bytes;
  bytes->SetInputConnection(masked->GetOutputPort());
  // Seed connectivity works on unsigned char input, while the threshold kept the volume's own
  // type.
  bytes->SetOutputScalarTypeToUnsignedChar();
  vtkNew<vtkImageSeedConnectivity> connected;
  connected->SetInputConnection(bytes->GetOutputPort());
  connected->AddSeed(ijk[0], ijk[1], ijk[2]);
  connected->SetInputConnectValue(255);
  connected->SetOutputConnectedValue(255);
  connected->SetOutputUnconnectedValue(0);
  connected->SetDimensionality(3);
  vtkNew<vtkImageCast> words;
  words->SetInputConnection(connected->GetOutputPort());
  // The last threshold outputs its input's type, and unsigned char could not hold a negative low.
  words->SetOutputScalarTypeToShort();
  vtkNew<vtkImageThreshold> result;
  result->SetInputConnection(words->GetOutputPort());
  result->ThresholdByUpper(255);
  result->ReplaceInOn();
  result->SetInValue(fill);
  result->ReplaceOutOn();
  // Voxels not connected to the seed get the lower bound rather than 0: with low -1000 and fill
  // 500 the result holds just these two values.
  result->SetOutValue(low);
  result->Update();
  Result = result->GetOutput();
  return Result;
}
