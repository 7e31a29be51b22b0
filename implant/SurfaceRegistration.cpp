/*
 * Fits a landmark transform and applies it to a surface in place, keeping one backup, so Register
 * and Undo must alternate.
 */
#include "implant/SurfaceRegistration.h"

#include <vtkLandmarkTransform.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransformPolyDataFilter.h>

SurfaceRegistration::SurfaceRegistration() = default;
SurfaceRegistration::~SurfaceRegistration() = default;

bool SurfaceRegistration::Register(vtkPolyData* surface, vtkPoints* source, vtkPoints* target) {
  if (registered_ || !surface || !source || !target) return false;
  // Serves both Undo and the filter below, which therefore never reads the surface being
  // overwritten.
  backup_->DeepCopy(surface);
  transform_->SetSourceLandmarks(source);
  transform_->SetTargetLandmarks(target);
  transform_->SetModeToSimilarity();
  transform_->Update();
  vtkNew<vtkTransformPolyDataFilter> moved;
  moved->SetInputData(backup_);
  moved->SetTransform(transform_);
  moved->Update();
  // Copies into the caller's object, so pointers to it stay valid.
  surface->DeepCopy(moved->GetOutput());
  registered_ = true;
  return true;
}

bool SurfaceRegistration::Undo(vtkPolyData* surface) {
  if (!registered_ || !surface) return false;
  surface->DeepCopy(backup_);
  registered_ = false;
  return true;
}
