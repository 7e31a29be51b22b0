#include "implant/StlTriangleMerge.h"

#include <vtkFloatArray.h>

#include <bit>
#include <cstring>

namespace {

uint32_t Bits(float value) {
  if (value == 0.0f) value = 0.0f;  // -0 and 0 are one coordinate
  return std::bit_cast<uint32_t>(value);
}

uint64_t Hash(uint32_t x, uint32_t y, uint32_t z) {
  uint64_t h = x * 0x9E3779B97F4A7C15ull;
  h ^= (h >> 29) ^ (y * 0xBF58476D1CE4E5B9ull);
  h ^= (h >> 31) ^ (z * 0x94D049BB133111EBull);
  return h ^ (h >> 32);
}

/// Open addressing over point ids; the coordinates live in the output array.
class PointTable {
 public:
  explicit PointTable(vtkIdType expected) {
    std::size_t size = 16;
    while (size < static_cast<std::size_t>(expected) * 2) size <<= 1;
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
  }

  /// The id of the point at xyz, inserting it as `next` when new.
  vtkIdType Insert(const float* xyz, std::vector<float>& points, vtkIdType next) {
    const uint32_t bx = Bits(xyz[0]), by = Bits(xyz[1]), bz = Bits(xyz[2]);
    std::size_t slot = Hash(bx, by, bz) & mask_;
    for (;;) {
      const vtkIdType id = slots_[slot];
      if (id == kEmpty) {
        slots_[slot] = next;
        points.insert(points.end(), xyz, xyz + 3);
        return next;
      }
      const float* p = points.data() + 3 * id;
      if (Bits(p[0]) == bx && Bits(p[1]) == by && Bits(p[2]) == bz) return id;
      slot = (slot + 1) & mask_;
    }
  }

 private:
  static constexpr vtkIdType kEmpty = -1;
  std::vector<vtkIdType> slots_;
  std::size_t mask_ = 0;
};

}  // namespace

MergedTriangles MergeTriangleCorners(const float* corners, vtkIdType triangleCount) {
  MergedTriangles merged;
  std::vector<float> points;
  points.reserve(static_cast<std::size_t>(triangleCount) * 3);
  merged.corners.reserve(static_cast<std::size_t>(triangleCount) * 3);
  merged.kept.reserve(static_cast<std::size_t>(triangleCount));
  PointTable table(triangleCount * 3);
  vtkIdType next = 0;
  for (vtkIdType t = 0; t < triangleCount; ++t) {
    vtkIdType ids[3];
    for (int k = 0; k < 3; ++k) {
      ids[k] = table.Insert(corners + 9 * t + 3 * k, points, next);
      if (ids[k] == next) ++next;
    }
    if (ids[0] == ids[1] || ids[0] == ids[2] || ids[1] == ids[2]) continue;
    merged.corners.insert(merged.corners.end(), ids, ids + 3);
    merged.kept.push_back(t);
  }
  merged.points = vtkSmartPointer<vtkFloatArray>::New();
  merged.points->SetNumberOfComponents(3);
  merged.points->SetNumberOfTuples(next);
  std::memcpy(merged.points->GetPointer(0), points.data(), points.size() * sizeof(float));
  return merged;
}
