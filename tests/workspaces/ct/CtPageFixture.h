#pragma once
// The CT page under Xvfb with the ramp loaded: a main window (role Main) counting
// UM_LOAD_SOLUTION, a tab window holding the C3DDialog, the views set up, the ramp sent as the
// main window does. StudyInfo and CurrentWindowLevel are restored after each test.
#include <gtest/gtest.h>

#include <memory>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace ctpagetest {

class CtPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    savedWindowLevel_ = CurrentWindowLevel;
    StudyInfo.Settings.CROSS_WINDOW_COL = 1;
    StudyInfo.Settings.CROSS_WINDOW_ROW = 1;
    StudyInfo.Settings.CT_IMAGE_CAMERA_SCALE_FACTOR = 0.5f;
    StudyInfo.DataKind = kDataKindCT;
    CurrentWindowLevel.Width = 2000;
    CurrentWindowLevel.Center = 1000;
    BeforePageOpens();
    main_ = std::make_unique<plat::Window>();
    main_->SetRole(plat::WindowRole::Main);
    main_->resize(width_, height_);
    main_->MapMessage(UM_LOAD_SOLUTION, [this](WPARAM, LPARAM) {
      ++loadSolutions_;
      return 0;
    });
    MapMainMessages(*main_);
    tab_ = new plat::Window(main_.get());
    tab_->setGeometry(0, 0, width_, height_);
    page_ = std::make_unique<C3DDialog>(tab_);
    ASSERT_TRUE(page_->Create());
    page_->ShowWindow(SW_SHOW);
    main_->show();
    plat::test::WaitFor(
        [&] {
          vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
          return axial && axial->IsSetupDone() && View3DWindow && View3DWindow->IsSetupDone() &&
                 ExtraViewsSetUp();
        },
        "the page's views to be set up");
    BeforeLoad();
    if (vtkSmartPointer<vtkImageData> volume = VolumeToLoad()) LoadVolume(volume);
  }
  void TearDown() override {
    page_.reset();
    main_.reset();
    StudyInfo = saved_;
    CurrentWindowLevel = savedWindowLevel_;
  }

  /// Settings (and width_/height_) before the page is made; the common ones are already set.
  virtual void BeforePageOpens() {}
  /// More messages the test counts on the main window.
  virtual void MapMainMessages(plat::Window&) {}
  /// Views besides the axial and 3D ones that must be set up before loading.
  virtual bool ExtraViewsSetUp() const { return true; }
  /// Ports and the like the page needs before the volume arrives.
  virtual void BeforeLoad() {}
  /// The volume SetUp loads; null leaves loading to the test.
  virtual vtkSmartPointer<vtkImageData> VolumeToLoad() { return ctslicestest::MakeRampVolume(); }

  /// Sends the volume as the main window does and waits for the page's UM_LOAD_SOLUTION.
  void LoadVolume(vtkSmartPointer<vtkImageData> volume) {
    ramp_ = volume;
    plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(ramp_),
                      0);
    plat::test::WaitFor([&] { return loadSolutions_ > 0; }, "the page to take the volume");
  }

  int width_ = 900;
  int height_ = 700;
  StudyInfoRecord saved_;
  WindowLevel savedWindowLevel_;
  std::unique_ptr<plat::Window> main_;
  plat::Window* tab_ = nullptr;
  std::unique_ptr<C3DDialog> page_;
  vtkSmartPointer<vtkImageData> ramp_;
  int loadSolutions_ = 0;
};

}  // namespace ctpagetest
