// The surface-model pane: its start state, the box that enables the sliders, and the values it
// posts to the main window; a threshold release during a running build is dropped.
#include <QCheckBox>
#include <QSlider>
#include <gtest/gtest.h>

#include <vector>

#include "app/ports/IsoSurfaceValues.h"
#include "implant/ui/CCMCReconParaDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

using Pane = CCMCReconParaDlg;

struct Post {
  int command;
  LPARAM shown = 0;
  IsoSurfaceValues values;
};

/// Takes every UM_ISO_SURFACE as the main window does.
class MainWindow : public plat::Window {
 public:
  MainWindow() {
    MapMessage(UM_ISO_SURFACE, [this](WPARAM w, LPARAM l) {
      Post post{static_cast<int>(w)};
      if (post.command == -1)
        post.shown = l;
      else if (auto values = TakeIsoSurfaceValues(l))
        post.values = *values;
      posts.push_back(post);
      return LRESULT(1);
    });
  }
  std::vector<Post> posts;
};

class SurfaceModelPaneTest : public ::testing::Test {
 protected:
  SurfaceModelPaneTest() {
    Pane::Links links;
    links.mainWindow = main_.GetSafeHwnd();
    links.isBusy = [this] { return busy_; };
    pane_ = std::make_unique<Pane>(nullptr, std::move(links));
    pane_->Create();
  }
  QSlider* Slider(int id) { return static_cast<QSlider*>(pane_->GetDlgItem(id)); }
  /// Waits for the count of posts.
  bool PostsArrived(size_t count) {
    return plat::test::WaitUntil([&] { return main_.posts.size() >= count; });
  }

  MainWindow main_;
  bool busy_ = false;
  std::unique_ptr<Pane> pane_;
};

TEST_F(SurfaceModelPaneTest, StartsUncheckedWithDisabledSliders) {
  EXPECT_FALSE(pane_->ShowChecked());
  EXPECT_EQ(pane_->ThresholdPosition(), -650);
  EXPECT_EQ(Slider(Pane::kThresholdId)->minimum(), -1024);
  EXPECT_EQ(Slider(Pane::kThresholdId)->maximum(), 3072);
  EXPECT_EQ(pane_->OpacityPosition(), 50);
  EXPECT_EQ(Slider(Pane::kOpacityId)->maximum(), 100);
  EXPECT_FALSE(Slider(Pane::kThresholdId)->isEnabled());
  EXPECT_FALSE(Slider(Pane::kOpacityId)->isEnabled());
  EXPECT_EQ(pane_->SurfaceColour(), 0xFFFFFFu);
}

TEST_F(SurfaceModelPaneTest, BoxEnablesTheSlidersAndShowsOrHides) {
  auto* box = static_cast<QCheckBox*>(pane_->GetDlgItem(Pane::kShowId));
  box->click();
  EXPECT_TRUE(Slider(Pane::kThresholdId)->isEnabled());
  EXPECT_TRUE(Slider(Pane::kOpacityId)->isEnabled());
  box->click();
  EXPECT_FALSE(Slider(Pane::kThresholdId)->isEnabled());
  ASSERT_TRUE(PostsArrived(2));
  EXPECT_EQ(main_.posts[0].command, -1);
  EXPECT_EQ(main_.posts[0].shown, 1);
  EXPECT_EQ(main_.posts[1].shown, 0);
}

TEST_F(SurfaceModelPaneTest, ReleasesPostTheValuesAndABusyBuildDropsTheThreshold) {
  static_cast<QCheckBox*>(pane_->GetDlgItem(Pane::kShowId))->click();
  Slider(Pane::kOpacityId)->setValue(30);
  pane_->OnOpacityReleased();
  Slider(Pane::kThresholdId)->setValue(400);
  busy_ = true;
  pane_->OnThresholdReleased();  // dropped, never re-posted
  busy_ = false;
  Slider(Pane::kThresholdId)->setValue(500);
  pane_->OnThresholdReleased();
  plat::SendMessage(pane_->GetSafeHwnd(), UM_COLOUR_CHANGED, 0x0000FF, Pane::kColourId);
  ASSERT_TRUE(PostsArrived(4));
  plat::test::PumpEventsFor(50);
  ASSERT_EQ(main_.posts.size(), 4u);
  EXPECT_EQ(main_.posts[1].command, 0);
  EXPECT_EQ(main_.posts[1].values.opacity, 30);
  EXPECT_EQ(main_.posts[2].command, 1);
  EXPECT_EQ(main_.posts[2].values.threshold, 500);
  EXPECT_EQ(main_.posts[2].values.colour, 0xFFFFFFu);
  EXPECT_EQ(main_.posts[3].command, 0);
}

}  // namespace
