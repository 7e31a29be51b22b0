#pragma once
// Surfaces handed to the reslice workers. A surface the UI thread also cuts, renders or tests
// is written by every such use (cells and links built on demand, pipeline information, cached
// bounds), so the workers get a copy nothing on the UI thread touches. Unchanged surfaces keep
// their copy from one publication to the next; a surface changed in place gets a new one.
#include <vector>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace ctslices {

class WorkerSurfaceCopies {
 public:
  /// The workers' copy of surface (null for null): the one made for the same surface at the
  /// last publication, or a new deep copy. UI thread only.
  vtkSmartPointer<vtkPolyData> CopyOf(vtkPolyData* surface);
  /// Ends a publication: copies not asked for since the last call are dropped.
  void EndPublication();

 private:
  struct Copy {
    vtkSmartPointer<vtkPolyData> surface;
    vtkMTimeType surfaceTime = 0;  ///< the surface's modification time when copied
    vtkSmartPointer<vtkPolyData> copy;
  };
  using Copies = std::vector<Copy>;
  Copies last_;     ///< (surface, copy) of the last publication
  Copies current_;  ///< those of the publication under way
};

}  // namespace ctslices
