#pragma once
// The planes of the axial view's arch-detection slab, as the thick-slab model lays them out:
// axes x, -y, -z through the cross point (0, 0, level), one voxel apart, 512 x 512 output.
#include "panorama/ArchDetection.h"
#include "workspaces/slab/SlabMean.h"

inline SlabPlanes AxialSlabPlanes(double voxelSpacing, double level) {
  SlabPlanes planes;
  planes.x[0] = 1;
  planes.y[1] = -1;
  planes.z[2] = -1;
  planes.step[2] = -voxelSpacing;
  planes.extentMax = 511;
  planes.count = static_cast<int>(kArchSlabThickness / voxelSpacing + 0.5);
  planes.start[2] = level + (planes.count - 1) * voxelSpacing / 2;
  return planes;
}
