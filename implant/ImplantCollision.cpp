// The collision warning after an implant was moved or turned.
#include <vtkIdTypeArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>

#include "implant/ImplantManager.h"
#include "implant/ImplantViewHost.h"

// Only the moving surface is transformed; the other is tested where its points lie. A null
// transform leaves the moving surface in place too, and a missing surface counts as no contact.
bool ImplantManager::CheckCollision(vtkPolyData* moving, vtkLinearTransform* transform,
                                    vtkPolyData* other) {
  if (!moving || !other) return false;
  vtkNew<vtkMatrix4x4> identity;
  vtkSmartPointer<vtkLinearTransform> placement = transform;
  if (!placement) placement = vtkSmartPointer<vtkTransform>::New();
  CollisionFilter->SetInput(0, other);
  CollisionFilter->SetMatrix(0, identity);
  CollisionFilter->SetInput(1, moving);
  CollisionFilter->SetTransform(1, placement);
  CollisionFilter->SetBoxTolerance(0);
  CollisionFilter->SetCellTolerance(0);
  CollisionFilter->SetNumberOfCellsPerBucket(3);
  // One contact is enough for the answer, so the filter need not collect every touching cell.
  CollisionFilter->SetCollisionMode(vtkZeCollisionDetectionFilter::VTK_FIRST_CONTACT);
  CollisionFilter->GenerateScalarsOff();
  CollisionFilter->Update();
  vtkIdTypeArray* contacts = CollisionFilter->GetContactCells(0);
  return contacts && contacts->GetNumberOfTuples() > 0;
}

// Tests the implant against a snapshot of the list and stops at the first hit, so it warns at most
// once. For a move not yet applied, pending moves the surface and pendingTranslation the centre;
// both must describe the same move, because the centre decides which neighbours are tested.
bool ImplantManager::WarnOfCollision(int index, vtkLinearTransform* pending,
                                     const double pendingTranslation[3]) {
  const std::vector<ImplantSnapshot> list = Snapshot();
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  const ImplantSnapshot& moved = list[index];
  double centre[3];
  for (int k = 0; k < 3; ++k)
    centre[k] = moved.record.Center[k] + (pendingTranslation ? pendingTranslation[k] : 0.0);
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (i == index) continue;
    const ImplantSnapshot& other = list[i];
    // With lengths 10 and 12 and centres 25 mm apart, 22 does not exceed 25 and the pair is
    // skipped.
    const double distance = std::sqrt(vtkMath::Distance2BetweenPoints(centre, other.record.Center));
    // Implants further apart than their lengths together are never tested.
    if (!(moved.record.ImplantLength + other.record.ImplantLength > distance)) continue;
    if (CheckCollision(moved.surface, pending, other.surface)) {
      host_.ShowCollisionWarning();
      return true;
    }
  }
  return false;
}
