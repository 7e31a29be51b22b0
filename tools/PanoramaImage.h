#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A 2D panoramic X-ray image: unsigned 16-bit values, row after row, row 0 at the top
/// (superior), column 0 at the patient's right.
struct PanoramaImage {
  int columns = 0;
  int rows = 0;
  double spacingMm = 0;
  std::vector<std::uint16_t> values;

  std::uint16_t At(int column, int row) const {
    return values[static_cast<size_t>(row) * columns + column];
  }
};
