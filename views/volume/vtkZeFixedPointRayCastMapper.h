#pragma once
// VTK's fixed-point software ray caster, with two changes for the first frame of a volume:
// - the one-time work (colour tables, gradients, space-leaping table) can be done ahead of the
//   first frame, on another thread and without a renderer; the first render then skips it;
// - the gradient normals and magnitudes of one-component 8- and 16-bit volumes are computed by
//   our encoder (EncodedGradients.h) on all CPUs, into the same tables and with the same
//   values, a small part of VTK's time; without gradient opacity only the normals the shaded
//   blocks read, made when the space-leaping flags change. Other volumes keep VTK's own
//   computation;
// - the space-leaping table of such volumes comes from vtkZeSpaceLeapingFilter, VTK's values
//   in a single pass over the samples.
#include <cstdint>
#include <vector>

#include <vtkFixedPointVolumeRayCastMapper.h>

#include "views/volume/EncodedGradients.h"

class vtkZeFixedPointRayCastMapper : public vtkFixedPointVolumeRayCastMapper {
 public:
  static vtkZeFixedPointRayCastMapper* New();
  vtkTypeMacro(vtkZeFixedPointRayCastMapper, vtkFixedPointVolumeRayCastMapper);

  /// Fills VTK's table of gradient directions (shared by the process, filled by the first
  /// mapper made: some 20 ms) on a thread of its own, so that the first mapper need not. New
  /// waits for it. Call it early in a program, before any mapper is made. Without room for a
  /// thread nothing is started.
  static void PrepareDirectionTable();

  /// Computes the tables of the current input for the volume's property. Not while the mapper
  /// renders: call it before the volume is shown. Nothing without input or point scalars.
  void PrecomputeVolumeTables(vtkVolume* volume);

  /// Brings the gradients current with our encoder, then renders as VTK does.
  void Render(vtkRenderer* ren, vtkVolume* vol) override;

 protected:
  vtkZeFixedPointRayCastMapper();
  ~vtkZeFixedPointRayCastMapper() override = default;

  /// Takes the input's scalars as the current ones, as a frame's set-up does; false without
  /// input or with cell scalars.
  bool TakeCurrentScalars();
  /// The sample distance a still frame locks to the input's spacing (when locked).
  void LockSampleDistanceForStillFrame();
  /// VTK's decision whether the gradients are needed and stale, with our computation.
  int UpdateEncodedGradients(vtkVolume* vol);
  void ComputeEncodedGradients(vtkVolume* vol);
  /// Frees the gradient tables and allocates them for `slices` slices of `sliceSize` values,
  /// the way VTK's destructor expects them (contiguous when possible); keeps tables of that
  /// size.
  void AllocateGradientTables(vtkIdType slices, vtkIdType sliceSize);

  /// The current input as our encoder reads it (CurrentScalars taken).
  volume3d::GradientSource CurrentGradientSource();
  /// Makes the normals the shaded blocks read that are not made yet (normals on demand only).
  void EnsureNormalsOfShadedBlocks();

  /// Normals are made as blocks become shaded (shading without gradient opacity): which
  /// columns of 4 samples along x of each row (y, z) have theirs, a bit each.
  bool NormalsOnDemand = false;
  std::vector<std::uint64_t> NormalColumnsDone;
  /// The space-leaping flags those normals were made for.
  vtkMTimeType NormalsFlagTime = 0;
  /// The values per slice of the tables this class allocated (0: none yet or VTK's own).
  vtkIdType GradientTableSliceSize = 0;
  /// Whether the last gradient computation filled the magnitudes too (gradient opacity on).
  bool MagnitudesComputed = false;

 public:
  vtkZeFixedPointRayCastMapper(const vtkZeFixedPointRayCastMapper&) = delete;
  void operator=(const vtkZeFixedPointRayCastMapper&) = delete;
};
