// The view pane under Xvfb: buttons by kind, scroll bar requests, the cell grid, the
// maximise relay through the splitter and the tool windows from the factory.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScreen>
#include <QScrollBar>
#include <memory>

#include "ViewTestRig.h"
#include "views/ui/PaneTools.h"

using namespace viewtest;

namespace {

/// Stands in for the pane's view: records what the pane sends it.
class RecordingView : public plat::Window {
 public:
  // The log is held by reference and belongs to the rig, so the rig has to outlive this window.
  // TearDown releases them in that order.
  RecordingView(plat::WindowBase* parent, MessageLog& log) : plat::Window(parent), log_(log) {}
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Only messages from WM_USER up are logged, which keeps ordinary window traffic out of the
    // counts and orders the tests compare. Each message is still passed on to the base class.
    if (m >= WM_USER) log_.Record(Receiver::View, m, w, l);
    return plat::Window::WindowProc(m, w, l);
  }

 private:
  MessageLog& log_;
};

// Writes every mode it is given into a vector it does not own. The vector belongs to the factory,
// so a test can still read it after the pane has destroyed the tool.
class FakeTool : public PaneToolWindow {
 public:
  explicit FakeTool(std::vector<int>* modes) : modes_(modes) {}
  QWidget* GetWidget() override { return &widget_; }
  void SelectMode(int mode) override { modes_->push_back(mode); }

 private:
  QWidget widget_;
  std::vector<int>* modes_;
};

class FakeFactory : public PaneToolFactory {
 public:
  std::unique_ptr<PaneToolWindow> CreateToolWindow(int dialogId,
                                                   const PaneToolRequest& request) override {
    created.push_back(dialogId);
    // Keeps a copy of the request, so that a test can look at its target after the button call has
    // returned.
    lastRequest = request;
    return std::make_unique<FakeTool>(&modes);
  }
  LayoutChoice RunLayoutChooser(QWidget*, const QPoint&) override { return layout; }

  std::vector<int> created;
  std::vector<int> modes;
  PaneToolRequest lastRequest;
  LayoutChoice layout;
};

class ViewPaneTest : public ::testing::Test {
 protected:
  // The pane posts to whatever handle SetViewHwnd gave it, so the recording view has to be
  // registered before a test presses a button. The factory is set for the whole program, not for
  // this pane.
  void SetUp() override {
    rig_ = std::make_unique<Rig>();
    view_ = std::make_unique<RecordingView>(rig_->pane, rig_->log);
    rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
    SetPaneToolFactory(&factory_);
  }
  // The factory is withdrawn first, so nothing can ask it for a tool during the teardown. The view
  // goes before the rig because it has the rig's pane as parent and writes to the rig's log.
  void TearDown() override {
    SetPaneToolFactory(nullptr);
    view_.reset();
    rig_.reset();
  }

  std::unique_ptr<Rig> rig_;
  std::unique_ptr<RecordingView> view_;
  FakeFactory factory_;
};

}  // namespace

TEST_F(ViewPaneTest, ButtonsFollowKindAndShare) {
  ChildWnd& pane = *rig_->pane;
  pane.resize(300, 400);
  struct Case {
    int kind;
    bool share;
    std::vector<int> shown;  // button indexes, top to bottom
    bool scrollBar;
  } cases[] = {
      {8, false, {0, 3, 4, 7}, true},
      {10, true, {4, 7, 8, 9, 10, 12}, false},
      {0, true, {0}, false},
  };
  // One pane goes through all the rows, so each row also proves that buttons shown for the kind
  // before it are hidden again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pane.SetShareButton(c.share, false);
    pane.SetPaneKind(c.kind);
    int y = 0;
    for (int index = 0; index < kPaneButtonCount; ++index) {
      const bool shown = std::find(c.shown.begin(), c.shown.end(), index) != c.shown.end();
      // isHidden tells whether the button itself was hidden, whatever its parents do, so the check
      // does not depend on the pane being on the screen.
      EXPECT_EQ(!pane.GetButton(index)->isHidden(), shown) << index;
    }
    for (int index : c.shown) {
      // The buttons stack without gaps in the 18 pixel column: x = 300 - 18 = 282, and hidden ones
      // take no room. For kind 8 they sit at y = 0, 18, 36 and 54, and the scroll bar gets the
      // rest, 400 - 72 = 328 pixels from y = 72.
      EXPECT_EQ(pane.GetButton(index)->geometry(), QRect(282, y, 16, 18)) << index;
      y += 18;
    }
    EXPECT_EQ(!pane.GetScrollBar()->isHidden(), c.scrollBar);
    if (c.scrollBar) EXPECT_EQ(pane.GetScrollBar()->geometry(), QRect(282, y, 16, 400 - y));
  }
  EXPECT_EQ(pane.GetButton(0)->toolTipDuration(), 3000);
  EXPECT_FALSE(pane.GetButton(0)->toolTip().isEmpty());
  EXPECT_TRUE(pane.IsQuickChecked());
}

