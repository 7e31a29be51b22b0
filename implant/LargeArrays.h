#pragma once
// Memory for the large arrays a reader fills once (points, cells, its lookup table). Fresh
// memory costs a page fault at the first touch of every 4 KiB page, and in a virtual machine a
// costly one; sizes from a few MiB on are asked for in 2 MiB-aligned pieces that the kernel
// may back with huge pages (madvise), so they fault once per 2 MiB and scattered lookups in
// them miss the TLB less. The memory is plain malloc memory: free() and realloc() take it, so
// VTK arrays can own it with free() as their delete method and still resize it.
#include <cstddef>
#include <memory>

#include <vtkType.h>

class vtkDataArray;

namespace largearrays {

struct FreeDeleter {
  void operator()(void* memory) const;
};
template <typename T>
using Buffer = std::unique_ptr<T[], FreeDeleter>;

/// Uninitialised memory of at least `bytes`, null when there is none.
void* Allocate(std::size_t bytes);

template <typename T>
Buffer<T> AllocateBuffer(std::size_t count) {
  return Buffer<T>(static_cast<T*>(Allocate(count * sizeof(T))));
}

/// Gives array (its components set) uninitialised room for exactly `tuples` tuples, which it
/// then owns; false (array unchanged) when the memory is not there.
bool SetNumberOfTuples(vtkDataArray* array, vtkIdType tuples);

/// Hands the first `values` values of buffer to array as its own memory, the rest given back.
void Adopt(vtkDataArray* array, void* buffer, vtkIdType values);

}  // namespace largearrays
