// File > Export BMP in the program's window, chosen with the mouse as a user does: the picture
// shows the window where the menu was, not the menu (the command came while the screen still
// showed it), also over a view that has no frame yet.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include <filesystem>
#include <memory>

#include "app/CaptureCommands.h"
#include "data/shell/ScreenCapture.h"
#include "print/compose/ScreenCaptureCommands.h"
#include "tests/app/ProgramWindowRig.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace {

/// The part of two pictures of one size whose pixels match (each channel within 8).
double Alike(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  long same = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      same += std::abs(qRed(p) - qRed(q)) <= 8 && std::abs(qGreen(p) - qGreen(q)) <= 8 &&
              std::abs(qBlue(p) - qBlue(q)) <= 8;
    }
  return static_cast<double>(same) / (x.width() * x.height());
}

QImage ScreenAt(const QRect& area) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

class ScreenCaptureInMainWindow : public programwindow::ProgramWindowTest {};

TEST_F(ScreenCaptureInMainWindow, ExportBmpCapturesTheWindowWithoutTheMenu) {
  // The axial view lies under the File menu: once showing its frame, and once held as at the
  // start, before its GL window is made (a black widget with no frame).
  for (const bool axialHeld : {false, true}) {
    SCOPED_TRACE(axialHeld ? "axial view held" : "axial view drawn");
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    const std::filesystem::path picture = scratch_.Path() / "screen.bmp";
    int captures = 0;
    // The program's capture writes the same screen into the study's picture folder and opens it.
    MapCaptureCommands(*window, [&] {
      EXPECT_TRUE(SaveScreenToBmp(picture.wstring()));
      ++captures;
    });
    RunModal(*window, [&] {
      auto* page = dynamic_cast<C3DDialog*>(window->GetCtPage());
      ASSERT_TRUE(page);
      vtkMFCWindowZE* axial = page->GetViewWindow(IDC_VIEW_AXIAL);
      ASSERT_TRUE(axial);
      ASSERT_TRUE(plat::test::WaitUntil(
          [&] { return !axial->IsGlWindowHeld() && axial->FramesRendered() > 0; }));
      if (axialHeld) axial->HoldGlWindow();
      auto* bar = window->findChild<QMenuBar*>();
      ASSERT_TRUE(bar);
      QAction* file = bar->actions().value(0);
      ASSERT_TRUE(file && file->menu());
      QMenu* menu = file->menu();
      QAction* exportBmp = nullptr;
      for (QAction* item : menu->actions())
        if (item->data().toUInt() == kScreenCaptureCommand) exportBmp = item;
      ASSERT_TRUE(exportBmp);

      // File opens with a click and shows on the screen ...
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
      ASSERT_TRUE(plat::test::WaitUntil([&] { return menu->isVisible(); }));
      const QRect area(menu->mapToGlobal(QPoint(0, 0)), menu->size());
      ASSERT_TRUE(area.intersects(QRect(axial->mapToGlobal(QPoint(0, 0)), axial->size())));
      const QImage menuPicture = menu->grab().toImage();
      ASSERT_TRUE(
          plat::test::WaitUntil([&] { return Alike(ScreenAt(area), menuPicture) > 0.9; }))
          << "the menu shows";
      // ... and Export BMP is clicked.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exportBmp).center());
      ASSERT_TRUE(plat::test::WaitUntil([&] { return captures == 1; }));

      const QImage saved = QImage(QString::fromStdString(picture.string())).copy(area);
      ASSERT_EQ(saved.size(), area.size());
      EXPECT_LT(Alike(saved, menuPicture), 0.5) << "the picture shows the menu";
      // Where the menu was, the picture shows what the screen shows once the menu has gone.
      ASSERT_TRUE(
          plat::test::WaitUntil([&] { return Alike(ScreenAt(area), menuPicture) < 0.5; }));
      EXPECT_GT(Alike(saved, ScreenAt(area)), 0.95);

      log.quitAnswer = kQuitDiscard;
      window->close();
    });
  }
}

}  // namespace
