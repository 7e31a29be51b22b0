// The panoramic curve list over a model of default and project curves: its lines, what a
// selection shows, edits that stay private until Apply or OK, and the remark saved at once.
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ListDialogLanguage.h"
#include "basics/StudyInfo.h"
#include "panorama/PanCurveModel.h"
#include "panorama/ui/CPanListDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/GuiTestApp.h"

namespace {

using Dlg = CPanListDlg;

// The dialog works on model_ and reports through callbacks that write to the fixture's members, so
// tests can count calls. Those callbacks capture the fixture, and a dialog must not outlive it; in
// the tests it is a local.
class PanListDlgTest : public ::testing::Test {
 protected:
  // StudyInfo is global, so it is copied here and put back in TearDown to keep one test from
  // affecting the next. With a pixel spacing of 0.25, slider position 28 reads 7.000000.
  // Enhancement stays off unless a test turns PAN_PROCESSED on.
  void SetUp() override {
    saved_ = StudyInfo;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 0.25;
    StudyInfo.Settings.PAN_PROCESSED = false;
  }
  void TearDown() override { StudyInfo = saved_; }

  /// defaults + projects curves; curve i has length 40 + i, spacing 10 + i, colour bytes
  /// (10 i, 20, 30, 0), surface shown for odd i, band hidden for i = 1.
  void MakeCurves(int defaults, int projects, int current) {
    // Curves are appended, so the numbering holds only for a model that starts empty; looping
    // tests call BeginDefaultPans before this. Curve 2, for example, gets length 42, spacing 12,
    // colour bytes 20, 20, 30, 0 and a hidden surface.
    for (int i = 0; i < defaults + projects; ++i) {
      SPanLineData& record = model_.AddPan()->record;
      record.CrossSectionLength = 40 + i;
      record.CrossSectionSpacing = 10 + i;
      const uint8_t colour[4] = {static_cast<uint8_t>(10 * i), 20, 30, 0};
      std::copy(colour, colour + 4, record.SurfaceColor);
      record.ShowCurveSurface = i % 2;
      record.ShowBand = i == 1 ? 0 : 1;
    }
    // The counts decide what each curve is: the first defaultPanCount are default curves and the
    // rest, up to totalPanCount, are project curves. A current index of -1 means that none is
    // current.
    model_.defaultPanCount = defaults;
    model_.totalPanCount = defaults + projects;
    model_.currentIndex = current;
  }

  std::unique_ptr<Dlg> Open() {
    PanListLinks links;
    // Stores the index as it is at the moment of the call, which shows that the model was already
    // updated when the callback ran.
    links.showCurrentCurve = [this] { shownCurrents_.push_back(model_.currentIndex); };
    links.enhancePanorama = [this] { ++enhancements_; };
    auto dialog = std::make_unique<Dlg>(nullptr, model_, std::move(links));
    EXPECT_TRUE(dialog->Create());
    return dialog;
  }

  static QListWidget* List(Dlg& d) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(Dlg::kListId));
  }
  static QSlider* Slider(Dlg& d, int id) { return qobject_cast<QSlider*>(d.GetDlgItem(id)); }
  static QAbstractButton* Button(Dlg& d, int id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
  }
  static QPlainTextEdit* Remark(Dlg& d) {
    return qobject_cast<QPlainTextEdit*>(d.GetDlgItem(Dlg::kRemarkId));
  }
  // The lines as displayed, including the # in front of the current curve.
  static std::vector<std::string> Lines(Dlg& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < List(d)->count(); ++i)
      lines.push_back(List(d)->item(i)->text().toStdString());
    return lines;
  }
  // Covers the controls that need a selected curve. Apply, OK and Cancel are left out because they
  // work without one.
  static void ExpectEditingEnabled(Dlg& d, bool enabled) {
    for (int id : {Dlg::kColourId, Dlg::kLengthId, Dlg::kSpacingId, Dlg::kShowSurfaceId,
                   Dlg::kHideSurfaceId, Dlg::kShowBandId, Dlg::kHideBandId, Dlg::kSaveRemarkId})
      EXPECT_EQ(d.GetDlgItem(id)->isEnabled(), enabled) << id;
  }
  // A click on a disabled button does nothing in Qt, so a command takes effect here only when a
  // user could have given it.
  static void Command(Dlg& d, int id) { Button(d, id)->click(); }

  StudyInfoRecord saved_;
  PanCurveModel model_;
  std::vector<int> shownCurrents_;
  int enhancements_ = 0;
};

