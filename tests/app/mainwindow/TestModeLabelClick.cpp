// Clicks on the mode labels of real view windows under Xvfb: the label text, the counter and
// the message posted to the main window (3D view) or the page (panoramic view).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <vtkCommand.h>

#include "basics/StudyInfo.h"
#include "app/mainwindow/ModeLabelClick.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewTestRig.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/ui/vtkMFCWindowZE.h"

using namespace viewtest;

namespace {

// Runs each test against a real view on a fresh rig, with the global StudyInfo saved first and put
// back at the end. A click is imitated by firing the label widget's EndInteractionEvent, which the
// cycle callback installed in SetUp answers; the label text and the rig's message log then show
// what the click did. MakeView has to come before ClickLabel, since the label belongs to the view.
class ModeLabelClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    StudyInfo.DataKind = kDataKindCT;
    StudyInfo.Settings.SHOW_3D_MODEL = 1;
    StudyInfo.Settings.MODEL_TYPE_3D = 0;
    vtkMFCWindowZE::SetModeLabelCallback(&mainwindow::CycleViewModeCallback);
    rig_ = std::make_unique<Rig>();
  }
  void TearDown() override {
    // The view is built on the rig's pane, so it goes before the rig; StudyInfo is restored last,
    // when neither is left to read it.
    view_.reset();
    rig_.reset();
    StudyInfo = saved_;
  }
  vtkMFCWindowZE& MakeView(int id) {
    view_ = std::make_unique<vtkMFCWindowZE>(rig_->pane, id);
    rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
    view_->show();
    view_->RequestSetup();
    rig_->Pump();
    rig_->log.all.clear();
    return *view_;
  }
  /// One click: the label text afterwards and the mode posted (-1 when nothing came).
  std::pair<std::u16string, int> ClickLabel(Receiver to, UINT message) {
    rig_->log.all.clear();
    vtkZeTextWidget* label = view_->GetModeLabel();
    label->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    // The mode is posted, not sent, so the log has no entry for it until the events are pumped.
    rig_->Pump();
    const Received* posted = rig_->log.Find(to, message);
    return {label->GetTextRepresentation()->GetText(),
            posted ? static_cast<int>(posted->wParam) : -1};
  }

  StudyInfoRecord saved_;
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_;
};

TEST_F(ModeLabelClickTest, ThreeDLabelCyclesByTheConfiguredLength) {
  struct Case {
    int cycle;
    std::vector<std::pair<std::u16string, int>> clicks;
  } cases[] = {
      {3, {{u"MIP", 1}, {u"CAD", 2}, {u"VR", 0}, {u"MIP", 1}}},
      {2, {{u"MIP", 1}, {u"VR", 0}, {u"MIP", 1}}},
      // Past CAD one click does nothing, then VR again.
      {4, {{u"MIP", 1}, {u"CAD", 2}, {u"CAD", -1}, {u"VR", 0}}},
      // No valid cycle length: as three.
      {0, {{u"MIP", 1}, {u"CAD", 2}, {u"VR", 0}}},
  };
  for (const Case& c : cases) {
    StudyInfo.Settings.NUM_OF_3D_RENDER_TYPE = c.cycle;
    MakeView(3051);
    ASSERT_TRUE(view_->GetModeLabel());
    // Clicks add up within one view, and each case gets a new view. With a cycle of 3 the third
    // click is back at VR and mode 0; with 4 it lands on a step that has no mode, so the text
    // stays CAD and nothing is posted.
    for (const auto& expected : c.clicks)
      EXPECT_EQ(ClickLabel(Receiver::Main, UM_3D_RENDER_MODE), expected) << c.cycle;
    EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_3D_RENDER_MODE), 0);
  }
}

TEST_F(ModeLabelClickTest, WithoutTheModelTheThreeDLabelDoesNothing) {
  StudyInfo.Settings.NUM_OF_3D_RENDER_TYPE = 3;
  MakeView(3051);
  // Switched off only after the view is set up, so the label exists and just the click meets the
  // disabled model.
  StudyInfo.Settings.SHOW_3D_MODEL = 0;
  const int counter = view_->GetModeLabel()->ClickCount;
  EXPECT_EQ(ClickLabel(Receiver::Main, UM_3D_RENDER_MODE),
            std::make_pair(std::u16string(u"VR"), -1));
  EXPECT_EQ(view_->GetModeLabel()->ClickCount, counter);
}

TEST_F(ModeLabelClickTest, PanoramaLabelAlternatesAndTellsThePage) {
  MakeView(3060);
  ASSERT_TRUE(view_->GetModeLabel());
  for (const auto& expected :
       {std::make_pair(std::u16string(u"MIP"), 1), std::make_pair(std::u16string(u"MPR"), 0),
        std::make_pair(std::u16string(u"MIP"), 1)})
    EXPECT_EQ(ClickLabel(Receiver::Page, UM_SLAB_MODE), expected);
  EXPECT_EQ(rig_->log.Count(Receiver::Main, UM_SLAB_MODE), 0);
}

}  // namespace
