#pragma once
// The mean of n parallel nearest-neighbour planes through a volume, in one pass over the output.
class vtkImageData;

/// Where the planes of a slab lie. Directions are the columns of the view's reslice axes; plane i
/// passes through start + i * step (world mm). The output is (extentMax + 1)^2 pixels.
struct SlabPlanes {
  double x[3] = {1, 0, 0};
  double y[3] = {0, 1, 0};
  double z[3] = {0, 0, 1};
  double start[3] = {0, 0, 0};
  double step[3] = {0, 0, 1};
  int count = 8;      ///< n, at least 1
  int extentMax = 0;  ///< N: output extent (0, N, 0, N, 0, 0)
};

/// Fills out (the volume's scalar type, geometry of plane 0 as vtkImageReslice gives it with 2D
/// output and default spacing and origin) with trunc(float sum / n). Each plane is sampled exactly
/// as vtkImageReslice samples it (nearest voxel, background -1024 outside, 0 for an unsigned
/// volume); the float sum runs over the planes in order, so the result equals n reslices added
/// one after the other. Takes VolumeLock for the pass. False (out untouched) when the volume has
/// no 16-bit scalars of one component.
bool ComputeSlabMean(vtkImageData* volume, const SlabPlanes& planes, vtkImageData* out);
