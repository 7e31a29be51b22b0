// The occlusion wizard: what each page tells the main window, the two picks and their spheres,
// Finish only with both points, Cancel returning only from the wizard's own CAD mode; the jaw
// panel's transparency steps; picks routed through the occlusion plugin.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <vector>

#include "basics/ui/CZeAlignEdit.h"
#include "implant/OcclusionScene.h"
#include "implant/ui/BiteGuidePictures.h"
#include "implant/ui/CBitingTestGuideDlg.h"
#include "implant/ui/CJawPropertyDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"

namespace {

using Wizard = CBitingTestGuideDlg;

/// Records the wizard's messages to the main window in order (sent and posted).
class MainWindow : public plat::Window {
 public:
  MainWindow() {
    // Each handler copies the message number into its lambda, because the loop variable is gone by
    // the time a message arrives. All three kinds go into one list, so the order between them can
    // be checked too.
    for (UINT message : {UM_BITE_MODEL_BUILD, UM_BITE_MODEL_SPLIT, UM_3D_RENDER_MODE})
      MapMessage(message, [this, message](WPARAM w, LPARAM l) {
        messages.push_back({message, static_cast<int>(w), static_cast<int>(l)});
        return LRESULT(0);
      });
  }
  struct Message {
    UINT message;
    int w, l;
    bool operator==(const Message&) const = default;
  };
  // In order of arrival. Tests compare either the whole list or only its last entry.
  std::vector<Message> messages;
};

class OcclusionWizardTest : public ::testing::Test {
 protected:
  // Hands the wizard a window that records, a bare renderer and a render callback that only
  // counts, so no test here draws anything. Create() runs at once, so every test starts on page 0.
  OcclusionWizardTest() {
    Wizard::Links links;
    links.mainWindow = main_.GetSafeHwnd();
    links.renderer = renderer_;
    links.render = [this] { ++renders_; };
    wizard_ = std::make_unique<Wizard>(nullptr, std::move(links));
    wizard_->Create();
  }
  bool FinishEnabled() { return wizard_->Button(WizardSheet::kFinishId)->isEnabled(); }
  // Lets posted messages come in until at least count of them are recorded. The count covers the
  // whole test, so the messages of earlier steps have to be included in it.
  bool Arrived(size_t count) {
    return plat::test::WaitUntil([&] { return main_.messages.size() >= count; });
  }