TEST_F(ViewPaneTest, ScrollBar) {
  ChildWnd& pane = *rig_->pane;
  EXPECT_EQ(pane.GetScrollBarMin(), 0);
  EXPECT_EQ(pane.GetScrollBarMax(), 100);
  pane.SetScrollBarPos(150);
  EXPECT_EQ(pane.GetScrollBarPos(), 100);
  pane.SetScrollBarPos(-5);
  EXPECT_EQ(pane.GetScrollBarPos(), 0);
  EXPECT_TRUE(pane.IsScrollBarAtMin());
  // The last position but one already counts as the upper end: 99 of 100.
  pane.SetScrollBarPos(99);
  EXPECT_TRUE(pane.IsScrollBarAtMax());

  pane.OnVScroll(SB_LINEDOWN, 0);  // at max - 1: stays
  pane.SetScrollBarPos(1);
  pane.OnVScroll(SB_PAGEUP, 0);  // near min: stops at min
  // A thumb request brings its own position. SB_ENDSCROLL brings 0 here, yet the last message
  // still reports 40, so the end is reported with the bar's position and not with the argument.
  pane.OnVScroll(SB_THUMBTRACK, 40);
  pane.OnVScroll(SB_ENDSCROLL, 0);
  rig_->Pump();
  ASSERT_EQ(rig_->log.all.size(), 4u);
  // Each pair is wParam, 1 while scrolling and 0 at its end, and lParam, the position. The line
  // down at 99 is posted too, although the position stays the same.
  const std::pair<WPARAM, LPARAM> expected[] = {{1, 99}, {1, 0}, {1, 40}, {0, 40}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rig_->log.all[i].to, Receiver::View);
    EXPECT_EQ(rig_->log.all[i].message, UM_PANE_SCROLL);
    EXPECT_EQ(rig_->log.all[i].wParam, expected[i].first) << i;
    EXPECT_EQ(rig_->log.all[i].lParam, expected[i].second) << i;
  }

  pane.EnableControls(false);
  EXPECT_FALSE(pane.GetScrollBar()->isEnabled());
  EXPECT_FALSE(pane.GetButton(12)->isEnabled());
}

TEST_F(ViewPaneTest, Grid) {
  ChildWnd& pane = *rig_->pane;
  // The cells share what the button column leaves: (518 - 18) / 5 = 100 pixels each.
  ASSERT_TRUE(pane.CreateGrid(QRect(0, 0, 518, 300), 5, 1));
  for (int k = 0; k < 5; ++k) {
    plat::Window* cell = pane.GetGridCell(k);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetDlgCtrlID(), k);
    EXPECT_EQ(cell->geometry(), QRect(k * 100, 0, 100, 300));
  }
  EXPECT_EQ(pane.GetGridCell(5), nullptr);
  plat::Window* first = pane.GetGridCell(0);
  EXPECT_FALSE(pane.CreateGrid(QRect(0, 0, 518, 300), 0, 1));  // the old cells stay
  EXPECT_EQ(pane.GetGridCell(0), first);
  EXPECT_EQ(pane.GetGridColumns(), 5);

  // A resize lays the grid out again, as UM_PANE_RESIZED does.
  pane.resize(618, 200);
  // The new layout is (618 - 18) / 5 = 120 pixels a cell, so cell 4 starts at 480. It is read only
  // after the queued messages have run.
  rig_->Pump();
  EXPECT_EQ(pane.GetGridCell(4)->geometry(), QRect(480, 0, 120, 200));
  // The size packed into wParam decides, width in the low word and height in the high one: the
  // cells go back to 100 pixels although the pane itself is still 618 by 200.
  plat::SendMessage(pane.GetSafeHwnd(), UM_PANE_RESIZED, MAKEWPARAM(518, 300), 0);
  EXPECT_EQ(pane.GetGridCell(4)->geometry(), QRect(400, 0, 100, 300));
  pane.ShowGridCells(false);
  EXPECT_TRUE(pane.GetGridCell(2)->isHidden());
}

// The neighbouring pane is hidden and shown within the button call, before any Pump. The view's
// messages are read after the Pump: wParam 1 for maximised, then 0 for restored.
TEST_F(ViewPaneTest, MaximiseTwice) {
  ChildWnd& pane = *rig_->pane;
  pane.OnButton(kPaneBtnMaximize);
  EXPECT_TRUE(pane.IsMaximized());
  EXPECT_TRUE(rig_->other->isHidden());
  pane.OnButton(kPaneBtnMaximize);
  EXPECT_FALSE(rig_->other->isHidden());
  rig_->Pump();
  ASSERT_EQ(rig_->log.Count(Receiver::View, UM_PANE_MAXIMIZE), 2);
  EXPECT_EQ(rig_->log.all[0].wParam, 1u);
  EXPECT_EQ(rig_->log.all[1].wParam, 0u);
}

