// The registration wizard over a list of surface objects: page 1 refuses a missing or equal
// choice, page 2 wants all six points, Register moves the chosen object once and Back undoes
// it.
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "basics/ui/CZeAlignEdit.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CAlignGuideDlg.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/core/MessageBus.h"
#include "widgets/vtkZeAlignHandleRepresentation.h"
#include "widgets/vtkZeAlignHandleWidget.h"

namespace {

// A small sphere centred at (x, 0, 0). Objects differ only in their place along x, so the lower x
// bound is enough to tell whether one has moved. The returned smart pointer keeps the data alive
// after its source is gone.
vtkSmartPointer<vtkPolyData> Sphere(double x) {
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(x, 0, 0);
  sphere->Update();
  return sphere->GetOutput();
}

class RegistrationWizardTest : public ::testing::Test {
 protected:
  // The list positions are 0 for ISO_OBJECT, 1 for scan and 2 for guide. They differ from the
  // wizard's rows: its object list starts with scan, and its target list puts CTImage ahead of
  // scan and guide.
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
    // The order matters: the edit click makes handle i the current one, PlaceHandle moves
    // whichever handle is current, and OnHandlePlaced lets the wizard take over the position.
    wizard_->OnEditClicked(i);
    wizard_->HandleRep()->PlaceHandle(p);
    wizard_->OnHandlePlaced();
  }

  // Declared before the wizard, which works on this list by reference, so the list is destroyed
  // after it.
  StlObjectList objects_;
  std::vector<std::wstring> messages_;
  std::unique_ptr<CAlignGuideDlg> wizard_;
};

TEST_F(RegistrationWizardTest, ListsOfferSurfaceObjectsAndCtImageAsTargetOnly) {
  ASSERT_EQ(wizard_->ObjectList()->count(), 2);
  EXPECT_EQ(wizard_->ObjectList()->item(0)->text(), QStringLiteral("scan"));
  ASSERT_EQ(wizard_->TargetList()->count(), 3);
  EXPECT_EQ(wizard_->TargetList()->item(0)->text(), QStringLiteral("CTImage"));
  // Nothing is chosen yet, so Next reports it and stays on page 0.
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ActivePage(), 0);
  wizard_->ObjectList()->setCurrentRow(0);
  // CTImage takes row 0 of the target list, so row 1 is the same scan that is row 0 of the object
  // list.
  wizard_->TargetList()->setCurrentRow(1);  // scan onto scan
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ActivePage(), 0);
  // One message for each refused Next: first the missing choice, then the equal one.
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
  // Handles alternate: 0, 2 and 4 are points on the object, 1, 3 and 5 their partners on the
  // target. The last round leaves out handle 5, so that Next can be tried with five points.
  for (int k = 0; k < 3; ++k) {
    const double target[3] = {object[k][0] + 20, object[k][1], object[k][2]};
    Place(2 * k, object[k]);
    if (k < 2) Place(2 * k + 1, target);
  }
  wizard_->PressNext();  // five points
  EXPECT_EQ(wizard_->ActivePage(), 1);
  ASSERT_EQ(messages_.size(), 1u);
  // The partner of the object's third point: (0, 0, 1) shifted by 20 along x.
  const double last[3] = {20, 0, 1};
  Place(5, last);
  EXPECT_EQ(wizard_->Edit(5)->text(), QStringLiteral("(20.00, 0.00, 1.00)"));
  wizard_->PressNext();
  ASSERT_EQ(wizard_->ActivePage(), 2);

  // This pointer is read again after registering and after Back, so both have to change this same
  // surface in place and not put another one in the list.
  vtkPolyData* scan = objects_.At(1)->PolyData;
  const double before = scan->GetBounds()[0];
  const double targetBefore = objects_.At(2)->PolyData->GetBounds()[0];
  wizard_->OnRegister();
  wizard_->OnRegister();  // twice moves once
  // All three pairs differ by exactly (20, 0, 0), so the fit is a pure shift. If the second call
  // moved the object again, the bound would be near before + 40.
  EXPECT_NEAR(scan->GetBounds()[0], before + 20, 1e-4);
  EXPECT_TRUE(wizard_->Registered());
  EXPECT_EQ(objects_.At(2)->PolyData->GetBounds()[0], targetBefore);  // the target stays

  wizard_->PressBack();
  EXPECT_EQ(wizard_->ActivePage(), 1);
  // A far tighter tolerance than for the move: Back has to restore the coordinates themselves, not
  // merely come close to them.
  EXPECT_NEAR(scan->GetBounds()[0], before, 1e-9);
  EXPECT_FALSE(wizard_->Registered());
  // Back on page 1, the first handle is the current one again.
  EXPECT_EQ(wizard_->HandleRep()->GetCurrentHandle(), 0);
}

// Whichever way the wizard goes away on page 2, its six handles leave the 3D view with it;
// shown again, page 2 has them back.
TEST(RegistrationWizardView, HandlesAreSwitchedOffWhenTheWizardIsHidden) {
  // A VTK widget can be switched on only with an interactor, so this test supplies one along with
  // its window and renderer. The fixture above does without.
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  window->AddRenderer(renderer);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  // Each way out is a name for the failure trace and a call that makes the wizard disappear.
  const struct {
    const char* way;
    std::function<void(CAlignGuideDlg&)> leave;
  } ways[] = {
      {"cancel", [](CAlignGuideDlg& wizard) { wizard.PressCancel(); }},
      {"close box", [](CAlignGuideDlg& wizard) { plat::SendMessage(wizard.GetSafeHwnd(), WM_CLOSE, 0, 0); }},
      {"hidden by its owner", [](CAlignGuideDlg& wizard) { wizard.ShowWindow(SW_HIDE); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    StlObjectList objects;
    objects.AddStlObject(L"scan", Sphere(0), true);
    objects.AddStlObject(L"guide", Sphere(20), true);
    CAlignGuideDlg::Links links;
    links.interactor = interactor;
    int renders = 0;
    links.render = [&] { ++renders; };
    links.message = [](const std::wstring&) {};
    CAlignGuideDlg wizard(nullptr, objects, std::move(links));
    wizard.Create();
    wizard.ShowWindow(SW_SHOW);
    wizard.ObjectList()->setCurrentRow(0);
    wizard.TargetList()->setCurrentRow(2);
    wizard.PressNext();
    ASSERT_EQ(wizard.ActivePage(), 1);
    // Guards the checks below: without handles switched on, finding them off after leaving would
    // prove nothing.
    ASSERT_TRUE(wizard.HandleWidget()->GetEnabled());
    const int rendersBefore = renders;
    way.leave(wizard);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(wizard.HandleWidget()->GetEnabled());
    // Switching the handles off is not enough; without another render the view would keep showing
    // its old image with them in it.
    EXPECT_GT(renders, rendersBefore);
    wizard.ShowWindow(SW_SHOW);
    // The wizard is still on page 2 after each way out, Cancel included, so showing it switches
    // the handles on again.
    EXPECT_TRUE(wizard.HandleWidget()->GetEnabled());
  }
}

}  // namespace
