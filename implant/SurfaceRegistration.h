#pragma once
// Moves a surface onto a target by the similarity transform (rotation, translation, one
// uniform scale) that maps three source points onto three target points in the least-squares
// sense. The surface changes in place; Undo gives back the geometry from before.
#include <vtkNew.h>

class vtkLandmarkTransform;
class vtkPoints;
class vtkPolyData;

class SurfaceRegistration {
 public:
  SurfaceRegistration();
  ~SurfaceRegistration();

  /// Fits and applies; false (nothing changes) when already registered or without a surface.
  bool Register(vtkPolyData* surface, vtkPoints* source, vtkPoints* target);
  /// The geometry from before Register; false when not registered.
  bool Undo(vtkPolyData* surface);
  bool Registered() const { return registered_; }
  vtkLandmarkTransform* Transform() const { return transform_; }

 private:
  vtkNew<vtkLandmarkTransform> transform_;
  vtkNew<vtkPolyData> backup_;
  bool registered_ = false;
};