// Project curves are numbered from 1 again after the defaults: with two defaults, the curve at
// index 2 is Pan_1. The last two cases have no current curve and so no mark, and the last has no
// lines at all.
TEST_F(PanListDlgTest, LinesNameDefaultAndProjectCurvesAndMarkTheCurrentOne) {
  struct Case {
    int defaults, projects, current;
    std::vector<std::string> lines;
  } cases[] = {
      {2, 1, 2, {"DefaultPan_1", "DefaultPan_2", "#Pan_1"}},
      {2, 1, 0, {"#DefaultPan_1", "DefaultPan_2", "Pan_1"}},
      {0, 3, 1, {"Pan_1", "#Pan_2", "Pan_3"}},
      {1, 0, -1, {"DefaultPan_1"}},
      {0, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.defaults << " + " << c.projects);
    // Starts the model again for each case, so that curves of the previous one do not show up in
    // the list.
    model_.BeginDefaultPans();
    MakeCurves(c.defaults, c.projects, c.current);
    auto dialog = Open();
    EXPECT_EQ(Lines(*dialog), c.lines);
    EXPECT_EQ(Slider(*dialog, Dlg::kLengthId)->minimum(), 2);
    EXPECT_EQ(Slider(*dialog, Dlg::kLengthId)->maximum(), 100);
    EXPECT_EQ(Slider(*dialog, Dlg::kSpacingId)->minimum(), 1);
    EXPECT_EQ(Slider(*dialog, Dlg::kSpacingId)->maximum(), 30);
    // Nothing to edit until a line is chosen.
    ExpectEditingEnabled(*dialog, false);
    // An empty list has no row to select, so editing stays disabled.
    if (c.lines.empty()) continue;
    List(*dialog)->setCurrentRow(0);
    ExpectEditingEnabled(*dialog, true);
  }
}

// The rows are visited out of order, and row 0 comes after the one with a remark, so a remark left
// over from the previous selection would be noticed. Colour bytes 10, 20, 30 read as 0x1E140A, red
// in the lowest byte, and spacing 11 x 0.25 shows as 2.750000.
TEST_F(PanListDlgTest, ASelectedCurveShowsItsSettings) {
  MakeCurves(2, 1, 2);
  model_.GetPan(2)->record.CrossSectionSpacing = 28;
  // The record separates lines with CR LF while the edit field shows LF alone.
  model_.GetPan(2)->record.Remark = u"upper jaw\r\nleft";
  auto dialog = Open();
  struct Case {
    int row;
    COLORREF colour;
    bool surface, band;
    int length, spacing;
    const char *lengthText, *spacingText, *remark;
  } cases[] = {
      {1, 0x1E140A, true, false, 41, 11, "41", "2.750000", ""},
      {2, 0x1E1414, false, true, 42, 28, "42", "7.000000", "upper jaw\nleft"},
      {0, 0x1E1400, false, true, 40, 10, "40", "2.500000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    List(*dialog)->setCurrentRow(c.row);
    auto* picker = dynamic_cast<plat::CXColourPicker*>(dialog->GetDlgItem(Dlg::kColourId));
    EXPECT_EQ(picker->GetColour(), c.colour);
    EXPECT_EQ(Button(*dialog, Dlg::kShowSurfaceId)->isChecked(), c.surface);
    EXPECT_EQ(Button(*dialog, Dlg::kHideSurfaceId)->isChecked(), !c.surface);
    EXPECT_EQ(Button(*dialog, Dlg::kShowBandId)->isChecked(), c.band);
    EXPECT_EQ(Button(*dialog, Dlg::kHideBandId)->isChecked(), !c.band);
    EXPECT_EQ(Slider(*dialog, Dlg::kLengthId)->value(), c.length);
    EXPECT_EQ(Slider(*dialog, Dlg::kSpacingId)->value(), c.spacing);
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kLengthTextId).toStdString(), c.lengthText);
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kSpacingTextId).toStdString(), c.spacingText);
    EXPECT_EQ(Remark(*dialog)->toPlainText().toStdString(), c.remark);
  }
  // Showing a curve edits nothing.
  EXPECT_EQ(dialog->Entries()[2].crossSectionSpacing, 28);
  EXPECT_EQ(dialog->Entries()[1].crossSectionLength, 41);
}

