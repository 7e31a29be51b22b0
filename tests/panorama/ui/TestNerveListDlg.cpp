// The nerve list over a nerve manager of straight nerves: its lines, the current nerve set by a
// selection, edits that stay private until Apply or OK, and what the main window is told.
#include <QAbstractButton>
#include <QListWidget>
#include <QSlider>
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ListDialogLanguage.h"
#include "panorama/NerveManager.h"
#include "panorama/PanTestTools.h"
#include "panorama/PanViewPorts.h"
#include "panorama/ui/CNerveListDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

using Dlg = CNerveListDlg;
// Offset from UM_NERVES_CHANGED so that the marker gets its own handler and is not recorded as a
// post.
constexpr UINT kEndOfPosts = UM_NERVES_CHANGED + 1000;

// Lets a NerveManager run without any view: the calls it makes to its host do nothing.
struct NoViews : NerveViewHost {
  void AddTo3DView(vtkProp*) override {}
  void RemoveFrom3DView(vtkProp*) override {}
  void ClearWidgets(int) override {}
  void ClearCrossSectionNerves() override {}
};

/// Records each UM_NERVES_CHANGED as (wParam, lParam); a marker posted last tells when every
/// earlier post has arrived.
class MainWindow : public plat::Window {
 public:
  MainWindow() {
    SetRole(plat::WindowRole::Main);
    MapMessage(UM_NERVES_CHANGED, [this](WPARAM w, LPARAM l) {
      posts.emplace_back(w, l);
      return LRESULT(0);
    });
    MapMessage(kEndOfPosts, [this](WPARAM, LPARAM) {
      ended = true;
      return LRESULT(0);
    });
  }
  /// Everything posted so far.
  std::vector<std::pair<WPARAM, LPARAM>> Posts() {
    // Cleared first so that a second call waits for its own marker, not for the one that arrived
    // earlier. The list is not cleared: a test that repeats its steps has to empty posts itself.
    ended = false;
    plat::PostMessage(GetSafeHwnd(), kEndOfPosts, 0, 0);
    EXPECT_TRUE(plat::test::WaitUntil([this] { return ended; }));
    return posts;
  }
  std::vector<std::pair<WPARAM, LPARAM>> posts;
  bool ended = false;
};

// The members depend on their order: nerves_ is given views_, so views_ is declared first. Dialogs
// are locals of the tests and so are destroyed before the window and the manager they were given.
class NerveListDlgTest : public ::testing::Test {
 protected:
  /// Nerve i: diameter from the list, colour (1, 0.5, i / 4), shown but for i = 1, a straight
  /// line of three points.
  void MakeNerves(const std::vector<double>& diameters) {
    // Indices start at 0, so the manager must be empty here; a test that calls this in a loop
    // resets it first.
    for (size_t i = 0; i < diameters.size(); ++i) {
      NerveNode* nerve = nerves_.AddNerve();
      nerve->record.DiameterMm = diameters[i];
      nerve->record.Visible = i == 1 ? 0 : 1;
      nerve->actor->GetProperty()->SetColor(1, 0.5, i / 4.0);
      nerve->actor->SetVisibility(nerve->record.Visible);
      for (int p = 0; p < 3; ++p) nerve->points->InsertNextPoint(4.0 * p, 10.0 * i, 0);
      // The count is raised by hand before UpdateTube is called with the new index. Points and
      // diameter are set by then, as the tube is measured against both.
      ++nerves_.nerveCount;
      nerves_.UpdateTube(static_cast<int>(i));
    }
    // The last nerve becomes current, so selecting an earlier row is a visible change.
    nerves_.currentIndex = nerves_.nerveCount - 1;
  }
  std::unique_ptr<Dlg> Open() {
    auto dialog = std::make_unique<Dlg>(&main_, nerves_);
    EXPECT_TRUE(dialog->Create());
    return dialog;
  }
  static QListWidget* List(Dlg& d) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(Dlg::kListId));
  }
  static QSlider* Diameter(Dlg& d) {
    return qobject_cast<QSlider*>(d.GetDlgItem(Dlg::kDiameterId));
  }
  static QAbstractButton* Button(Dlg& d, int id) {
    return qobject_cast<QAbstractButton*>(d.GetDlgItem(id));
  }
  static void ExpectEditingEnabled(Dlg& d, bool enabled) {
    for (int id : {Dlg::kColourId, Dlg::kDiameterId, Dlg::kShowId, Dlg::kHideId})
      EXPECT_EQ(d.GetDlgItem(id)->isEnabled(), enabled) << id;
  }
  /// Largest distance of the tube's points from the nerve's line.
  double TubeRadius(int index) const {
    vtkPolyData* tube = nerves_.GetNerve(index)->tube;
    double largest = 0;
    for (vtkIdType i = 0; i < tube->GetNumberOfPoints(); ++i) {
      const double* p = tube->GetPoint(i);
      largest = std::max(largest, std::hypot(p[1] - 10.0 * index, p[2]));
    }
    return largest;
  }

  StudyScope study_{0.5, 0.5};
  NoViews views_;
  NerveManager nerves_{views_};
  MainWindow main_;
};

