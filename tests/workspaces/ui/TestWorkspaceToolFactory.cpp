// The workspaces' tool factory runs the layout chooser for a pane: a click on a cell gives
// result 0 with its counts; Escape, "X" and a click beside the cells give result 1.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "implant/ui/CCMCReconParaDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"
#include "workspaces/slab/ui/CLayoutBtn.h"
#include "workspaces/slab/ui/CLayoutDlg.h"
#include "workspaces/ui/WorkspaceToolFactory.h"

namespace {

// Clicks as a user would, in three steps whose order matters: the move sets the pointer position,
// the forced paint works out the cell under it, and the press then acts on that cell.
void PressAt(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  widget->grab();  // paints, which runs the hit test
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(WorkspaceToolFactory, LayoutChooserGivesCountsOnlyForACell) {
  plat::Window pane;
  pane.resize(200, 100);
  WorkspaceToolFactory factory;
  enum class Answer { SecondCell, Beside, Escape, Close };
  struct Case {
    Answer answer;
    int result, columns, rows;
  } cases[] = {{Answer::SecondCell, 0, 2, 1},
               {Answer::Beside, 1, 0, 0},
               {Answer::Escape, 1, 0, 0},
               {Answer::Close, 1, 0, 0}};
  for (const Case& c : cases) {
    // The answerer must exist before the chooser starts, because RunLayoutChooser returns only
    // once the dialog has been answered.
    plat::test::ModalAnswerer answerer([&](QWidget* modal) {
      auto* dialog = dynamic_cast<CLayoutDlg*>(modal);
      if (!dialog) return false;
      CLayoutBtn* grid = dialog->GetGrid();
      // The grid has 11 columns. One cell width plus 2 pixels lands in the second column, and y =
      // 2 in the first row, hence 2 columns and 1 row.
      const int cellWidth = grid->width() / 11;
      switch (c.answer) {
        case Answer::SecondCell: PressAt(grid, QPoint(cellWidth + 2, 2)); break;
        case Answer::Beside:
          // At 227 pixels wide, integer division still gives 20 per cell, so the columns end at
          // 220 and the press at x = 225 hits none of them.
          grid->setFixedSize(11 * 20 + 7, 80);  // 7 pixels beside the last column
          PressAt(grid, QPoint(11 * 20 + 5, 10));
          break;
        case Answer::Escape: QTest::keyClick(dialog, Qt::Key_Escape); break;
        case Answer::Close: qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click(); break;
      }
      return true;
    });
    const LayoutChoice choice = factory.RunLayoutChooser(&pane, QPoint(30, 40));
    EXPECT_EQ(choice.result, c.result) << static_cast<int>(c.answer);
    // The counts are compared only for a chosen cell; the zeros in the other cases are
    // placeholders.
    if (c.result == 0) {
      EXPECT_EQ(choice.columns, c.columns);
      EXPECT_EQ(choice.rows, c.rows);
    }
  }
}

}  // namespace

namespace {

// The 3D view's surface-model pane posts to the main window the pane belongs to.
TEST(WorkspaceToolFactory, SurfaceModelPaneTalksToTheMainWindow) {
  plat::Window main;
  // The role marks this window as the main one, which is how it differs from the pane given as the
  // parent.
  main.SetRole(plat::WindowRole::Main);
  int posts = 0;
  main.MapMessage(UM_ISO_SURFACE, [&](WPARAM, LPARAM) -> LRESULT { return ++posts; });
  plat::Window pane(&main);
  WorkspaceToolFactory factory;
  PaneToolRequest request;
  request.parent = &pane;
  std::unique_ptr<PaneToolWindow> window = factory.CreateToolWindow(IDD_SURFACE_MODEL, request);
  ASSERT_TRUE(window);
  auto* dialog = dynamic_cast<CCMCReconParaDlg*>(window->GetWidget());
  ASSERT_NE(dialog, nullptr);
  // Calls the handler directly, so the dialog needn't be shown; the post is then awaited through
  // the event loop.
  dialog->OnShowClicked();
  EXPECT_TRUE(plat::test::WaitUntil([&] { return posts == 1; }));
}

}  // namespace