// Edits two curves, first row 0 and then row 1, so Apply has to write more than the selected one,
// and the selected row becomes the current curve.
TEST_F(PanListDlgTest, EditsStayPrivateUntilApplyWhichWritesEveryCurveAndMovesTheMark) {
  MakeCurves(2, 1, 2);
  auto dialog = Open();
  dialog->show();
  List(*dialog)->setCurrentRow(0);
  Command(*dialog, Dlg::kShowSurfaceId);
  Command(*dialog, Dlg::kHideBandId);
  Slider(*dialog, Dlg::kLengthId)->setValue(77);
  Slider(*dialog, Dlg::kSpacingId)->setValue(28);
  EXPECT_EQ(dialog->GetDlgItemText(Dlg::kSpacingTextId), "7.000000");
  EXPECT_EQ(dialog->GetDlgItemText(Dlg::kLengthTextId), "77");
  // 0x00C0B0A0 is red A0, green B0, blue C0, and reaches the record in that byte order, followed
  // by 0.
  plat::SendMessage(dialog->GetSafeHwnd(), UM_COLOUR_CHANGED, 0x00C0B0A0, Dlg::kColourId);
  List(*dialog)->setCurrentRow(1);
  Command(*dialog, Dlg::kShowBandId);

  // A reference to the live record, so the same name shows the old values before Apply and the new
  // ones after it.
  const SPanLineData& first = model_.GetPan(0)->record;
  EXPECT_EQ(first.CrossSectionLength, 40);
  EXPECT_EQ(first.ShowBand, 1);
  EXPECT_EQ(model_.GetPan(1)->record.ShowBand, 0);
  // Selecting a row does not make its curve current here; that waits for Apply or OK.
  EXPECT_EQ(model_.currentIndex, 2);
  EXPECT_TRUE(shownCurrents_.empty());

  Command(*dialog, Dlg::kApplyId);
  EXPECT_EQ(model_.currentIndex, 1);
  // Called once, and with the new index already in the model.
  EXPECT_EQ(shownCurrents_, std::vector<int>{1});
  EXPECT_EQ(first.ShowCurveSurface, 1);
  EXPECT_EQ(first.ShowBand, 0);
  EXPECT_EQ(first.CrossSectionLength, 77);
  EXPECT_EQ(first.CrossSectionSpacing, 28);
  EXPECT_EQ(std::vector<int>(first.SurfaceColor, first.SurfaceColor + 4),
            (std::vector<int>{0xA0, 0xB0, 0xC0, 0}));
  EXPECT_EQ(model_.GetPan(1)->record.ShowBand, 1);
  EXPECT_EQ(model_.GetPan(2)->record.CrossSectionLength, 42);  // untouched curve unchanged
  // The # moves from Pan_1 to the applied curve, and the selection stays on its row although the
  // lines have changed.
  EXPECT_EQ(Lines(*dialog), (std::vector<std::string>{"DefaultPan_1", "#DefaultPan_2", "Pan_1"}));
  EXPECT_EQ(List(*dialog)->currentRow(), 1);
  EXPECT_TRUE(dialog->isVisible());  // Apply leaves the dialog open
}

// Cancel leaves the current curve at 2 and the length at 40 even when the panorama is processed.
// OK makes row 0 current and writes 60 in both of its cases, but asks for the enhancement only
// when PAN_PROCESSED is set.
TEST_F(PanListDlgTest, CancelDropsEditsAndOkWritesThemWithTheEnhancementWhenAsked) {
  struct Case {
    int closeWith;
    bool processed;
    int current, length, enhancements;
  } cases[] = {{IDCANCEL, true, 2, 40, 0}, {IDOK, false, 0, 60, 0}, {IDOK, true, 0, 60, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.closeWith << " processed " << c.processed);
    model_.BeginDefaultPans();
    MakeCurves(2, 1, 2);
    // Both records belong to the fixture and would otherwise add up over the cases.
    shownCurrents_.clear();
    enhancements_ = 0;
    StudyInfo.Settings.PAN_PROCESSED = c.processed;
    auto dialog = Open();
    dialog->show();
    List(*dialog)->setCurrentRow(0);
    Slider(*dialog, Dlg::kLengthId)->setValue(60);
    Command(*dialog, c.closeWith);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GetResult(), c.closeWith);
    EXPECT_EQ(model_.currentIndex, c.current);
    EXPECT_EQ(model_.GetPan(0)->record.CrossSectionLength, c.length);
    EXPECT_EQ(shownCurrents_.size(), c.closeWith == IDOK ? 1u : 0u);
    EXPECT_EQ(enhancements_, c.enhancements);
  }
}

