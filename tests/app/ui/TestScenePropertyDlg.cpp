// The scene property dialog over a recording main window and an option page with a shading
// box: the controls load from the settings, a moved slider or a picked colour goes into the
// settings at once and tells the main window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "basics/AppSettings.h"
#include "app/ui/CScenePropertyDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

/// The main window: records the wParam of each UM_3D_APPEARANCE_CHANGED.
class MainWindow : public plat::Window {
 public:
  MainWindow() {
    SetRole(plat::WindowRole::Main);
    MapMessage(UM_3D_APPEARANCE_CHANGED, [this](WPARAM w, LPARAM) {
      changes.push_back(w);
      return LRESULT(0);
    });
  }
  std::vector<WPARAM> changes;
};

/// The option page that opens the dialog, with its shading box 1335.
class OptionPage : public plat::Window {
 public:
  explicit OptionPage(plat::WindowBase* parent) : plat::Window(parent) {
    shade = new QCheckBox(this);
    plat::SetControlId(shade, 1335);
  }
  QCheckBox* shade;
};

class ScenePropertyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.SCENE_AMBIENT_3D = 0.3f;
    settings_.SCENE_DIFFUSE_3D = 0.7f;
    settings_.SCENE_SPECULAR_3D = 2.5f;
    settings_.SCENE_SPECULARPOWER_3D = 20;
    for (int i = 0; i < 4; ++i) {
      // Gives 0.1, 0.3, 0.5 and 0.7, which are slider positions 1, 3, 5 and 7. With a different
      // value and colour for each model, a control wired to the wrong index is noticed.
      settings_.MODEL_OPACITY_3D[i] = 0.1f * (2 * i + 1);
      settings_.MODEL_COLOR_3D[i] = 0x112233 * (i + 1);
    }
  }
  std::unique_ptr<CScenePropertyDlg> Open(bool shading) {
    // The box is set before the dialog is created, because the state it finds then decides whether
    // the light sliders are enabled.
    page_.shade->setChecked(shading);
    auto dialog = std::make_unique<CScenePropertyDlg>(&settings_, &page_);
    EXPECT_TRUE(dialog->Create());
    return dialog;
  }
  static QSlider* Slider(CScenePropertyDlg& dialog, int id) {
    return qobject_cast<QSlider*>(dialog.GetDlgItem(id));
  }
  /// Posted messages arrive.
  static void Settle() { plat::test::PumpEventsFor(50); }

  // Members are destroyed in reverse order, so the page goes before the main window that is its
  // parent, and the settings outlast both.
  AppSettings settings_;
  MainWindow main_;
  OptionPage page_{&main_};
};

TEST_F(ScenePropertyDlgTest, LoadsRangesPositionsColoursAndLightByTheShadingBox) {
  // The scales differ: ambient, diffuse and specular light are stored as hundredths of the
  // position (2.5 is 250), the specular power is the position itself, and opacities count in
  // tenths.
  struct Case {
    int id, minimum, maximum, position;
  } cases[] = {{4268, 1, 100, 30}, {1266, 1, 100, 70}, {1267, 1, 1000, 250}, {4238, 1, 100, 20},
               {5108, 0, 10, 1},   {5109, 0, 10, 3},   {5100, 0, 10, 5},     {5111, 0, 10, 7}};
  auto dialog = Open(false);
  for (const Case& c : cases) {
    QSlider* slider = Slider(*dialog, c.id);
    ASSERT_NE(slider, nullptr) << c.id;
    EXPECT_EQ(slider->minimum(), c.minimum) << c.id;
    EXPECT_EQ(slider->maximum(), c.maximum) << c.id;
    EXPECT_EQ(slider->value(), c.position) << c.id;
  }
  for (int id : CScenePropertyDlg::kLightSliderIds) EXPECT_FALSE(Slider(*dialog, id)->isEnabled());
  for (int id : CScenePropertyDlg::kOpacitySliderIds) EXPECT_TRUE(Slider(*dialog, id)->isEnabled());
  for (int i = 0; i < 4; ++i) {
    auto* picker = dynamic_cast<plat::CXColourPicker*>(
        dialog->GetDlgItem(CScenePropertyDlg::kColourPickerIds[i]));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetColour(), COLORREF(settings_.MODEL_COLOR_3D[i]));
  }
  Settle();
  // Filling the controls moves sliders and sets colours too, and none of that may be taken for a
  // change by the user.
  EXPECT_TRUE(main_.changes.empty());  // loading changes nothing

  auto shaded = Open(true);
  for (int id : CScenePropertyDlg::kLightSliderIds) EXPECT_TRUE(Slider(*shaded, id)->isEnabled());
}

TEST_F(ScenePropertyDlgTest, AMovedSliderStoresAtOnceAndTellsTheMainWindow) {
  auto dialog = Open(true);
  // The opacity ids are not in numerical order: 5100 is the third slider, so position 2 goes to
  // index 2 as 0.2.
  Slider(*dialog, 5100)->setValue(2);
  EXPECT_FLOAT_EQ(settings_.MODEL_OPACITY_3D[2], 0.2f);
  Slider(*dialog, 1267)->setValue(640);
  EXPECT_FLOAT_EQ(settings_.SCENE_SPECULAR_3D, 6.4f);
  Slider(*dialog, 4238)->setValue(55);
  EXPECT_FLOAT_EQ(settings_.SCENE_SPECULARPOWER_3D, 55);
  // Neighbouring values must stay as loaded, which shows that a move stores its own setting.
  EXPECT_FLOAT_EQ(settings_.SCENE_AMBIENT_3D, 0.3f);
  EXPECT_FLOAT_EQ(settings_.MODEL_OPACITY_3D[3], 0.7f);
  Settle();
  // One message for each of the three moves, with wParam 0; a picked colour sends 1 instead.
  EXPECT_EQ(main_.changes, (std::vector<WPARAM>{0, 0, 0}));
  // Closing undoes nothing.
  dialog.reset();
  EXPECT_FLOAT_EQ(settings_.MODEL_OPACITY_3D[2], 0.2f);
}

TEST_F(ScenePropertyDlgTest, APickedColourStoresIntoItsOwnSetting) {
  auto dialog = Open(false);
  dialog->show();
  auto* picker = dynamic_cast<plat::CXColourPicker*>(dialog->GetDlgItem(1344));
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(picker, Qt::LeftButton);
  QFrame* popup = nullptr;
  // The popup may open after the click has returned, so its pointer is fetched again on each try
  // and kept once it is not null.
  ASSERT_TRUE(plat::test::WaitUntil([&] { return (popup = picker->GetPopup()) != nullptr; }));
  QWidget* cell = nullptr;
  for (auto* button : popup->findChildren<QAbstractButton*>())
    if (plat::ControlId(button) == 5) cell = button;
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell, Qt::LeftButton);
  // The cells' ids count from 1 and the palette from 0, so cell 5 has the colour at index 4.
  const auto expected = static_cast<int>(plat::CXColourPicker::PaletteColours()[4]);
  EXPECT_EQ(settings_.MODEL_COLOR_3D[2], expected);
  EXPECT_EQ(settings_.MODEL_COLOR_3D[1], 0x112233 * 2);
  Settle();
  EXPECT_EQ(main_.changes, (std::vector<WPARAM>{1}));

  // A colour from an unknown control changes nothing.
  plat::SendMessage(dialog->GetSafeHwnd(), UM_COLOUR_CHANGED, 0x0000FF, 1156);
  Settle();
  EXPECT_EQ(main_.changes.size(), 1u);
}

}  // namespace
