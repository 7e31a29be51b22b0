#pragma once

/// The voxel grid of the phantom volume: columns along +x (patient left), rows along +y
/// (posterior), slices along +z (superior), cubic voxels, centred on the patient origin.
struct PhantomGrid {
  int columns = 512;
  int rows = 512;
  int slices = 400;
  double spacingMm = 0.25;

  /// Patient coordinates (mm) of the centre of voxel column i, row j, slice k.
  double XMm(int i) const { return (i - 0.5 * (columns - 1)) * spacingMm; }
  double YMm(int j) const { return (j - 0.5 * (rows - 1)) * spacingMm; }
  double ZMm(int k) const { return (k - 0.5 * (slices - 1)) * spacingMm; }
  long long VoxelsPerSlice() const { return static_cast<long long>(columns) * rows; }
};