// PAN_PROCESSED is on, so that an enhancement started by mistake would be counted. The callback
// checks at the end cover both dialogs: the one without curves and the one with curves but no
// selected row.
TEST_F(PanListDlgTest, WithoutCurvesOrSelectionApplyAndOkChangeNothing) {
  StudyInfo.Settings.PAN_PROCESSED = true;
  {
    auto dialog = Open();
    Command(*dialog, Dlg::kApplyId);
    Command(*dialog, IDOK);
    EXPECT_EQ(dialog->GetResult(), IDOK);
  }
  // The first dialog is gone by now, as its block has ended, so the model can change without a
  // dialog open on it.
  MakeCurves(1, 1, 1);
  auto dialog = Open();
  Command(*dialog, Dlg::kApplyId);
  EXPECT_EQ(model_.currentIndex, 1);
  EXPECT_EQ(Lines(*dialog), (std::vector<std::string>{"DefaultPan_1", "#Pan_1"}));
  EXPECT_TRUE(shownCurrents_.empty());
  EXPECT_EQ(enhancements_, 0);
}

// The remark takes a different path from the other edits: its own button writes it straight to the
// record, while the length of 90 set beside it is dropped by Cancel and stays 42.
TEST_F(PanListDlgTest, ASavedRemarkGoesIntoTheRecordAtOnceAndSurvivesCancel) {
  MakeCurves(2, 1, 2);
  auto dialog = Open();
  List(*dialog)->setCurrentRow(2);
  Slider(*dialog, Dlg::kLengthId)->setValue(90);
  Remark(*dialog)->setPlainText(QStringLiteral("first molar\nroot"));
  EXPECT_TRUE(dialog->GetDlgItem(Dlg::kSaveRemarkId)->isEnabled());
  Command(*dialog, Dlg::kSaveRemarkId);
  // Saving disables the button until the text changes again.
  EXPECT_FALSE(dialog->GetDlgItem(Dlg::kSaveRemarkId)->isEnabled());
  EXPECT_EQ(model_.GetPan(2)->record.Remark, u"first molar\r\nroot");
  EXPECT_EQ(model_.GetPan(2)->record.CrossSectionLength, 42);
  Remark(*dialog)->insertPlainText(QStringLiteral("x"));  // typing enables the button again
  EXPECT_TRUE(dialog->GetDlgItem(Dlg::kSaveRemarkId)->isEnabled());
  Command(*dialog, IDCANCEL);
  EXPECT_EQ(model_.GetPan(2)->record.Remark, u"first molar\r\nroot");
  EXPECT_EQ(model_.GetPan(2)->record.CrossSectionLength, 42);
}

// The record keeps at most 255 UTF-16 units, and the cut must not split a pair. 254 letters and an
// emoji make 256 units, and cutting at 255 would leave half the emoji, so 254 remain; with 253
// letters it just fits. In the last case the line break becomes CR LF, and a cut at 255 would
// leave a lone CR.
TEST_F(PanListDlgTest, ALongRemarkIsCutToWholeCharactersOfTheRecord) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  struct Case {
    QString typed;
    int kept;
  } cases[] = {{QString(300, QLatin1Char('a')), 255},
               {QString(254, QLatin1Char('a')) + emoji, 254},
               {QString(253, QLatin1Char('a')) + emoji, 255},
               {QString(254, QLatin1Char('a')) + QStringLiteral("\nb"), 254}};
  MakeCurves(0, 1, 0);
  auto dialog = Open();
  List(*dialog)->setCurrentRow(0);
  for (const Case& c : cases) {
    // Setting a new text enables the save button again after the previous case, without which the
    // click would do nothing.
    Remark(*dialog)->setPlainText(c.typed);
    Command(*dialog, Dlg::kSaveRemarkId);
    const std::u16string& stored = model_.GetPan(0)->record.Remark;
    EXPECT_EQ(static_cast<int>(stored.size()), c.kept);
    // Comparing with the typed text works although line breaks are converted, because the one case
    // with a break is cut before it.
    EXPECT_EQ(QString::fromStdU16String(stored), c.typed.left(c.kept));
  }
}

TEST_F(PanListDlgTest, EveryTextHasItsKeyInTheFourLanguageFiles) {
  // No owner, curves or callbacks are needed, as the dialog is created and read but never applied.
  ExpectKeysInEveryLanguage(
      [this] { return std::make_unique<Dlg>(nullptr, model_, PanListLinks{}); });
}

}  // namespace
