#pragma once

#include "tools/PhantomWriteResult.h"

#include <string>

class PhantomModel;
struct PhantomOptions;

/// Writes the phantom volume as a CT series: one file per axial slice, slices in parallel.
/// Stored values are HU + 1000: signed 16-bit with Rescale Intercept -1000 (slope 1), or with
/// --unsigned the same words as unsigned pixels with Rescale Intercept 0.
class PhantomSeriesWriter {
 public:
  PhantomSeriesWriter(const PhantomModel& model, const PhantomOptions& options);

  /// Writes into options.outputFolder (made when missing), "CT0001.dcm" on, named by instance
  /// number. Returns the first failure; files written before it stay.
  [[nodiscard]] PhantomWriteResult Write() const;

  /// Series Description of the CT series, with the data-kind token of the study reader.
  static const char* SeriesDescription();
  /// File name of the given instance number.
  static std::string FileName(int instanceNumber);

 private:
  const PhantomModel& model_;
  const PhantomOptions& options_;
};
