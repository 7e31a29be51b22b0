/*
 * Turns the phantom into a panoramic image by tracing, for each image column, a row of samples
 * across the dental arch. The sampled model columns are looked up once and reused for every
 * height, since their plane position does not depend on z. Image columns are computed in parallel
 * over a shared image that is sized beforehand, each worker writing pixels of its own column.
 */
#include "tools/PanoramaProjector.h"

#include "tools/ParallelFor.h"
#include "tools/PhantomModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFocalTroughHalfWidthMm = 12.0;  // life size
constexpr int kSamplesAcrossTrough = 96;
constexpr double kAttenuationScaleMm = 40.0;  // water-equivalent mm giving 63 % brightness
constexpr double kFullBrightness = 60000.0;
}  // namespace

PanoramaProjector::PanoramaProjector(const PhantomModel& model) : model_(model) {}

PanoramaImage PanoramaProjector::Project() const {
  const PhantomGrid& grid = model_.Grid();
  const double scale = model_.AnatomyScale();
  const double halfLength = model_.ArchHalfLengthMm();
  PanoramaImage image;
  image.spacingMm = grid.spacingMm;
  // At spacing 0.25 and scale 1 the half length of 92 mm gives 736 columns. The lower bound of 1
  // keeps a coarse grid from yielding an empty image.
  image.columns = std::max(1, static_cast<int>(std::lround(2.0 * halfLength / grid.spacingMm)));
  image.rows = grid.slices;
  image.values.assign(static_cast<size_t>(image.columns) * image.rows, 0);

  const double halfWidth = kFocalTroughHalfWidthMm * scale;
  const double step = 2.0 * halfWidth / kSamplesAcrossTrough;
  RunInParallel(image.columns, [&](int column) {
    const double s = -halfLength + (column + 0.5) * grid.spacingMm;
    std::vector<PhantomModel::Column> band;
    band.reserve(kSamplesAcrossTrough);
    // A sample offset of its own per column turns the contour bands of regular sampling into
    // fine noise.
    const double offset = 0.5 + model_.NoiseHu(column, 0, 1) / (2.0 * kPhantomNoiseBoundHu + 1.0);
    // The offset lies between 0.5 - 20/41 and 0.5 + 20/41, about 0.01 to 0.99, so each sample
    // stays within its own step and the band is not overrun.
    for (int k = 0; k < kSamplesAcrossTrough; ++k) {
      double x = 0, y = 0;
      model_.ArchToPlane(s, -halfWidth + (k + offset) * step, x, y);
      band.push_back(model_.ColumnAt(x, y));
    }
    for (int row = 0; row < image.rows; ++row) {
      // Slices count upwards and image rows downwards, so row 0 takes the highest slice.
      const double z = grid.ZMm(grid.slices - 1 - row);
      double attenuation = 0;  // water-equivalent path length, life-size mm
      for (const PhantomModel::Column& sample : band)
        attenuation += (PhantomMaterialHu(model_.MaterialInColumn(sample, z)) + 1000) / 1000.0;
      attenuation *= step / scale;
      const double brightness =
          kFullBrightness * (1.0 - std::exp(-attenuation / kAttenuationScaleMm));
      // The noise is at most 100 either way. Clamping comes before the narrowing, because a
      // negative value would wrap to a bright pixel.
      const int noisy = static_cast<int>(brightness) + 5 * model_.NoiseHu(column, row, 0);
      image.values[static_cast<size_t>(row) * image.columns + column] =
          static_cast<std::uint16_t>(std::clamp(noisy, 0, 65535));
    }
  });
  return image;
}