TEST_F(ViewPaneTest, LensTwiceTellsThePage) {
  ChildWnd& pane = *rig_->pane;
  pane.OnButton(kPaneBtnLens);
  ASSERT_NE(pane.GetToolWindow(IDD_LENS_PANE), nullptr);
  EXPECT_EQ(factory_.lastRequest.target, view_->GetSafeHwnd());
  plat::SendMessage(pane.GetSafeHwnd(), UM_LENS_MODE_CYCLE, 4, 0);
  EXPECT_EQ(factory_.modes, std::vector<int>{4});
  // The second press closes the tool and tells the page, which gets exactly one UM_LENS_OFF for
  // the pair of presses.
  pane.OnButton(kPaneBtnLens);
  EXPECT_EQ(pane.GetToolWindow(IDD_LENS_PANE), nullptr);
  rig_->Pump();
  ASSERT_NE(rig_->log.Find(Receiver::Page, UM_LENS_OFF), nullptr);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_LENS_OFF), 1);
}

TEST_F(ViewPaneTest, ButtonsPostToTheView) {
  ChildWnd& pane = *rig_->pane;
  for (int index : {kPaneBtnThickness, kPaneBtnSnapshot, kPaneBtnShare, kPaneBtnPseudoColor,
                    kPaneBtnList, kPaneBtnQuick})
    pane.OnButton(index);
  rig_->Pump();
  std::vector<UINT> got;
  for (const Received& r : rig_->log.all) got.push_back(r.message);
  // Six buttons leave four messages: the list and quick buttons add none. The comparison covers
  // the order as well, so it also fails on an extra message to any receiver.
  EXPECT_EQ(got,
            (std::vector<UINT>{UM_SLAB_THICKNESS, UM_VIEW_EXPORT, UM_VIEW_SHARE, UM_PSEUDO_COLOR}));
}

TEST_F(ViewPaneTest, LayoutChooser) {
  ChildWnd& pane = *rig_->pane;
  pane.resize(518, 300);
  factory_.layout = {1, 3, 2};  // closed with the default button: nothing
  pane.OnButton(kPaneBtnLayout);
  EXPECT_EQ(pane.GetGridColumns(), 0);
  factory_.layout = {0, 3, 2};
  pane.OnButton(kPaneBtnLayout);
  EXPECT_EQ(pane.GetGridColumns(), 3);
  EXPECT_EQ(pane.GetGridRows(), 2);
  // The log is read without a Pump after the button call, so the page has to have been told by the
  // time OnButton returns. Columns travel in wParam and rows in lParam.
  const Received* layout = rig_->log.Find(Receiver::Page, UM_CROSS_GRID_LAYOUT);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->wParam, 3u);
  EXPECT_EQ(layout->lParam, 2);
}

// A pane whose button lies near the right or bottom edge of the screen opens its tool window
// inside the screen, its close button too.
TEST_F(ViewPaneTest, ToolWindowsOpenInsideTheScreen) {
  ChildWnd& pane = *rig_->pane;
  QWidget* top = pane.window();
  const QRect area = top->screen()->availableGeometry();
  // The button's place inside the top-level window. Moving that window to at - offset puts the
  // button itself at the wanted screen point.
  const QPoint offset = pane.GetButton(kPaneBtnSurfaceModel)->mapTo(top, QPoint(0, 0));
  // Where the button goes: 40 pixels from the right edge, then 100 from the bottom.
  const QPoint buttonAt[] = {{area.right() - 40, area.top() + 20},
                             {area.left() + 20, area.bottom() - 100}};
  for (const QPoint& at : buttonAt) {
    SCOPED_TRACE(at.x());
    const QPoint corner = at - offset;
    top->move(corner);
    // The display carries out a move in its own time, so the test waits until the window reports
    // the new corner before it presses the button.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return top->pos() == corner; }));
    // This first press only brings the tool into being, so that it can be hidden and given a known
    // size before the press that counts.
    pane.OnButton(kPaneBtnSurfaceModel);
    PaneToolWindow* tool = pane.GetToolWindow(IDD_SURFACE_MODEL);
    ASSERT_NE(tool, nullptr);
    QWidget* window = tool->GetWidget();
    window->hide();
    // At 240 by 420 the tool fits neither in the 40 pixels right of the first button place nor in
    // the 100 below the second, so opening it at the button would leave the screen.
    window->setMinimumSize(240, 420);
    // The same widget is read after this press, so pressing the button for a hidden tool has to
    // show it again and not replace it.
    pane.OnButton(kPaneBtnSurfaceModel);
    EXPECT_TRUE(area.contains(QRect(window->pos(), window->size())))
        << window->x() << "," << window->y() << " in " << area.width() << "x" << area.height();
    window->hide();
  }
}

TEST_F(ViewPaneTest, WithoutAFactoryToolButtonsDoNothing) {
  SetPaneToolFactory(nullptr);
  ChildWnd& pane = *rig_->pane;
  for (int index : {kPaneBtnLayout, kPaneBtnSurfaceModel, kPaneBtnPostProcessing, kPaneBtnLens,
                    kPaneBtnJawProperty})
    pane.OnButton(index);
  rig_->Pump();
  EXPECT_TRUE(rig_->log.all.empty()) << rig_->log.Describe();
  EXPECT_EQ(pane.GetToolWindow(IDD_POST_PROCESSING), nullptr);
}