  MainWindow main_;
  vtkNew<vtkRenderer> renderer_;
  int renders_ = 0;
  // Declared last and therefore destroyed first, while the window, the renderer and the counter
  // named in its links still exist.
  std::unique_ptr<Wizard> wizard_;
};

TEST_F(OcclusionWizardTest, NextBuildsTheModelThenPicksEnableFinish) {
  EXPECT_EQ(wizard_->ActivePage(), 0);
  // Both pick spheres are in the renderer from creation on and are only hidden. Later checks
  // therefore look at visibility and not at the number of actors.
  EXPECT_EQ(renderer_->GetActors()->GetNumberOfItems(), 2);
  EXPECT_FALSE(wizard_->PickActor(0)->GetVisibility());
  wizard_->PressNext();
  // Checked without waiting: both messages have been handled by the time PressNext returns, the
  // build ahead of the switch to render mode 2.
  EXPECT_EQ(main_.messages, (std::vector<MainWindow::Message>{{UM_BITE_MODEL_BUILD, 0, 0},
                                                              {UM_3D_RENDER_MODE, 2, 0}}));
  ASSERT_EQ(wizard_->ActivePage(), 1);
  EXPECT_FALSE(FinishEnabled());
  // -1 means that no edit is waiting for a point.
  EXPECT_EQ(wizard_->PickIndex(), -1);

  wizard_->OnEditClicked(0);
  EXPECT_EQ(wizard_->PickIndex(), 0);
  // The edit shows two decimals: 1.234 becomes 1.23, 6.789 becomes 6.79 and the whole number -5
  // becomes -5.00.
  const double upper[3] = {1.234, -5, 6.789};
  wizard_->SetFirstPickedPoint(upper);
  EXPECT_EQ(wizard_->Edit(0)->text(), QStringLiteral("(1.23, -5.00, 6.79)"));
  // Taking a point ends the pick, so the second point needs an edit click of its own.
  EXPECT_EQ(wizard_->PickIndex(), -1);
  EXPECT_TRUE(wizard_->PickActor(0)->GetVisibility());
  double rgb[3];
  wizard_->PickActor(0)->GetProperty()->GetColor(rgb);
  EXPECT_EQ(rgb[0], 1);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_FALSE(FinishEnabled());

  wizard_->Edit(1)->SetPicked(false);
  wizard_->OnEditClicked(1);
  // The first point's edit, no longer picking, shows that it holds a point.
  EXPECT_EQ(wizard_->Edit(0)->BackgroundColour(), CZeAlignEdit::kValueColour);
  EXPECT_EQ(wizard_->Edit(1)->BackgroundColour(), CZeAlignEdit::kNormalColour);
  const double lower[3] = {0, 0, -3};
  wizard_->SetSecondPickedPoint(lower);
  EXPECT_TRUE(wizard_->PickActor(1)->GetVisibility());
  EXPECT_TRUE(FinishEnabled());

  wizard_->PressFinish();
  // Next already recorded two messages, so the third is the one from Finish.
  ASSERT_TRUE(Arrived(3));
  EXPECT_EQ(main_.messages.back(), (MainWindow::Message{UM_BITE_MODEL_SPLIT, 0, 0}));
  // Finish hides the spheres but keeps the points, which can still be read from the wizard
  // afterwards.
  EXPECT_FALSE(wizard_->PickActor(0)->GetVisibility());
  EXPECT_EQ(wizard_->SecondPoint()[2], -3);
}

// The first page shows its two pictures, the jaws from the front and from the side.
TEST_F(OcclusionWizardTest, FirstPageShowsTheFrontAndSidePictures) {
  std::vector<QImage> pictures;
  // Labels that hold only text have no pixmap, so this leaves just the picture labels, wherever
  // they sit in the wizard.
  for (QLabel* label : wizard_->findChildren<QLabel*>()) {
    const QPixmap* pixmap = label->pixmap();
    if (pixmap && !pixmap->isNull()) pictures.push_back(pixmap->toImage());
  }
  // An assertion that stops the test, since pictures[0] and pictures[1] are read below.
  ASSERT_EQ(pictures.size(), 2u);
  for (const QImage& picture : pictures) {
    EXPECT_EQ(picture.size(), QSize(bitepictures::kWidth, bitepictures::kHeight));
    // Bone and teeth on black.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_NE(picture.pixelColor(80, 30), QColor(0, 0, 0));
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_TRUE(bitepictures::Picture(246).isNull());
}

TEST_F(OcclusionWizardTest, BackKeepsThePointsAndCancelReturnsToVr) {
  wizard_->PressNext();
  // The same point serves for both picks: Finish asks that both are set, not that they differ.
  const double p[3] = {1, 2, 3};
  wizard_->OnEditClicked(0);
  wizard_->SetFirstPickedPoint(p);
  wizard_->OnEditClicked(1);
  wizard_->SetSecondPickedPoint(p);
  wizard_->PressBack();
  // Back asks for the previous mode with (0, 1), where Next asks for its own mode with (2, 0).
  EXPECT_EQ(main_.messages.back(), (MainWindow::Message{UM_3D_RENDER_MODE, 0, 1}));
  EXPECT_EQ(wizard_->ActivePage(), 0);
  // Back empties the edits and hides the spheres, although the points themselves are kept.
  EXPECT_TRUE(wizard_->Edit(0)->text().isEmpty());
  EXPECT_FALSE(wizard_->PickActor(1)->GetVisibility());
  // Next and Finish at once: the earlier points still count.
  wizard_->PressNext();
  EXPECT_TRUE(FinishEnabled());
  wizard_->PressCancel();
  // Six messages: two from the first Next, one from Back, two from the second Next, which builds
  // again, and one from Cancel.
  ASSERT_TRUE(Arrived(6));
  EXPECT_EQ(main_.messages.back(), (MainWindow::Message{UM_3D_RENDER_MODE, 0, 1}));
}

// Cancel asks for the mode before the switch only while the view shows the CAD mode of Next:
// the main window's "previous mode" of a second return would be an older one.
TEST_F(OcclusionWizardTest, CancelReturnsOnlyFromTheModeTheWizardSwitchedTo) {
  using Message = MainWindow::Message;
  const Message cad{UM_3D_RENDER_MODE, 2, 0}, back{UM_3D_RENDER_MODE, 0, 1};
  // In steps, n presses Next and b presses Back; Cancel follows every sequence. For "nb" the
  // return comes from Back, so Cancel must add nothing, while the second Next of "nbn" switches
  // again and earns a second return.
  struct Case {
    const char* steps;
    std::vector<Message> renderModes;  // what the main window got, in order
  } cases[] = {
      {"", {}},
      {"n", {cad, back}},
      {"nb", {cad, back}},
      {"nbn", {cad, back, cad, back}},
  };
  for (const Case& c : cases) {
    // A new window and wizard for each case, so that neither the recorded messages nor the
    // wizard's memory of its mode switch carries over. The links name no renderer and no render
    // callback.
    MainWindow main;
    Wizard::Links links;
    links.mainWindow = main.GetSafeHwnd();
    Wizard wizard(nullptr, std::move(links));
    wizard.Create();
    for (const char* step = c.steps; *step; ++step)
      *step == 'n' ? wizard.PressNext() : wizard.PressBack();
    wizard.PressCancel();
    // Whatever the cancel posted arrives before a call queued after it.
    bool drained = false;
    QMetaObject::invokeMethod(&main, [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return drained; }));
    std::vector<Message> renderModes;
    // The build messages of Next are left out; only the mode switches matter here.
    for (const Message& m : main.messages)
      if (m.message == UM_3D_RENDER_MODE) renderModes.push_back(m);
    EXPECT_EQ(renderModes, c.renderModes) << "steps \"" << c.steps << "\"";
  }
}

TEST_F(OcclusionWizardTest, AHiddenWizardTakesItsSpheresOutOfTheView) {
  // Shown first, so that SW_HIDE below is a real change from visible to hidden.
  wizard_->ShowWindow(SW_SHOW);
  wizard_->PressNext();
  const double p[3] = {1, 2, 3};
  wizard_->OnEditClicked(0);
  wizard_->SetFirstPickedPoint(p);
  wizard_->OnEditClicked(1);  // a pick still wanted
  ASSERT_TRUE(wizard_->PickActor(0)->GetVisibility());
  wizard_->ShowWindow(SW_HIDE);
  EXPECT_FALSE(wizard_->PickActor(0)->GetVisibility());
  // Hiding also drops the pick that edit 1 was waiting for.
  EXPECT_EQ(wizard_->PickIndex(), -1);
}

TEST_F(OcclusionWizardTest, APickWithoutAnEditClickShowsNoSphereAndADeletedWizardTakesItsOwn) {
  wizard_->PressNext();
  const double p[3] = {1, 2, 3};
  // No edit was clicked, so no pick is pending and the point has no sphere to show.
  wizard_->SetFirstPickedPoint(p);
  EXPECT_FALSE(wizard_->PickActor(0)->GetVisibility());
  // The renderer outlives the wizard here. The two actors added at creation must be gone from it,
  // or they would stay in the view with no owner to hide them.
  wizard_.reset();
  EXPECT_EQ(renderer_->GetActors()->GetNumberOfItems(), 0);
}

// The least a scene can be built on: no interactor, no renderer, a render call that does nothing
// and a fixed render mode of 2. The panel test needs only the scene's actors and their properties.
struct NoView : OcclusionViewHost {
  vtkRenderWindowInteractor* Interactor3D() override { return nullptr; }
  vtkRenderer* Renderer3D() override { return nullptr; }
  void Render3D() override {}
  int RenderMode3D() override { return 2; }
};

TEST(JawPanel, TransparencyStepsAndNoSceneDisables) {
  NoView view;
  OcclusionScene scene(view);
  // The panel gets its scene through a callback that reads this pointer, so the test can switch
  // from no scene to a scene after the panel has been created.
  OcclusionScene* current = nullptr;
  int renders = 0;
  CJawPropertyDlg panel(nullptr, [&] { return current; }, [&] { ++renders; });
  panel.Create();
  EXPECT_FALSE(panel.GetDlgItem(CJawPropertyDlg::kApplyId)->isEnabled());
  current = &scene;
  // The sliders show transparency in tenths, the reverse of opacity. An opacity of 0.35 is 6.5
  // steps and shows as 6; applying step 6 then gives 1 - 0.6 = 0.4, not the 0.35 it started from.
  // The opaque jaw shows 0 and stays at 1.0.
  scene.SurfaceActor->GetProperty()->SetOpacity(0.35);
  scene.JawRep->GetProperty()->SetOpacity(1.0);
  panel.UpdateControls();
  EXPECT_TRUE(panel.GetDlgItem(CJawPropertyDlg::kApplyId)->isEnabled());
  auto* upper = static_cast<QSlider*>(panel.GetDlgItem(CJawPropertyDlg::kUpperClearId));
  auto* lower = static_cast<QSlider*>(panel.GetDlgItem(CJawPropertyDlg::kLowerClearId));
  EXPECT_EQ(upper->value(), 6);
  EXPECT_EQ(lower->value(), 0);
  EXPECT_EQ(upper->maximum(), 10);
  // The show box works apart from the slider: Apply hides the upper surface and still writes its
  // opacity.
  static_cast<QCheckBox*>(panel.GetDlgItem(CJawPropertyDlg::kUpperShowId))->setChecked(false);
  panel.OnApply();
  EXPECT_DOUBLE_EQ(scene.SurfaceActor->GetProperty()->GetOpacity(), 0.4);
  EXPECT_DOUBLE_EQ(scene.JawRep->GetProperty()->GetOpacity(), 1.0);
  EXPECT_FALSE(scene.SurfaceActor->GetVisibility());
  // One render for the whole Apply, and none from UpdateControls.
  EXPECT_EQ(renders, 1);
}

}  // namespace
