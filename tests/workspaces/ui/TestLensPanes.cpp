/*
 * Drives two tool panes through their own widgets and checks the exact messages they post to the
 * windows that own the picture. A recording window stands in for the view: pane actions post to
 * it, and its Take pumps the event loop, hands back what arrived and empties the list. Each
 * expectation therefore covers only what happened since the previous Take, so the order of actions
 * and Takes matters. A fixture writes a small language file first, because some of the checked
 * labels come from it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppTestFolder.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "workspaces/XrayLens.h"
#include "workspaces/ui/CFlashlightPane.h"
#include "workspaces/ui/CImgPSModeDlg.h"

namespace {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};

/// A window that records the messages of interest posted to it.
class Recorder : public plat::Window {
 public:
  explicit Recorder(plat::WindowBase* parent = nullptr) : plat::Window(parent) {
    // Only these five messages are recorded; a pane that posts anything else goes unnoticed until
    // its message is added here.
    for (UINT message :
         {UM_LENS_MODE, UM_LENS_HOVER, UM_IMAGE_FILTER, UM_IMAGE_FILTER_OFF, UM_PSMODE_CLOSED}) {
      // The message is captured by value because the loop variable is gone by the time the handler
      // runs.
      MapMessage(message, [this, message](WPARAM w, LPARAM l) {
        received.push_back({message, w, l});
        return 0;
      });
    }
  }
  /// Everything posted so far, then cleared.
  std::vector<Posted> Take() {
    // Posted messages arrive through the event loop, so without this pumping the list would still
    // be empty. It also gives unwanted messages time to show up before a test expects none.
    plat::test::PumpEventsFor(20);
    std::vector<Posted> out;
    out.swap(received);
    return out;
  }
  std::vector<Posted> received;
};

// The expected value goes through the same encoder that the lens code declares, so the tests don't
// depend on its bit layout.
Posted LensMode(int mode, float value) {
  return {UM_LENS_MODE, static_cast<WPARAM>(mode), zect::ws::LensParameterToLParam(value)};
}
Posted LensModeWithout(int mode) { return {UM_LENS_MODE, static_cast<WPARAM>(mode), 0}; }
// The amount sits in bits 16 to 31. The uint16_t cast stops a negative amount from spreading its
// sign into higher bits: -8 becomes 0xFFF8 and then 0xFFF80000.
Posted Filter(int amount) {
  return {UM_IMAGE_FILTER, 0, static_cast<LPARAM>(static_cast<uint16_t>(amount)) << 16};
}

class LensPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTestFolder::WriteFile(folder_ / "Tolvane_en.ini",
                             "[String]\nIDD239_1426=Emboss\nIDD232_1335=Filter on\n"
                             "ID_TEXT_IN_PSMODE_SMOOTHING_SHARPEN=Smooth/Sharpen\n");
    // The path is a global, so it has to be set before a pane is created, and TearDown clears it
    // so that later tests don't read from this folder.
    LanguageFilePath = (folder_ / "Tolvane_en.ini").wstring();
  }
  void TearDown() override { LanguageFilePath.clear(); }
  AppTestFolder folder_;
};

// Gives null when the id is absent or belongs to another kind of control; the callers use the
// result unchecked.
QRadioButton* Radio(CFlashlightPane& pane, int id) {
  return qobject_cast<QRadioButton*>(pane.GetDlgItem(id));
}

}  // namespace

TEST_F(LensPanesTest, LensPaneOpensInGammaAndSendsValues) {
  Recorder view;
  CFlashlightPane pane(&view);
  pane.SetOwner(view.GetSafeHwnd());
  ASSERT_TRUE(pane.Create());
  // Creating the pane already posts the starting mode with its value, so the view needs no user
  // action to begin.
  EXPECT_EQ(view.Take(), std::vector<Posted>{LensMode(1, 0.5f)});
  EXPECT_EQ(pane.GetMode(), 1);
  EXPECT_TRUE(Radio(pane, CFlashlightPane::kGammaButton)->isChecked());
  EXPECT_EQ(Radio(pane, CFlashlightPane::kEmbossButton)->text(), "Emboss");  // language text
  EXPECT_EQ(pane.GetDlgItemText(CFlashlightPane::kBlurText), "5.0");
  EXPECT_EQ(pane.GetDlgItemText(CFlashlightPane::kSharpenText), "10.0");
  EXPECT_EQ(pane.GetDlgItemText(CFlashlightPane::kGammaText), "0.5");
  QSlider* gamma = pane.GetSlider(CFlashlightPane::kGammaSlider);
  QSlider* blur = pane.GetSlider(CFlashlightPane::kBlurSlider);
  QSlider* sharpen = pane.GetSlider(CFlashlightPane::kSharpenSlider);
  EXPECT_TRUE(gamma->isEnabled());
  EXPECT_FALSE(blur->isEnabled());
  EXPECT_FALSE(sharpen->isEnabled());
  EXPECT_EQ(gamma->maximum(), 200);
  EXPECT_EQ(blur->maximum(), 2000);
  EXPECT_EQ(blur->value(), 500);

  // Moving the gamma slider sends its value and shows it.
  gamma->setValue(120);
  // The slider counts hundredths: 120 / 100 = 1.2. Comparing whole vectors also proves that one
  // move posts just one message.
  EXPECT_EQ(view.Take(), std::vector<Posted>{LensMode(1, 1.2f)});
  EXPECT_EQ(pane.GetDlgItemText(CFlashlightPane::kGammaText), "1.2");

  // Modes without a parameter disable every slider and send no value.
  for (int id : {CFlashlightPane::kEmbossButton, CFlashlightPane::kEqualizeButton,
                 CFlashlightPane::kInverseButton}) {
    Radio(pane, id)->click();
    EXPECT_FALSE(gamma->isEnabled() || blur->isEnabled() || sharpen->isEnabled()) << id;
    const std::vector<Posted> sent = view.Take();
    ASSERT_EQ(sent.size(), 1u) << id;
    EXPECT_EQ(sent[0].lParam, 0) << id;
    EXPECT_EQ(Radio(pane, CFlashlightPane::kGammaButton)->isChecked(), false);
  }
  EXPECT_EQ(view.Take(), std::vector<Posted>{});

  // Back to Gaussian Blur: the slider's position / 100, though nothing was sent for it.
  {
    // With the signals blocked the pane can't react to the move, so the 7.3 expected below can
    // only come from reading the slider at the click (730 / 100).
    const QSignalBlocker quiet(blur);
    blur->setValue(730);
  }
  Radio(pane, CFlashlightPane::kBlurButton)->click();
  EXPECT_EQ(view.Take(), std::vector<Posted>{LensMode(4, 7.3f)});
  EXPECT_TRUE(blur->isEnabled());
  EXPECT_FALSE(gamma->isEnabled());

  // SelectMode acts as the click; out-of-range modes do nothing.
  pane.SelectMode(5);
  // Mode 5 carries the sharpen value, still at the 10.0 it opened with.
  EXPECT_EQ(view.Take(), std::vector<Posted>{LensMode(5, 10.0f)});
  // 0 and 7 lie just outside the modes 1 to 6; the mode must stay 5 as well as nothing being
  // posted.
  pane.SelectMode(0);
  pane.SelectMode(7);
  EXPECT_EQ(view.Take(), std::vector<Posted>{});
  EXPECT_EQ(pane.GetMode(), 5);
  pane.SelectMode(2);
  EXPECT_EQ(view.Take(), std::vector<Posted>{LensModeWithout(2)});
}

TEST_F(LensPanesTest, PointerOverLensPaneHidesTheLens) {
  Recorder view;
  CFlashlightPane pane(&view);
  pane.SetOwner(view.GetSafeHwnd());
  ASSERT_TRUE(pane.Create());
  // Drops the message posted on opening, so that the next Take holds the hover message alone.
  view.Take();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&pane, &move);
  EXPECT_EQ(view.Take(), (std::vector<Posted>{{UM_LENS_HOVER, 0, 0}}));
}

TEST_F(LensPanesTest, PostProcessingPaneSendsAmountsAndSwitchesOff) {
  Recorder viewPane;
  Recorder view(&viewPane);
  CImgPSModeDlg dialog(&viewPane);
  // The filter state is given before Create, since the controls are checked right after it. Amount
  // 3 appears as slider position 11, because position 8 means 0.
  dialog.SetViewFilter(view.GetSafeHwnd(), 0, 3, true);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(view.Take(), std::vector<Posted>{});  // opening sends nothing
  QSlider* slider = dialog.GetAmountSlider();
  EXPECT_EQ(slider->value(), 11);
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 16);
  EXPECT_TRUE(dialog.GetEnableCheck()->isChecked());
  EXPECT_EQ(dialog.GetEnableCheck()->text(), "Filter on");
  ASSERT_EQ(dialog.GetModeCombo()->count(), 1);
  EXPECT_EQ(dialog.GetModeCombo()->itemText(0), "Smooth/Sharpen");

  slider->setValue(0);
  slider->setValue(16);
  slider->setValue(8);
  // Each amount is the position minus 8: 0 gives -8, 16 gives 8 and 8 gives 0. The three moves
  // arrive separately and in order, not merged into the last.
  EXPECT_EQ(view.Take(), (std::vector<Posted>{Filter(-8), Filter(8), Filter(0)}));

  // Unchecking switches the filter off and returns the slider to the middle; checking it
  // again sends nothing until the slider moves.
  slider->setValue(12);
  view.Take();
  dialog.GetEnableCheck()->click();
  // The slider's return to 8 must not post an amount of its own, so the off message stands alone.
  EXPECT_EQ(view.Take(), (std::vector<Posted>{{UM_IMAGE_FILTER_OFF, 0, 0}}));
  EXPECT_EQ(slider->value(), 8);
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_FALSE(dialog.GetModeCombo()->isEnabled());
  dialog.GetEnableCheck()->click();
  EXPECT_EQ(view.Take(), std::vector<Posted>{});
  EXPECT_TRUE(slider->isEnabled());

  // Losing activation tells the view's pane, which then destroys the window.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&dialog, &deactivate);
  // This recorder only notes the message, so the dialog lives on until the end of the test.
  EXPECT_EQ(viewPane.Take(), (std::vector<Posted>{{UM_PSMODE_CLOSED, 0, 0}}));
  EXPECT_EQ(view.Take(), std::vector<Posted>{});
}

TEST_F(LensPanesTest, PostProcessingPaneOpensSwitchedOff) {
  Recorder view;
  CImgPSModeDlg dialog;
  // An amount of 0 puts the slider in the middle even though the filter starts switched off.
  dialog.SetViewFilter(view.GetSafeHwnd(), 0, 0, false);
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.GetEnableCheck()->isChecked());
  EXPECT_FALSE(dialog.GetAmountSlider()->isEnabled());
  EXPECT_EQ(dialog.GetAmountSlider()->value(), 8);
  EXPECT_EQ(view.Take(), std::vector<Posted>{});
}
