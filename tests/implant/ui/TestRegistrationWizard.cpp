// The registration wizard over a list of surface objects: page 1 refuses a missing or equal
// choice, page 2 wants all six points, Register moves the chosen object once and Back undoes
// it.
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include "app/ui/CZeAlignEdit.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CAlignGuideDlg.h"
#include "platform/ui/GuiTestApp.h"
#include "widgets/vtkZeAlignHandleRepresentation.h"

namespace {

vtkSmartPointer<vtkPolyData> Sphere(double x) {
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(x, 0, 0);
  sphere->Update();
  return sphere->GetOutput();
}

class RegistrationWizardTest : public ::testing::Test {
 protected:
  RegistrationWizardTest() {
    objects_.AddStlObject(L"ISO_OBJECT", Sphere(50));
    objects_.AddStlObject(L"scan", Sphere(0), true);
    objects_.AddStlObject(L"guide", Sphere(20), true);
    CAlignGuideDlg::Links links;
    links.message = [this](const std::wstring& text) { messages_.push_back(text); };
    wizard_ = std::make_unique<CAlignGuideDlg>(nullptr, objects_, std::move(links));
    wizard_->Create();
  }
  /// Handle i placed at p, as a click on the surface ends.
  void Place(int i, const double p[3]) {
    wizard_->OnEditClicked(i);
    wizard_->HandleRep()->PlaceHandle(p);
    wizard_->OnHandlePlaced();
  }

  StlObjectList objects_;
  std::vector<std::wstring> messages_;
  std::unique_ptr<CAlignGuideDlg> wizard_;
};

TEST_F(RegistrationWizardTest, ListsOfferSurfaceObjectsAndCtImageAsTargetOnly) {
  ASSERT_EQ(wizard_->ObjectList()->count(), 2);
  EXPECT_EQ(wizard_->ObjectList()->item(0)->text(), QStringLiteral("scan"));
  ASSERT_EQ(wizard_->TargetList()->count(), 3);
  EXPECT_EQ(wizard_->TargetList()->item(0)->text(), QStringLiteral("CTImage"));
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ActivePage(), 0);
  wizard_->ObjectList()->setCurrentRow(0);
  wizard_->TargetList()->setCurrentRow(1);  // scan onto scan
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ActivePage(), 0);
  ASSERT_EQ(messages_.size(), 2u);
  wizard_->TargetList()->setCurrentRow(2);
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ActivePage(), 1);
  EXPECT_EQ(wizard_->ObjectName(), L"scan");
  EXPECT_EQ(wizard_->TargetName(), L"guide");
}

TEST_F(RegistrationWizardTest, SixPointsRegisterOnceAndBackUndoes) {
  wizard_->ObjectList()->setCurrentRow(0);
  wizard_->TargetList()->setCurrentRow(2);
  wizard_->PressNext();
  // Object points and target points shifted by (20, 0, 0).
  const double object[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    const double target[3] = {object[k][0] + 20, object[k][1], object[k][2]};
    Place(2 * k, object[k]);
    if (k < 2) Place(2 * k + 1, target);
  }
  wizard_->PressNext();  // five points
  EXPECT_EQ(wizard_->ActivePage(), 1);
  ASSERT_EQ(messages_.size(), 1u);
  const double last[3] = {20, 0, 1};
  Place(5, last);
  EXPECT_EQ(wizard_->Edit(5)->text(), QStringLiteral("(20.00, 0.00, 1.00)"));
  wizard_->PressNext();
  ASSERT_EQ(wizard_->ActivePage(), 2);

  vtkPolyData* scan = objects_.At(1)->PolyData;
  const double before = scan->GetBounds()[0];
  const double targetBefore = objects_.At(2)->PolyData->GetBounds()[0];
  wizard_->OnRegister();
  wizard_->OnRegister();  // twice moves once
  EXPECT_NEAR(scan->GetBounds()[0], before + 20, 1e-4);
  EXPECT_TRUE(wizard_->Registered());
  EXPECT_EQ(objects_.At(2)->PolyData->GetBounds()[0], targetBefore);  // the target stays

  wizard_->PressBack();
  EXPECT_EQ(wizard_->ActivePage(), 1);
  EXPECT_NEAR(scan->GetBounds()[0], before, 1e-9);
  EXPECT_FALSE(wizard_->Registered());
  EXPECT_EQ(wizard_->HandleRep()->GetCurrentHandle(), 0);
}

}  // namespace
