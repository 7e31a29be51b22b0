// The surface registration: three point pairs of a known similarity move the surface onto
// its target; a second Register changes nothing; Undo gives the first geometry back.
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include "implant/SurfaceRegistration.h"

TEST(SurfaceRegistration, KnownSimilarityIsFoundAndAppliedOnce) {
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(3, 4, 5);
  sphere->SetRadius(7);
  sphere->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
  sphere->Update();
  vtkNew<vtkPolyData> object;
  object->DeepCopy(sphere->GetOutput());
  vtkNew<vtkPolyData> original;
  original->DeepCopy(object);

  // target = object x 1.5, turned 30 degrees about z, + (10, -5, 3)
  vtkNew<vtkTransform> known;
  known->PostMultiply();
  known->Scale(1.5, 1.5, 1.5);
  known->RotateZ(30);
  known->Translate(10, -5, 3);
  vtkNew<vtkPoints> source, target;
  const double picks[3][3] = {{0, 0, 0}, {10, 2, -1}, {-3, 8, 4}};
  for (const auto& p : picks) {
    source->InsertNextPoint(p);
    double q[3];
    known->TransformPoint(p, q);
    target->InsertNextPoint(q);
  }
  SurfaceRegistration registration;
  ASSERT_TRUE(registration.Register(object, source, target));
  EXPECT_FALSE(registration.Register(object, source, target));  // twice = once
  ASSERT_EQ(object->GetNumberOfPoints(), original->GetNumberOfPoints());
  for (vtkIdType i = 0; i < object->GetNumberOfPoints(); ++i) {
    double expected[3], moved[3];
    known->TransformPoint(original->GetPoint(i), expected);
    object->GetPoint(i, moved);
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(moved[k], expected[k], 1e-6) << i;
  }
  EXPECT_TRUE(registration.Undo(object));
  EXPECT_FALSE(registration.Undo(object));
  for (vtkIdType i = 0; i < object->GetNumberOfPoints(); ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(object->GetPoint(i)[k], original->GetPoint(i)[k]);
  // After Undo a new Register starts from the first geometry again.
  EXPECT_TRUE(registration.Register(object, source, target));
}
