#include "implant/StlTriangleMerge.h"

#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>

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

/// Open addressing over point ids; the coordinates live in the output points. Grows (and
/// rehashes) past half full, so a first guess of the point count only sets the start.
class PointTable {
 public:
  explicit PointTable(std::size_t expected) { Resize(expected * 2); }

  /// The id of the point at xyz, inserting it as the next id when new.
  uint32_t Insert(const float* xyz, std::vector<float>& points) {
    const uint32_t bx = Bits(xyz[0]), by = Bits(xyz[1]), bz = Bits(xyz[2]);
    std::size_t slot = Hash(bx, by, bz) & mask_;
    for (;;) {
      const uint32_t id = slots_[slot];
      if (id == kEmpty) break;
      const float* p = points.data() + 3 * static_cast<std::size_t>(id);
      if (Bits(p[0]) == bx && Bits(p[1]) == by && Bits(p[2]) == bz) return id;
      slot = (slot + 1) & mask_;
    }
    const auto id = static_cast<uint32_t>(points.size() / 3);
    slots_[slot] = id;
    points.insert(points.end(), xyz, xyz + 3);
    if (2 * (static_cast<std::size_t>(id) + 1) > slots_.size()) Rehash(points);
    return id;
  }

 private:
  static constexpr uint32_t kEmpty = 0xffffffffu;

  void Resize(std::size_t wanted) {
    std::size_t size = 1024;
    while (size < wanted) size <<= 1;
    slots_.assign(size, kEmpty);
    mask_ = size - 1;
  }
  void Rehash(const std::vector<float>& points) {
    Resize(slots_.size() * 2);
    const std::size_t count = points.size() / 3;
    for (std::size_t id = 0; id < count; ++id) {
      const float* p = points.data() + 3 * id;
      std::size_t slot = Hash(Bits(p[0]), Bits(p[1]), Bits(p[2])) & mask_;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
      slots_[slot] = static_cast<uint32_t>(id);
    }
  }

  std::vector<uint32_t> slots_;
  std::size_t mask_ = 0;
};

}  // namespace

MergedTriangles MergeTriangleCorners(const float* corners, vtkIdType triangleCount,
                                     bool listKept) {
  MergedTriangles merged;
  const auto triangles = static_cast<std::size_t>(triangleCount);
  std::vector<float> points;
  // A closed surface has about half as many points as triangles.
  points.reserve(triangles / 2 * 3 + 64);
  merged.connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
  merged.connectivity->SetNumberOfValues(3 * triangleCount);
  vtkIdType* out = merged.connectivity->GetPointer(0);
  if (listKept) merged.kept.reserve(triangles);
  PointTable table(triangles / 2 + 64);
  std::size_t kept = 0;
  for (std::size_t t = 0; t < triangles; ++t) {
    uint32_t ids[3];
    for (int k = 0; k < 3; ++k) ids[k] = table.Insert(corners + 9 * t + 3 * k, points);
    if (ids[0] == ids[1] || ids[0] == ids[2] || ids[1] == ids[2]) continue;
    for (int k = 0; k < 3; ++k) out[3 * kept + k] = ids[k];
    ++kept;
    if (listKept) merged.kept.push_back(static_cast<vtkIdType>(t));
  }
  merged.connectivity->SetNumberOfValues(static_cast<vtkIdType>(3 * kept));
  merged.points = vtkSmartPointer<vtkFloatArray>::New();
  merged.points->SetNumberOfComponents(3);
  merged.points->SetNumberOfTuples(static_cast<vtkIdType>(points.size() / 3));
  // An empty file has no points: memcpy from a null pointer is undefined even for 0 bytes.
  if (!points.empty())
    std::memcpy(merged.points->GetPointer(0), points.data(), points.size() * sizeof(float));
  return merged;
}
