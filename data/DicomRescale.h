#pragma once
// The Rescale Slope and Intercept of a DICOM file, read alike by every reader of its values.

namespace zect::zd {

class CZeDcm;

/// A stored value v reads as slope x v + intercept.
struct Rescale {
  double slope = 1;
  double intercept = 0;
};

/// Rescale Slope (0028,1053) and Rescale Intercept (0028,1052) of a loaded file, never NaN or
/// infinite. A value that is missing, empty or unreadable (its first value begins with no
/// decimal number: "abc", "NaN", "Inf") reads as the default, slope 1 and intercept 0; so does a
/// slope of 0, which would erase the image. A number beyond a double reads as the largest double
/// of its sign.
Rescale RescaleOf(CZeDcm& file);

}  // namespace zect::zd
