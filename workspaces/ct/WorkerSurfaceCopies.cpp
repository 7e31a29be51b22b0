#include "workspaces/ct/WorkerSurfaceCopies.h"

#include <algorithm>

namespace ctslices {

vtkSmartPointer<vtkPolyData> WorkerSurfaceCopies::CopyOf(vtkPolyData* surface) {
  if (!surface) return nullptr;
  const auto same = [surface](const auto& pair) { return pair.first == surface; };
  for (const Copies* copies : {&current_, &last_}) {
    const auto found = std::find_if(copies->begin(), copies->end(), same);
    if (found == copies->end()) continue;
    // The surface is held with its copy, so an equal address is the same, unchanged surface.
    if (copies == &last_) current_.push_back(*found);
    return found->second;
  }
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->DeepCopy(surface);
  current_.emplace_back(surface, copy);
  return copy;
}

void WorkerSurfaceCopies::EndPublication() {
  last_ = std::move(current_);
  current_.clear();
}

}  // namespace ctslices
