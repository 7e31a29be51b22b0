#include "implant/LargeArrays.h"

#include <sys/mman.h>

#include <cstdlib>

#include <vtkAbstractArray.h>
#include <vtkDataArray.h>

namespace largearrays {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a few hundred small faults cost less than the alignment's waste.
constexpr std::size_t kHugeFrom = std::size_t{4} << 20;

}  // namespace

void FreeDeleter::operator()(void* memory) const { std::free(memory); }

void* Allocate(std::size_t bytes) {
  if (bytes < kHugeFrom) return std::malloc(bytes ? bytes : 1);
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  // Only advice: without huge pages the memory is the same, only slower to touch first.
  if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
  return memory;
}

bool SetNumberOfTuples(vtkDataArray* array, vtkIdType tuples) {
  const vtkIdType values = tuples * array->GetNumberOfComponents();
  void* memory = Allocate(static_cast<std::size_t>(values) * array->GetDataTypeSize());
  if (!memory) return false;
  array->SetVoidArray(memory, values, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
  return true;
}

void Adopt(vtkDataArray* array, void* buffer, vtkIdType values) {
  const std::size_t bytes = static_cast<std::size_t>(values) * array->GetDataTypeSize();
  // Shrinking gives the untouched rest back without moving the values.
  void* kept = bytes > 0 ? std::realloc(buffer, bytes) : nullptr;
  if (!kept) {
    if (bytes > 0) kept = buffer;  // the larger block stays, as good
    else std::free(buffer);
  }
  array->SetVoidArray(kept, values, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
}

}  // namespace largearrays