// The slider counts tenths and drops the rest: 2.55 gives position 25 and the text 2.500000, and
// 0.04 gives position 0. Colours are read as 0xBBGGRR, so (1, 0.5, 0.25) becomes 0x3F7FFF, with
// 0.25 x 255 = 63.75 cut to 63.
TEST_F(NerveListDlgTest, LinesAndASelectionThatShowsTheNerveAndMakesItCurrent) {
  MakeNerves({2.55, 1.0, 0.04});
  auto dialog = Open();
  std::vector<std::string> lines;
  for (int i = 0; i < List(*dialog)->count(); ++i)
    lines.push_back(List(*dialog)->item(i)->text().toStdString());
  EXPECT_EQ(lines, (std::vector<std::string>{"Nerve_1", "Nerve_2", "Nerve_3"}));
  EXPECT_EQ(Diameter(*dialog)->minimum(), 0);
  EXPECT_EQ(Diameter(*dialog)->maximum(), 100);
  // Opening selects no row, although the manager already has a current nerve.
  ExpectEditingEnabled(*dialog, false);
  EXPECT_EQ(nerves_.currentIndex, 2);

  struct Case {
    int row, position;
    const char* text;
    bool shown;
    COLORREF colour;
  } cases[] = {
      {0, 25, "2.500000", true, 0x007FFF},  // 0.5 x 255 truncates to 127
      {1, 10, "1.000000", false, 0x3F7FFF},
      {2, 0, "0.000000", true, 0x7F7FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    List(*dialog)->setCurrentRow(c.row);
    ExpectEditingEnabled(*dialog, true);
    // The current nerve changes with the selection itself, without waiting for Apply.
    EXPECT_EQ(nerves_.currentIndex, c.row);
    EXPECT_EQ(Diameter(*dialog)->value(), c.position);
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::kDiameterTextId).toStdString(), c.text);
    EXPECT_EQ(Button(*dialog, Dlg::kShowId)->isChecked(), c.shown);
    EXPECT_EQ(Button(*dialog, Dlg::kHideId)->isChecked(), !c.shown);
    auto* picker = dynamic_cast<plat::CXColourPicker*>(dialog->GetDlgItem(Dlg::kColourId));
    EXPECT_EQ(picker->GetColour(), c.colour);
  }
}

