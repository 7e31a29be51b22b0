#pragma once
// The fixed-point ray caster's per-voxel shading input for one-component 8- and 16-bit volumes:
// an 8-bit gradient magnitude and a 16-bit spherical direction code per voxel, the values VTK's
// vtkFixedPointVolumeRayCastMapper computes, but spread over all usable CPUs with the two
// angles found by polynomials instead of atan2 and asin. Codes whose angle lies within rounding
// of a step between two codes are taken from VTK's own encoder, so the result is VTK's.
//
// One deliberate difference: VTK's threaded pass takes the first and last slice of each
// thread's slab as the volume's end for the z difference, so its result depends on the thread
// count. Here only the volume's own ends are ends, which equals VTK's result with one thread.
#include <array>
#include <vector>

class vtkDirectionEncoder;

namespace volume3d {

struct GradientSource {
  const void* scalars = nullptr;  ///< x fastest, then y, then z; one component
  int scalarType = 0;             ///< VTK_CHAR, VTK_UNSIGNED_CHAR, VTK_SHORT, VTK_UNSIGNED_SHORT
  std::array<int, 3> dims{};
  std::array<double, 3> spacing{1, 1, 1};
  std::array<double, 2> range{0, 0};  ///< the scalars' range (scales the magnitudes)
};

/// True for the scalar types ComputeEncodedGradients reads.
bool CanEncodeGradients(int scalarType);

/// Fills normals[z] and magnitudes[z] (dims[0] * dims[1] values each, x fastest) for every slice
/// z; with magnitudes null only the normals (shading without gradient opacity reads no
/// magnitude, and their table then stays untouched memory). exactEncoder is the mapper's spherical direction encoder, asked for the few codes that lie
/// on a step. threadCount 0 uses every CPU the process may run on. Returns false (nothing
/// written) for an unsupported scalar type or an empty volume.
bool ComputeEncodedGradients(const GradientSource& source, unsigned short* const* normals,
                             unsigned char* const* magnitudes, vtkDirectionEncoder* exactEncoder,
                             int threadCount = 0);

/// Samples x0 to x1 of the row (y, z).
struct SampleRow {
  int y = 0;
  int z = 0;
  int x0 = 0;
  int x1 = 0;
};

/// The normals of the listed runs of samples only (the ray caster reads only those of blocks it
/// shades); the same values ComputeEncodedGradients gives them. False (nothing written) as
/// there, or for a run outside the volume.
bool ComputeEncodedNormalRows(const GradientSource& source, const std::vector<SampleRow>& rows,
                              unsigned short* const* normals, vtkDirectionEncoder* exactEncoder,
                              int threadCount = 0);

/// The direction code of one unit normal as the spherical encoder gives it, or -1 when the
/// normal lies too close to a step between two codes to decide without the encoder.
int FastSphericalCode(float nx, float ny, float nz);

}  // namespace volume3d
