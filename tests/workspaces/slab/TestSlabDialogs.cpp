/*
 * Drives the slab dialogs as a user would, with synthetic mouse, key and window events, and checks
 * what they show, return and post. Modeless dialogs are created first, then prodded, and posted
 * messages are awaited because they arrive through the event loop. Modal ones need a ModalAnswerer
 * set up before DoModal, since that call blocks until the answerer's callback ends the dialog.
 * Some tests depend on globals, namely the study's pixel spacing and the language file path, which
 * must be set before the dialog is created.
 */
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkActor2DCollection.h>
#include <vtkRenderer.h>
#include <vtkXYPlotActor.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "workspaces/slab/ui/CHistDlg.h"
#include "workspaces/slab/ui/CImageShowButton.h"
#include "workspaces/slab/ui/CJBFDDlg.h"
#include "workspaces/slab/ui/CLayoutBtn.h"
#include "workspaces/slab/ui/CLayoutDlg.h"
#include "workspaces/slab/ui/CLightBoxDlg.h"
#include "workspaces/slab/ui/CThicknessDialog.h"

namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

/// A window that records what it is posted.
class Recorder : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages stay in arrival order, so front() in the tests is the first one posted.
    messages.push_back({message, wParam, lParam});
    return 0;
  }
  std::vector<Message> messages;
};

// Separate recorders for view and page let a test tell which of the two windows a dialog posted
// to. The thickness starts at 10 mm, inside the slider's range.
class FakeOwner : public ThicknessOwner {
 public:
  int GetViewId() const override { return 3049; }
  double GetSlabThickness() const override { return thickness; }
  void SetSlabThickness(double mm) override { thickness = mm; }
  HWND GetOwnerHandle() const override { return view.GetSafeHwnd(); }
  HWND GetPageHandle() const override { return page.GetSafeHwnd(); }
  double thickness = 10;
  Recorder view;
  Recorder page;
};

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // For a move, button is NoButton and the held buttons go in buttons, as Qt reports it. The
  // global position is worked out from where the widget stands at that moment, which matters once
  // a window has been dragged.
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
  // Delivery is synchronous, so the widget's handler has finished when this returns; only what it
  // posts still has to be waited for.
  QApplication::sendEvent(widget, &event);
}

// Column i holds 100 * i in each row. The origin stays at 0, and any centring is left to the code
// under test.
vtkSmartPointer<vtkImageData> RampImage(int width, int height) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      *static_cast<short*>(image->GetScalarPointer(i, j, 0)) = static_cast<short>(100 * i);
  return image;
}

}  // namespace

TEST(ThicknessDialog, RangePositionAndText) {
  // This global outlives the test, so tests that depend on the slider's lower end set it
  // themselves before Create.
  StudyInfo.PixelSpacing[0] = 0.3;
  FakeOwner owner;
  CThicknessDialog dialog(&owner);
  ASSERT_TRUE(dialog.Create());
  // The slider counts thousandths of a millimetre: the 0.3 mm spacing gives 300, the upper limit
  // of 60 mm gives 60000, and the owner's 10 mm gives 10000.
  EXPECT_EQ(dialog.GetSlider()->minimum(), 300);
  EXPECT_EQ(dialog.GetSlider()->maximum(), 60000);
  EXPECT_EQ(dialog.GetSlider()->value(), 10000);
  EXPECT_EQ(dialog.GetDlgItemText(CThicknessDialog::kThicknessText), QStringLiteral("10.000000"));
}

// "%f" of 10 mm and more ("60.000000") was cut by the popup's edges.
TEST(ThicknessDialog, TextFitsThePopupAtEveryThickness) {
  StudyInfo.PixelSpacing[0] = 0.25;
  FakeOwner owner;
  CThicknessDialog dialog(&owner);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  auto* text = qobject_cast<QLabel*>(dialog.GetDlgItem(CThicknessDialog::kThicknessText));
  ASSERT_TRUE(text);
  // From 9999 to 10000 the text grows by a digit, from "9.999000" to "10.000000". The return to
  // 250 at the end checks that a font changed for long text goes back to the dialog's own.
  for (int position : {250, 9999, 10000, 60000, 250}) {
    dialog.GetSlider()->setValue(position);
    // Lets pending layout and paint events run before the label is measured.
    plat::test::PumpEventsFor(10);
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->contentsRect().width())
        << text->text().toStdString();
  }
  EXPECT_EQ(text->font(), dialog.font());  // a short text keeps the dialog's font
}