// Edits nerve 1 in all its settings, moves to nerve 0 and applies from there, so Apply must also
// write a nerve whose row is no longer selected.
TEST_F(NerveListDlgTest, ApplyWritesEveryNerveRebuildsItsTubeAndTellsTheMainWindow) {
  MakeNerves({2.55, 1.0});
  auto dialog = Open();
  dialog->show();
  List(*dialog)->setCurrentRow(1);
  Diameter(*dialog)->setValue(30);
  EXPECT_EQ(dialog->GetDlgItemText(Dlg::kDiameterTextId), "3.000000");
  Button(*dialog, Dlg::kShowId)->click();
  // The colour travels in wParam as 0x00BBGGRR and the control's id in lParam. 0x00FF0080 is red
  // 128, green 0, blue 255, which the actor later holds as 128/255, 0 and 1.
  plat::SendMessage(dialog->GetSafeHwnd(), UM_COLOUR_CHANGED, 0x00FF0080, Dlg::kColourId);
  List(*dialog)->setCurrentRow(0);  // shown, not moved
  // The edits are still held by the dialog: record and actor keep their old values, and nothing
  // has been posted.
  EXPECT_EQ(nerves_.GetNerve(1)->record.DiameterMm, 1.0);
  EXPECT_FALSE(nerves_.GetNerve(1)->actor->GetVisibility());
  EXPECT_TRUE(main_.Posts().empty());

  Button(*dialog, Dlg::kApplyId)->click();
  // One post for each nerve, with its index in lParam, including nerve 0, which was not edited.
  EXPECT_EQ(main_.Posts(), (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}, {0, 1}}));
  EXPECT_DOUBLE_EQ(nerves_.GetNerve(0)->record.DiameterMm, 2.55);  // kept without a move
  // The radius is half the diameter, 2.55 / 2. A value rewritten from slider position 25 would
  // give 1.25 instead.
  EXPECT_NEAR(TubeRadius(0), 1.275, 1e-6);
  NerveNode* second = nerves_.GetNerve(1);
  EXPECT_DOUBLE_EQ(second->record.DiameterMm, 3.0);
  EXPECT_NEAR(TubeRadius(1), 1.5, 1e-6);
  EXPECT_EQ(second->record.Visible, 1);
  EXPECT_TRUE(second->actor->GetVisibility());
  double rgb[3];
  second->actor->GetProperty()->GetColor(rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 128 / 255.0);
  EXPECT_DOUBLE_EQ(rgb[1], 0);
  EXPECT_DOUBLE_EQ(rgb[2], 1);
  EXPECT_EQ(nerves_.currentIndex, 0);
  EXPECT_TRUE(dialog->isVisible());  // Apply leaves the dialog open
}

// Both cases make the same edits on nerve 0: position 7, which is 0.7, and hidden. Cancel must
// leave 2.55 and no posts; OK must write 0.7 and post once for each of the two nerves.
TEST_F(NerveListDlgTest, CancelDropsEditsButKeepsTheCurrentNerveAndOkApplies) {
  struct Case {
    int closeWith;
    double diameter;
    size_t posts;
  } cases[] = {{IDCANCEL, 2.55, 0}, {IDOK, 0.7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeWith);
    // Nerves and recorded posts would otherwise carry over from the previous case and shift the
    // indices and the count.
    nerves_.Reset();
    main_.posts.clear();
    MakeNerves({2.55, 1.0});
    auto dialog = Open();
    dialog->show();
    List(*dialog)->setCurrentRow(0);
    Diameter(*dialog)->setValue(7);
    Button(*dialog, Dlg::kHideId)->click();
    Button(*dialog, c.closeWith)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(main_.Posts().size(), c.posts);
    EXPECT_DOUBLE_EQ(nerves_.GetNerve(0)->record.DiameterMm, c.diameter);
    // The nerve starts visible, so it stays visible after Cancel and is hidden after OK.
    EXPECT_EQ(nerves_.GetNerve(0)->actor->GetVisibility() != 0, c.closeWith == IDCANCEL);
    // MakeNerves left index 1 current; 0 comes from the selection and outlives Cancel too.
    EXPECT_EQ(nerves_.currentIndex, 0);
  }
}

// Apply and OK are both pressed on an empty list, and the current index must stay at -1.
TEST_F(NerveListDlgTest, WithoutNervesNothingIsEditableOrPosted) {
  auto dialog = Open();
  EXPECT_EQ(List(*dialog)->count(), 0);
  ExpectEditingEnabled(*dialog, false);
  Button(*dialog, Dlg::kApplyId)->click();
  Button(*dialog, IDOK)->click();
  EXPECT_TRUE(main_.Posts().empty());
  EXPECT_EQ(nerves_.currentIndex, -1);
}

TEST_F(NerveListDlgTest, EveryTextHasItsKeyInTheFourLanguageFiles) {
  // No nerves are needed, since the check covers the dialog's own controls and not the list's
  // lines.
  ExpectKeysInEveryLanguage([this] { return std::make_unique<Dlg>(&main_, nerves_); });
}

}  // namespace
