/*
 * Reads a dose-area product from a fixed table after cutting kV and mA to whole numbers and
 * clamping them to its edges, so 70 kV uses the 80 kV row.
 */
#include "data/CZeDcm.h"

namespace zect::zd {
namespace {

// Rows: kV 80 to 100 in steps of 2; columns: mA 4 to 10.
constexpr float kDoseAreaProduct[11][7] = {
    {2912, 3578, 4255, 4930, 5597, 6270, 6936}, {3041, 3734, 4439, 5141, 5839, 6541, 7236},
    {3170, 3891, 4622, 5352, 6081, 6812, 7535}, {3299, 4047, 4805, 5564, 6323, 7083, 7835},
    {3428, 4204, 4988, 5776, 6565, 7354, 8134}, {3557, 4361, 5172, 5987, 6807, 7625, 8434},
    {3686, 4517, 5355, 6199, 7049, 7896, 8733}, {3815, 4674, 5538, 6410, 7291, 8166, 9032},
    {3944, 4830, 5722, 6621, 7534, 8437, 9332}, {4073, 4987, 5905, 6833, 7776, 8708, 9631},
    {4202, 5144, 6089, 7045, 8018, 8979, 9931},
};

}  // namespace

float CZeDcm::LookupDoseAreaProduct(float kilovolts, float milliamperes) {
  const int kv = static_cast<int>(kilovolts);
  const int ma = static_cast<int>(milliamperes);
  const int column = ma < 4 ? 0 : (ma > 10 ? 6 : ma - 4);
  const int row = kv < 80 ? 0 : (kv > 100 ? 10 : (kv - 80) / 2);
  // An odd kV lies between two rows: 83 gives row 1 (82 kV), averaged with row 2 (84 kV). The
  // strict bounds keep row + 1 within the table.
  if (kv > 80 && kv < 100 && kv % 2 != 0)
    return (kDoseAreaProduct[row][column] + kDoseAreaProduct[row + 1][column]) / 2.0f;
  return kDoseAreaProduct[row][column];
}

}  // namespace zect::zd
