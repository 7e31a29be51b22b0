// The surface-model pane: its start state, the box that enables the sliders, and the values it
// posts to the main window; a threshold release during a running build is dropped.
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ports/IsoSurfaceValues.h"
#include "implant/ui/CCMCReconParaDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

using Pane = CCMCReconParaDlg;

// The command decides which other member carries meaning. With -1 only shown is filled and values
// keeps its defaults; with another command it is the other way round.
struct Post {
  int command;
  LPARAM shown = 0;
  IsoSurfaceValues values;
};

/// Takes every UM_ISO_SURFACE as the main window does.
class MainWindow : public plat::Window {
 public:
  MainWindow() {
    // A negative command carries the shown flag directly in l. For the other commands l stands for
    // a set of values that TakeIsoSurfaceValues has to unpack.
    MapMessage(UM_ISO_SURFACE, [this](WPARAM w, LPARAM l) {
      Post post{static_cast<int>(w)};
      if (post.command == -1)
        post.shown = l;
      else if (auto values = TakeIsoSurfaceValues(l))
        post.values = *values;
      // The post is recorded even if no values could be unpacked, so the size of posts counts
      // messages received, not messages understood.
      posts.push_back(post);
      return LRESULT(1);
    });
  }
  std::vector<Post> posts;
};

class SurfaceModelPaneTest : public ::testing::Test {
 protected:
  // The pane gets the fake main window's handle, and a callback that reads busy_ each time it is
  // asked. A test can therefore start and end a build between two releases just by flipping the
  // flag.
  SurfaceModelPaneTest() {
    Pane::Links links;
    links.mainWindow = main_.GetSafeHwnd();
    links.isBusy = [this] { return busy_; };
    pane_ = std::make_unique<Pane>(nullptr, std::move(links));
    pane_->Create();
  }
  // The cast is unchecked, so the id must be that of a slider.
  QSlider* Slider(int id) { return static_cast<QSlider*>(pane_->GetDlgItem(id)); }
  /// Waits for the count of posts.
  bool PostsArrived(size_t count) {
    // Succeeds as soon as at least count posts exist. A test that must rule out extra posts has to
    // pump events afterwards and compare the size exactly.
    return plat::test::WaitUntil([&] { return main_.posts.size() >= count; });
  }

  // Members are destroyed in reverse order, so pane_ goes first, while the window and the flag it
  // was linked to still exist. Keep pane_ last.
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
  // The two clicks give one post each, so the order of the posts can be checked as well: 1 for the
  // tick, then 0 for the untick.
  ASSERT_TRUE(PostsArrived(2));
  EXPECT_EQ(main_.posts[0].command, -1);
  EXPECT_EQ(main_.posts[0].shown, 1);
  EXPECT_EQ(main_.posts[1].shown, 0);
}

TEST_F(SurfaceModelPaneTest, ReleasesPostTheValuesAndABusyBuildDropsTheThreshold) {
  static_cast<QCheckBox*>(pane_->GetDlgItem(Pane::kShowId))->click();
  // setValue moves the slider without a mouse release, so the release handler is called by hand
  // after it.
  Slider(Pane::kOpacityId)->setValue(30);
  pane_->OnOpacityReleased();
  Slider(Pane::kThresholdId)->setValue(400);
  // The 400 set above is released while the build runs and must leave no trace. Post 2 below
  // therefore carries 500, the value of the next accepted release.
  busy_ = true;
  pane_->OnThresholdReleased();  // dropped, never re-posted
  busy_ = false;
  Slider(Pane::kThresholdId)->setValue(500);
  pane_->OnThresholdReleased();
  plat::SendMessage(pane_->GetSafeHwnd(), UM_COLOUR_CHANGED, 0x0000FF, Pane::kColourId);
  ASSERT_TRUE(PostsArrived(4));
  // Gives an unwanted fifth post time to arrive before the exact count: one for the box, one for
  // the opacity, one for the threshold and one for the colour.
  plat::test::PumpEventsFor(50);
  ASSERT_EQ(main_.posts.size(), 4u);
  EXPECT_EQ(main_.posts[1].command, 0);
  EXPECT_EQ(main_.posts[1].values.opacity, 30);
  EXPECT_EQ(main_.posts[2].command, 1);
  EXPECT_EQ(main_.posts[2].values.threshold, 500);
  // Still white, because the colour message is sent after this threshold release.
  EXPECT_EQ(main_.posts[2].values.colour, 0xFFFFFFu);
  EXPECT_EQ(main_.posts[3].command, 0);
}

/// A wheel turn of one notch over the slider.
void Wheel(QSlider* slider, int notches) {
  const QPoint at = slider->rect().center();
  // Qt counts wheel angles in eighths of a degree, and 120 is one notch of a common mouse wheel.
  // The pixel delta is left null, as it is for such a wheel.
  QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(slider, &event);
}

/// A click in the groove, off the handle (below it: towards the minimum of a vertical slider).
void GrooveClick(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  const QRect handle =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  // The click is kept two pixels inside the lower edge: with a height of 400 and a handle bottom
  // of 395, min(398, 405) gives 398.
  const QPoint below(slider->width() / 2, std::min(slider->height() - 2, handle.bottom() + 10));
  QTest::mouseClick(slider, Qt::LeftButton, {}, below);
}

// Each way a slider moves sends once its change ends, as a drag's release does; a burst of
// keys sends its last value once.
TEST_F(SurfaceModelPaneTest, ClicksKeysAndTheWheelSendWhenTheyEnd) {
  pane_->resize(120, 400);
  pane_->show();
  ASSERT_TRUE(plat::test::WaitUntil([&] { return pane_->isVisible(); }));
  static_cast<QCheckBox*>(pane_->GetDlgItem(Pane::kShowId))->click();
  // The post for ticking the box must be in before the loop takes its first count, or it would be
  // mistaken for the first slider's post.
  ASSERT_TRUE(PostsArrived(1));
  QSlider* threshold = Slider(Pane::kThresholdId);
  QSlider* opacity = Slider(Pane::kOpacityId);
  const struct {
    const char* way;
    QSlider* slider;
    int command;
    std::function<void()> move;
  } ways[] = {
      {"keys", threshold, 1, [&] { for (int i = 0; i < 5; ++i) QTest::keyClick(threshold, Qt::Key_Up); }},
      {"wheel", opacity, 0, [&] { Wheel(opacity, 1); }},
      {"groove", threshold, 1, [&] { GrooveClick(threshold); }},
      {"page key", opacity, 0, [&] { QTest::keyClick(opacity, Qt::Key_PageDown); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    const size_t before = main_.posts.size();
    const int start = way.slider->value();
    way.move();
    // A move that left the value alone would have nothing to send, and the checks below would say
    // nothing about it.
    ASSERT_NE(way.slider->value(), start);
    ASSERT_TRUE(PostsArrived(before + 1));
    // Waits two settle periods so that a second send would show. For the five key presses this is
    // what tells one post per burst from one post per key.
    plat::test::PumpEventsFor(2 * Pane::kSettleMs);
    ASSERT_EQ(main_.posts.size(), before + 1);  // once, with the value it ended at
    EXPECT_EQ(main_.posts.back().command, way.command);
    // Compared with the slider's own final value, so the test does not depend on the step size of
    // a key, a notch or a groove click.
    if (way.command == 1) EXPECT_EQ(main_.posts.back().values.threshold, way.slider->value());
    else EXPECT_EQ(main_.posts.back().values.opacity, way.slider->value());
  }
}

}  // namespace
