#include "workspaces/ct/WorkerSurfaceCopies.h"

#include <algorithm>

namespace ctslices {

vtkSmartPointer<vtkPolyData> WorkerSurfaceCopies::CopyOf(vtkPolyData* surface) {
  if (!surface) return nullptr;
  const vtkMTimeType time = surface->GetMTime();
  const auto same = [surface, time](const Copy& c) {
    return c.surface == surface && c.surfaceTime == time;
  };
  for (const Copies* copies : {&current_, &last_}) {
    const auto found = std::find_if(copies->begin(), copies->end(), same);
    if (found == copies->end()) continue;
    // The surface is held with its copy: an equal address and time is the same, unchanged one.
    if (copies == &last_) current_.push_back(*found);
    return found->copy;
  }
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->DeepCopy(surface);
  // The workers' cutters ask for the bounds: cached here, their reads then write nothing.
  copy->ComputeBounds();
  current_.push_back({surface, time, copy});
  return copy;
}

void WorkerSurfaceCopies::EndPublication() {
  last_ = std::move(current_);
  current_.clear();
}

}  // namespace ctslices
