#pragma once

#include "tools/PhantomWriteResult.h"

#include <string>

struct PanoramaImage;
struct PhantomOptions;

/// Writes a panoramic image as one DICOM file: Modality "PX", Digital X-Ray (for presentation),
/// unsigned 16-bit, Series Description with the PAN data-kind token.
class PhantomPanoramaWriter {
 public:
  PhantomPanoramaWriter(const PanoramaImage& image, const PhantomOptions& options);

  /// Writes options.panoramaFile; its folder must exist.
  [[nodiscard]] PhantomWriteResult Write() const;

  static const char* SeriesDescription();

 private:
  const PanoramaImage& image_;
  const PhantomOptions& options_;
};
