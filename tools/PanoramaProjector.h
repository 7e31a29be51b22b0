#pragma once

#include "tools/PanoramaImage.h"

class PhantomModel;

/// Makes a panoramic X-ray of the phantom: for each point of the unrolled arch (column: arc
/// length, row: height) the attenuation is summed across the focal trough, a band along the arch,
/// and shown as brightness (denser is brighter).
class PanoramaProjector {
 public:
  explicit PanoramaProjector(const PhantomModel& model);

  /// The image at the grid spacing of the model: as many rows as the grid has slices.
  PanoramaImage Project() const;

 private:
  const PhantomModel& model_;
};