TEST(ThicknessDialog, ReleaseAtTheLowestPositionSendsTheSpacing) {
  StudyInfo.PixelSpacing[0] = 0.25;
  FakeOwner owner;
  CThicknessDialog dialog(&owner);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  QSlider* slider = dialog.GetSlider();
  slider->setValue(slider->minimum());
  // Letting go of the mouse is what commits the value; the key test below shows that a changed
  // position alone leaves the owner as it was.
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->rect().center());
  ASSERT_TRUE(plat::test::WaitUntil([&] { return !owner.page.messages.empty(); }));
  const Message& m = owner.page.messages.front();
  EXPECT_EQ(m.message, UM_SLAB_THICKNESS);
  EXPECT_EQ(m.wParam, 3049u);
  // The message carries thousandths of a millimetre, 250, while the owner is given 0.25 in
  // millimetres. The wParam is the owner's view id, which tells the page whose slab changed.
  EXPECT_EQ(m.lParam, 250);
  EXPECT_DOUBLE_EQ(owner.thickness, 0.25);
}

TEST(ThicknessDialog, KeysChangeOnlyTheText) {
  StudyInfo.PixelSpacing[0] = 0.25;
  FakeOwner owner;
  CThicknessDialog dialog(&owner);
  ASSERT_TRUE(dialog.Create());
  QSlider* slider = dialog.GetSlider();
  // One key press then moves 10000 to 10500, which reads "10.500000".
  slider->setSingleStep(500);
  QTest::keyClick(slider, Qt::Key_Up);
  EXPECT_EQ(dialog.GetDlgItemText(CThicknessDialog::kThicknessText), QStringLiteral("10.500000"));
  // Gives a posted message time to arrive, since an immediate check would find the list empty
  // either way.
  plat::test::PumpEventsFor(50);
  EXPECT_TRUE(owner.page.messages.empty());
  EXPECT_DOUBLE_EQ(owner.thickness, 10);
}

TEST(ThicknessDialog, DeactivationAsksTheOwnerToClose) {
  FakeOwner owner;
  CThicknessDialog dialog(&owner);
  ASSERT_TRUE(dialog.Create());
  QEvent deactivated(QEvent::ActivationChange);
  // The dialog was never shown, so it is not the active window when the event reaches it, and it
  // takes the change as a deactivation.
  QApplication::sendEvent(&dialog, &deactivated);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return !owner.view.messages.empty(); }));
  EXPECT_EQ(owner.view.messages.front().message, UM_SLAB_THICKNESS_CLOSE);
  // Closing goes to the view alone; no thickness is committed on the way out.
  EXPECT_TRUE(owner.page.messages.empty());
}

