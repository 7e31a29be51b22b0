// Clicks on the mode labels of the 3D view and the panoramic view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/PrivateMessages.h"
#include "views/volume/ViewModeLabel.h"

namespace {

using namespace volume3d;

// The label texts of `clicks` clicks; "-" for a click that changes nothing.
std::vector<std::wstring> Clicks(int viewId, AppSettings settings, int clicks) {
  // Passed on to each call, which moves it along; from -1 the first click lands on mode 0, "VR".
  // It is local, so each call of Clicks starts a new cycle.
  int counter = -1;
  std::vector<std::wstring> texts;
  for (int i = 0; i < clicks; ++i) {
    const auto step = CycleViewModeLabel(viewId, counter, settings);
    texts.push_back(step ? step->text : L"-");
  }
  return texts;
}

AppSettings Cycle(int length, int show = 1) {
  AppSettings settings;
  settings.SHOW_3D_MODEL = show;
  settings.NUM_OF_3D_RENDER_TYPE = length;
  return settings;
}

TEST(ViewModeLabel, ThreeDLabelCyclesByTheConfiguredLength) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(Clicks(kView3DId, Cycle(3), 7),
            (V{L"VR", L"MIP", L"CAD", L"VR", L"MIP", L"CAD", L"VR"}));
  EXPECT_EQ(Clicks(kView3DId, Cycle(2), 5), (V{L"VR", L"MIP", L"VR", L"MIP", L"VR"}));
  // The fourth click still moves the counter on but yields no step, as the fourth place has no
  // label; the fifth click wraps round to "VR".
  EXPECT_EQ(Clicks(kView3DId, Cycle(4), 6), (V{L"VR", L"MIP", L"CAD", L"-", L"VR", L"MIP"}));
  // Below 1 is no valid cycle: it runs as 3 instead of dividing by zero.
  EXPECT_EQ(Clicks(kView3DId, Cycle(0), 4), (V{L"VR", L"MIP", L"CAD", L"VR"}));
  EXPECT_EQ(Clicks(kView3DId, Cycle(-2), 4), (V{L"VR", L"MIP", L"CAD", L"VR"}));
  // With SHOW_3D_MODEL at 0 no click gives a step, even though the cycle length of 3 is valid.
  EXPECT_EQ(Clicks(kView3DId, Cycle(3, 0), 3), (V{L"-", L"-", L"-"})) << "SHOW_3D_MODEL 0";
}

TEST(ViewModeLabel, StepsCarryModeAndMessage) {
  int counter = -1;
  const AppSettings settings = Cycle(3);
  for (int expected : {0, 1, 2, 0}) {
    const auto step = CycleViewModeLabel(kView3DId, counter, settings);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->mode, expected);
    EXPECT_EQ(step->message, UM_3D_RENDER_MODE);
  }
  // Back to the state before a first click. The settings still say 3, yet the panoramic label
  // alternates between two modes, so the configured length does not apply there.
  counter = -1;
  for (int expected : {0, 1, 0, 1}) {
    const auto step = CycleViewModeLabel(kViewPanoramaId, counter, settings);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->mode, expected);
    EXPECT_EQ(step->message, UM_SLAB_MODE);
    EXPECT_EQ(step->text, expected == 0 ? L"MPR" : L"MIP");
  }
  counter = -1;
  // An id that is neither view gives no step and must leave the counter alone, so that a later
  // click on a real label still begins at mode 0.
  EXPECT_FALSE(CycleViewModeLabel(3052, counter, settings));
  EXPECT_EQ(counter, -1);
}

}  // namespace
