// What the four widgets of the 3D view share: the handle widget's members, the measurement
// fields, their default representations.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkProperty.h>

#include <functional>
#include <sstream>
#include <string>

#include "widgets/vtkZeAlignHandleRepresentation.h"
#include "widgets/vtkZeAlignHandleWidget.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

TEST(HandleWidgets3D, MembersFieldsAndDefaultRepresentations) {
  struct Case {
    // A factory per case lets each widget come from its own New while the loop handles all of them
    // through the common base.
    std::function<vtkSmartPointer<vtkZeAbstract3DHandleWidget>()> make;
    const char* widgetClass;
    const char* representationClass;
  } cases[] = {
      {[] { return vtkSmartPointer<vtkZeRotationWidget>::New(); }, "vtkZeRotationWidget",
       "vtkZeRotationRepresentation"},
      {[] { return vtkSmartPointer<vtkZeTranslationWidget>::New(); }, "vtkZeTranslationWidget",
       "vtkZeTranslationRepresentation"},
      {[] { return vtkSmartPointer<vtkZeAlignHandleWidget>::New(); }, "vtkZeAlignHandleWidget",
       "vtkZeAlignHandleRepresentation"},
      {[] { return vtkSmartPointer<vtkZeImplant3DHandleWidget>::New(); },
       "vtkZeImplant3DHandleWidget", "vtkPointHandleRepresentation3D"},
  };
  for (const Case& c : cases) {
    vtkSmartPointer<vtkZeAbstract3DHandleWidget> widget = c.make();
    EXPECT_STREQ(widget->GetClassName(), c.widgetClass);
    EXPECT_EQ(widget->GetWidgetState(), 0);
    EXPECT_EQ(widget->GetEnableAxisConstraint(), 1);
    EXPECT_EQ(widget->GetAllowHandleResize(), 1);
    // Checked with ASSERT because the next line reads through the pointer.
    vtkZeMeasurementFields* fields = MeasurementFieldsOf(widget);
    ASSERT_NE(fields, nullptr) << c.widgetClass;
    EXPECT_EQ(fields->SectionIndex, -1);
    // No representation was set on the widget, so the one returned here is the default it makes
    // for itself, without an interactor or a window.
    EXPECT_STREQ(widget->GetRepresentation()->GetClassName(), c.representationClass);
    std::ostringstream printed;
    // Print reaches the class's PrintSelf, where the flag of 1 read above appears as On.
    widget->Print(printed);
    EXPECT_NE(printed.str().find("Enable Axis Constraint: On\n"), std::string::npos);
  }
}

TEST(HandleWidgets3D, RepresentationDefaults) {
  vtkNew<vtkZeRotationRepresentation> rotation;
  vtkNew<vtkZeTranslationRepresentation> translation;
  // The casts give both list elements one type, so the same checks run on each class through the
  // shared base.
  for (vtkZeAxisHandleRepresentation* rep :
       {static_cast<vtkZeAxisHandleRepresentation*>(rotation),
        static_cast<vtkZeAxisHandleRepresentation*>(translation)}) {
    EXPECT_DOUBLE_EQ(rep->GetHotSpotSize(), 0.05);
    EXPECT_EQ(rep->GetTranslationMode(), 1);
    EXPECT_EQ(rep->GetInteractionState(), 0);
    EXPECT_DOUBLE_EQ(rep->GetPlaceFactor(), 1.0);
    // Out of range values are clamped, not refused: 3 is stored as 1.0, and state 9 below as 5.
    // The rotation representation keeps this 1.0 for the copy check at the end.
    rep->SetHotSpotSize(3);
    EXPECT_DOUBLE_EQ(rep->GetHotSpotSize(), 1.0);
    rep->SetInteractionState(9);
    EXPECT_EQ(rep->GetInteractionState(), 5);
    const double* red = rep->GetProperty()->GetColor();
    EXPECT_DOUBLE_EQ(red[0], 1);
    EXPECT_DOUBLE_EQ(red[1], 0);
    const double* green = rep->GetSelectedProperty()->GetColor();
    EXPECT_DOUBLE_EQ(green[1], 1);
    EXPECT_EQ(rep->OwnerKind, 0);
    EXPECT_EQ(rep->Owner, nullptr);
  }
  // vtkProperty stores the width as a float, so the expected value must be a float literal too;
  // 0.8 as a double differs from 0.8f by about 1e-8, too much for EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(rotation->GetProperty()->GetLineWidth(), 0.8f);
  EXPECT_DOUBLE_EQ(translation->GetProperty()->GetLineWidth(), 0.9f);

  // Given properties are shared with the owner and reach the drawn actors at once.
  vtkNew<vtkProperty> blue;
  blue->SetColor(0, 0, 1);
  rotation->SetProperty(blue);
  // Compares pointers, not colours: the representation must hold the caller's own object, so a
  // later change to it shows without another SetProperty.
  EXPECT_EQ(rotation->GetProperty(), blue.Get());
  EXPECT_EQ(rotation->GetRingActor()->GetProperty(), blue.Get());
  vtkNew<vtkZeRotationRepresentation> copy;
  copy->ShallowCopy(rotation);
  EXPECT_EQ(copy->GetProperty(), blue.Get());
  // The clamped 1.0 from the loop, not the 0.05 of a new representation, which proves that the
  // value was copied.
  EXPECT_DOUBLE_EQ(copy->GetHotSpotSize(), 1.0);
}
