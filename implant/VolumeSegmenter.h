#pragma once
// The airway extraction: the air region connected to a seed, inside the field of view of each
// slice and away from both ends of the volume, found on a copy of the CT volume reduced by 3
// in each direction and median filtered. The result has two values: fill on the airway, low
// elsewhere. Runs on the calling thread; the per-slice level set uses the worker threads.
#include <vtkSmartPointer.h>

#include "ports/SurfacePorts.h"

class vtkImageData;
class vtkImageMedian3D;
class vtkImageShrink3D;

class VolumeSegmenter : public IAirwaySegmenter {
 public:
  /// volume: the CT volume (16-bit, signed or unsigned); the segmenter keeps a reference.
  explicit VolumeSegmenter(vtkImageData* volume);
  ~VolumeSegmenter() override;

  /// The tool is armed: the next seed goes into slot 0.
  void PrepareExtraction() override;
  /// Result := the airway grown from seed (world mm); unchanged when the seed lies outside
  /// the filtered volume. Returns Result (null before any extraction).
  vtkImageData* ExtractFromSeed(const double seed[3], int flag, int low, int high,
                                int fill) override;
  vtkImageData* ExtractFromSeed(const double seed[3], short low, short high, short fill);

  /// FilteredVolume := SourceVolume shrunk by 3 (block means) and median filtered (2 x 2 x 2).
  void Prefilter();
  /// The per-slice region mask of grey into phi (float, grey's geometry): inside each slice's
  /// field of view a level set grows inward from a disc; then in every column the first five
  /// slices of region counted from either end are cleared, the middle slice kept.
  static void SliceLevelSet(vtkImageData* phi, vtkImageData* grey, int level);
  /// The same in one thread, slice after slice (for comparison in tests and benches).
  static void SliceLevelSetSerial(vtkImageData* phi, vtkImageData* grey, int level);

  vtkSmartPointer<vtkImageData> SourceVolume;
  vtkSmartPointer<vtkImageData> FilteredVolume;
  vtkSmartPointer<vtkImageData> Result;
  vtkSmartPointer<vtkImageShrink3D> Shrink;
  vtkSmartPointer<vtkImageMedian3D> Median;
  double Seeds[2][3] = {{0, 0, 0}, {0, 0, 0}};
  int SeedCount = 0;
  int SeedIndex = 0;
  /// The level set in one thread (benchmarks compare it with the threaded one).
  bool SerialLevelSet = false;
};