TEST(LayoutChooser, HitTestTable) {
  // 300 x 200 in 11 x 4 cells: 27 x 50; pixels 298 and 299 are left over.
  struct {
    int x, y, column, row;
  } cases[] = {{0, 0, 1, 1},     {27, 50, 1, 1},    {28, 51, 2, 2},   {297, 199, 11, 4},
               {298, 10, -1, 1}, {299, 200, -1, 4}, {150, 201, 6, -1}};
  for (auto c : cases) {
    int column = 0, row = 0;
    // A cell includes its far edge: x = 27 is still column 1 and 28 starts column 2, while 297 =
    // 11 * 27 ends the last one. The axes are judged separately, so (298, 10) gives column -1 but
    // a valid row 1.
    CLayoutBtn::HitTest(300, 200, 11, 4, QPoint(c.x, c.y), column, row);
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST(LayoutChooser, ClickWithoutMoveChoosesOneByOne) {
  CLayoutDlg dialog;
  dialog.SetAnchor(40, 30);
  // Must exist before DoModal, which blocks; the callback runs from inside that modal loop.
  plat::test::ModalAnswerer click([&](QWidget*) {
    SendMouse(dialog.GetGrid(), QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton,
              Qt::LeftButton);
    return true;
  });
  const int result = dialog.DoModal();
  // A click in the grid ends the dialog with 0, apart from IDOK and IDCANCEL. The code alone does
  // not prove a choice, so callers must go by GetChoice.
  EXPECT_EQ(result, 0);
  int columns = 0, rows = 0;
  EXPECT_TRUE(dialog.GetChoice(result, columns, rows));
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);
  // The right edge is the anchor's x of 40 plus the dialog's width.
  EXPECT_EQ(dialog.GetRight(), 40 + dialog.width());
}

TEST(LayoutChooser, LeftoverPixelsShowTheWholeGridAndChooseNothing) {
  CLayoutDlg dialog;
  CLayoutBtn* grid = dialog.GetGrid();
  // Fixes the cells at 27 x 50 as in the table above, so x = 299 lies beyond the last column's
  // edge at 297.
  grid->setFixedSize(300, 200);
  plat::test::ModalAnswerer click([&](QWidget*) {
    SendMouse(grid, QEvent::MouseMove, QPoint(299, 100), Qt::NoButton, Qt::NoButton);
    grid->grab();  // paints, which runs the hit test
    EXPECT_EQ(grid->LabelText(), QStringLiteral("11X4"));
    SendMouse(grid, QEvent::MouseButtonPress, QPoint(299, 100), Qt::LeftButton, Qt::LeftButton);
    return true;
  });
  const int result = dialog.DoModal();
  EXPECT_EQ(result, 0);
  int columns = 0, rows = 0;
  // The result is 0 as for a real choice, and only the false return and the -1 column tell the two
  // apart.
  EXPECT_FALSE(dialog.GetChoice(result, columns, rows));
  EXPECT_EQ(columns, -1);
}

TEST(LayoutChooser, CloseAndEscapeChangeNothing) {
  // The close button ends with IDOK and Escape with IDCANCEL, and neither may be read as a layout.
  for (bool escape : {false, true}) {
    CLayoutDlg dialog;
    plat::test::ModalAnswerer answer([&](QWidget*) {
      if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
      else
        qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
      return true;
    });
    const int result = dialog.DoModal();
    EXPECT_EQ(result, escape ? IDCANCEL : IDOK);
    int columns = 0, rows = 0;
    EXPECT_FALSE(dialog.GetChoice(result, columns, rows));
  }
}

TEST(LightBox, CoversTheScreenInWhiteAndEndsOnAClick) {
  CLightBoxDlg dialog;
  QSize covered;
  QRgb centre = 0;
  plat::test::ModalAnswerer answer([&](QWidget*) {
    // Size and colour are taken while the dialog is up, because the release below ends it.
    covered = dialog.size();
    centre = dialog.grab().toImage().pixel(dialog.width() / 2, dialog.height() / 2);
    // The right button is used, so closing does not depend on the left one.
    SendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(covered, QGuiApplication::primaryScreen()->size());
  EXPECT_EQ(qRed(centre), 255);
  EXPECT_EQ(qBlue(centre), 255);
}

TEST(Magnifier, ShowsTheRegionAndHidesWhenThePointerEnters) {
  CJBFDDlg dialog;
  ASSERT_TRUE(dialog.Create());
  auto image = RampImage(100, 100);
  const int ij[2] = {50, 50};
  EXPECT_EQ(dialog.ShowRegion(image, ij, 5000, 10000), 181 * 181);
  EXPECT_EQ(dialog.Redraw(), 0);
  // The 181-pixel picture sits in a 200-pixel control placed one pixel in from the dialog's
  // corner.
  EXPECT_EQ(dialog.GetPicture()->GetShownImage().size(), QSize(181, 181));
  EXPECT_EQ(dialog.GetPicture()->geometry(), QRect(1, 1, 200, 200));
  dialog.ShowWindow(SW_SHOW);
  ASSERT_TRUE(dialog.IsWindowVisible());
  // The magnifier must get out of the way once the pointer is over it. The hiding may come through
  // a posted event, hence the wait.
  SendMouse(dialog.GetPicture(), QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(plat::test::WaitUntil([&] { return !dialog.IsWindowVisible(); }));
}

// Points the dialogs at the English labels in the source tree, because the expected texts such as
// "Max:" come from that file. TearDown clears the global path so later tests do not inherit it.
class HistogramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    // Has to come before the path is built, as a path cannot be made from a null pointer. A fatal
    // failure here also keeps the test body from running.
    ASSERT_NE(source, nullptr);
    LanguageFilePath =
        (std::filesystem::path(source) / "res/Config/Language/Tolvane_en.ini").wstring();
  }
  void TearDown() override { LanguageFilePath.clear(); }
};

TEST_F(HistogramTest, RefreshShowsStatisticsAndOnePlotInput) {
  CHistDlg dialog;
  ASSERT_TRUE(dialog.Create());
  auto image = RampImage(11, 11);  // centred: cell (i, j) at (i - 5, j - 5)
  vtkNew<vtkPoints> points;
  // The samples read 0, 500 and 1000, and the one at x = 60 misses the image and counts as 0, so
  // the mean is 1500 / 4 = 375.
  for (double x : {-5.0, 0.0, 5.0, 60.0}) points->InsertNextPoint(x, 0, 0);
  dialog.GetSamples()->SetPoints(points);
  dialog.SetImage(image);
  dialog.ShowWindow(SW_SHOW);
  dialog.Refresh();
  // The repeat checks that refreshing does not add a second plot to the renderer.
  dialog.Refresh();
  EXPECT_EQ(dialog.GetDlgItemText(CHistDlg::kMaximumText), QStringLiteral("Max:1000.00"));
  EXPECT_EQ(dialog.GetDlgItemText(CHistDlg::kMinimumText), QStringLiteral("Min:0.00"));
  EXPECT_EQ(dialog.GetDlgItemText(CHistDlg::kMeanText), QStringLiteral("Mean:375.00"));
  EXPECT_EQ(dialog.GetRenderer()->GetActors2D()->GetNumberOfItems(), 1);
  EXPECT_DOUBLE_EQ(dialog.GetPlot()->GetYRange()[1], 1000);

  dialog.SetImage(nullptr);  // keeps the image
  EXPECT_EQ(dialog.GetImage(), image.Get());
  points->SetPoint(2, 4, 0, 0);
  // SetPoint does not raise the modification time, so without this call the probe could take the
  // samples as unchanged. Moving the point from x = 5 to 4 puts it on cell 9, which holds 900.
  points->Modified();
  dialog.ComputeStatistics();
  EXPECT_EQ(dialog.GetDlgItemText(CHistDlg::kMaximumText), QStringLiteral("Max:900.00"));
  // The plot's upper limit follows the new maximum without another Refresh.
  EXPECT_DOUBLE_EQ(dialog.GetPlot()->GetYRange()[1], 900);
}

TEST_F(HistogramTest, NoSamplesReadZero) {
  CHistDlg dialog;
  ASSERT_TRUE(dialog.Create());
  auto image = RampImage(11, 11);
  dialog.SetImage(image);
  // No points were given to the dialog, so the mean must be a plain zero, not the result of 0 / 0.
  dialog.ComputeStatistics();
  EXPECT_EQ(dialog.GetDlgItemText(CHistDlg::kMeanText), QStringLiteral("Mean:0.00"));
}

TEST_F(HistogramTest, CloseHidesAndOnlyTheLeftButtonAloneDrags) {
  CHistDlg dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  dialog.move(100, 100);
  const QPoint start = dialog.pos();
  SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  // Control held during the move, and the right button held in the one after it, must each leave
  // the window in place.
  SendMouse(&dialog, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton,
            Qt::ControlModifier);
  EXPECT_EQ(dialog.pos(), start);
  SendMouse(&dialog, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton,
            Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(dialog.pos(), start);
  // A fresh press starts a new drag at (10, 10), so the move to (30, 25) shifts the window by
  // exactly (20, 15).
  SendMouse(&dialog, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  SendMouse(&dialog, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(dialog.pos(), start + QPoint(20, 15));

  // Closing only hides the dialog, so the same object can be shown again without another Create.
  dialog.close();
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dialog.IsWindowVisible());
}
