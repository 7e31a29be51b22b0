#pragma once
// Curved planar images through the volume: one column per curve point, one row per height step
// along the view direction n, rows from the bottom of the (origin-centred) volume to its top.
#include <vector>

class vtkImageData;
class vtkPoints;

/// The frame shared by both samplers: sample (i, j) lies at curve point i - shift + j step.
struct CurvedImageFrame {
  int rows = 0;                 ///< H = |nx| dx + |ny| dy + |nz| dz, truncated
  double step[3] = {0, 0, 0};   ///< S = (nx sx, ny sy, nz sz)
  double shift[3] = {0, 0, 0};  ///< T = (p.n) n + (H / 2) S
};

/// The frame of a curved image of `volume` seen along n through the plane point p.
CurvedImageFrame ComputeCurvedImageFrame(vtkImageData* volume, const double n[3],
                                         const double p[3]);

/// Nearest-voxel sampler (no lock, no pipeline). The output becomes (W, H, 1) of the volume's
/// scalar type, origin 0, spacing (column spacing, sz, sz) in single precision; a column
/// spacing of 0 means the curve's MeanSegmentLength. A sample takes the voxel at the lower
/// corner of its cell; outside the volume it is -1024 (0 for an unsigned volume). Null when an
/// argument is missing or the volume is not 16-bit; a curve of fewer than 2 points gives an
/// empty image.
vtkImageData* SampleCurvedImage(vtkImageData* volume, vtkImageData* output, vtkPoints* curve,
                                const double n[3], const double p[3], double columnSpacing);

/// SampleCurvedImage for each curve into its own image (the layers of a thick panorama), the
/// images sampled side by side on the usable CPUs. False (nothing sampled) on a missing
/// argument, a volume that is not 16-bit or lists of different lengths.
bool SampleCurvedImages(vtkImageData* volume, const std::vector<vtkImageData*>& outputs,
                        const std::vector<vtkPoints*>& curves, const double n[3], const double p[3],
                        double columnSpacing);

/// Trilinear sampler giving what vtkProbeFilter gives for the same points (rounded half away
/// from zero, clamped to the type, 0 outside), sampled directly while VolumeLock is held.
/// Spacing: the mean column step of the curve, |S| per row. Null on a missing argument.
vtkImageData* ProbeCurvedImage(vtkImageData* volume, vtkImageData* output, vtkPoints* curve,
                               const double n[3], const double p[3]);
