#include "implant/StlTriangleMerge.h"

#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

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

constexpr uint32_t kEmpty = 0xffffffffu;

}  // namespace

/// Open addressing over point ids; the coordinates live in the merge's points. Grows (and
/// rehashes) past half full, so a first guess of the point count only sets the start.
class TriangleCornerMerge::PointTable {
 public:
  explicit PointTable(std::size_t expected) { ready_ = Resize(expected * 2); }
  bool Ready() const { return ready_; }

  /// The slot of the point at xyz (bits bx, by, bz): its id, or kEmpty where it goes.
  uint32_t* Find(uint32_t bx, uint32_t by, uint32_t bz, const float* points) {
    std::size_t slot = Hash(bx, by, bz) & mask_;
    for (;;) {
      uint32_t* entry = slots_.get() + slot;
      if (*entry == kEmpty) return entry;
      const float* p = points + 3 * static_cast<std::size_t>(*entry);
      if (Bits(p[0]) == bx && Bits(p[1]) == by && Bits(p[2]) == bz) return entry;
      slot = (slot + 1) & mask_;
    }
  }
  /// After a point was added: false when the table could not grow.
  bool Added(std::size_t count, const float* points) {
    return 2 * count <= size_ || Rehash(count, points);
  }

 private:
  bool Resize(std::size_t wanted) {
    std::size_t size = 1024;
    while (size < wanted) size <<= 1;
    std::unique_ptr<uint32_t[]> slots(new (std::nothrow) uint32_t[size]);
    if (!slots) return false;
    std::fill_n(slots.get(), size, kEmpty);
    slots_ = std::move(slots);
    size_ = size;
    mask_ = size - 1;
    return true;
  }
  bool Rehash(std::size_t count, const float* points) {
    if (!Resize(size_ * 2)) return false;
    for (std::size_t id = 0; id < count; ++id) {
      const float* p = points + 3 * id;
      std::size_t slot = Hash(Bits(p[0]), Bits(p[1]), Bits(p[2])) & mask_;
      while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
      slots_[slot] = static_cast<uint32_t>(id);
    }
    return true;
  }

  std::unique_ptr<uint32_t[]> slots_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  bool ready_ = false;
};

TriangleCornerMerge::TriangleCornerMerge(vtkIdType triangleCount, bool listKept)
    : capacity_(std::max<vtkIdType>(triangleCount, 0)), listKept_(listKept) {
  const auto triangles = static_cast<std::size_t>(capacity_);
  // Room for every corner being a point of its own, not filled: only the pages written are ever
  // touched, and Finish gives the rest back.
  points_ = vtkSmartPointer<vtkFloatArray>::New();
  points_->SetNumberOfComponents(3);
  ids_ = vtkSmartPointer<vtkIdTypeArray>::New();
  const bool room = 3 * triangles < kEmpty && points_->Allocate(9 * capacity_ + 3) &&
                    ids_->Allocate(3 * capacity_ + 3);
  // A closed surface has about half as many points as triangles.
  table_ = std::make_unique<PointTable>(triangles / 2 + 64);
  if (listKept_) keptList_.reserve(triangles);
  ready_ = room && table_->Ready();
  if (ready_) {
    pointValues_ = points_->GetPointer(0);
    idValues_ = ids_->GetPointer(0);
  }
}

TriangleCornerMerge::~TriangleCornerMerge() = default;

bool TriangleCornerMerge::Insert(const float* xyz, uint32_t& id) {
  const uint32_t bx = Bits(xyz[0]), by = Bits(xyz[1]), bz = Bits(xyz[2]);
  float* points = pointValues_;
  uint32_t* entry = table_->Find(bx, by, bz, points);
  if (*entry != kEmpty) {
    id = *entry;
    return true;
  }
  id = pointCount_++;
  *entry = id;
  std::memcpy(points + 3 * static_cast<std::size_t>(id), xyz, 3 * sizeof(float));
  return table_->Added(pointCount_, points);
}

void TriangleCornerMerge::Add(const float corners[9]) {
  if (!ready_ || added_ >= capacity_) return;
  uint32_t ids[3];
  for (int k = 0; k < 3; ++k) {
    if (!Insert(corners + 3 * k, ids[k])) {
      ready_ = false;  // the table could not grow: Finish gives nothing
      return;
    }
  }
  const vtkIdType index = added_++;
  if (ids[0] == ids[1] || ids[0] == ids[2] || ids[1] == ids[2]) return;
  vtkIdType* out = idValues_ + 3 * kept_;
  for (int k = 0; k < 3; ++k) out[k] = ids[k];
  ++kept_;
  if (listKept_) keptList_.push_back(index);
}

MergedTriangles TriangleCornerMerge::Finish() {
  MergedTriangles merged;
  if (!ready_) {
    merged.points = vtkSmartPointer<vtkFloatArray>::New();
    merged.points->SetNumberOfComponents(3);
    merged.connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    points_ = nullptr;
    ids_ = nullptr;
    return merged;
  }
  // The values written become the arrays' own; the untouched rest goes back (shrunk in place).
  points_->SetNumberOfTuples(pointCount_);
  points_->Squeeze();
  ids_->SetNumberOfValues(3 * kept_);
  ids_->Squeeze();
  pointValues_ = nullptr;
  idValues_ = nullptr;
  merged.points = std::move(points_);
  merged.connectivity = std::move(ids_);
  merged.kept = std::move(keptList_);
  table_.reset();
  return merged;
}
