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

#include <sqlite3.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CaptureCommands.h"
#include "basics/LanguageText.h"
#include "data/shell/ScreenCapture.h"
#include "platform/ui/ModalAnswerer.h"
#include "print/compose/ScreenCaptureCommands.h"
#include "tests/app/ProgramWindowRig.h"
#include "views/ViewIds.h"
#include "views/ViewSnapshot.h"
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

/// File > Export BMP of the window: its menu bar, File and the item (null when one is missing).
struct ExportBmpItem {
  QMenuBar* bar = nullptr;
  QAction* file = nullptr;
  QAction* item = nullptr;
};

ExportBmpItem FindExportBmp(CTolvaneDlg& window) {
  ExportBmpItem found;
  found.bar = window.findChild<QMenuBar*>();
  found.file = found.bar ? found.bar->actions().value(0) : nullptr;
  if (!found.file || !found.file->menu()) return found;
  for (QAction* item : found.file->menu()->actions())
    if (item->data().toUInt() == kScreenCaptureCommand) found.item = item;
  return found;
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
      const ExportBmpItem found = FindExportBmp(*window);
      ASSERT_TRUE(found.item);
      QMenuBar* bar = found.bar;
      QMenu* menu = found.file->menu();
      QAction* exportBmp = found.item;

      // File opens with a click and shows on the screen ...
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(found.file).center());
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

/// Runs SQL on the SQLite file (made when missing); false on an SQLite error.
bool RunOn(const std::filesystem::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  const bool ran = sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
                   sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ran;
}

/// Opens File and clicks Export BMP as a user does.
void ClickExportBmp(CTolvaneDlg& window) {
  const ExportBmpItem found = FindExportBmp(window);
  ASSERT_TRUE(found.item);
  QMenu* menu = found.file->menu();
  QTest::mouseClick(found.bar, Qt::LeftButton, {}, found.bar->actionGeometry(found.file).center());
  ASSERT_TRUE(plat::test::WaitUntil([&] { return menu->isVisible(); }));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found.item).center());
}

// Export BMP beside an image index that refuses the picture's record (a trigger of its own, a
// rule of its own that would delete another patient's record) saves the picture and says so:
// where it is and why it was not recorded. Without an image index it says nothing.
TEST_F(ScreenCaptureInMainWindow, ExportBmpSaysThePictureIsSavedAndWhyTheIndexDidNotRecordIt) {
  const std::filesystem::path data = scratch_.Path() / "CT-DATA";
  const std::filesystem::path store = data / "patientdb.sqlite";
  const std::string schema =
      "CREATE TABLE ImageDB (ID INTEGER PRIMARY KEY, Name TEXT, SeriesID TEXT, UID TEXT, "
      "Birthday TEXT, Sex TEXT, ExamDate TEXT, ExplorerTime TEXT, Dir TEXT, CheckOutDate TEXT, "
      "Description TEXT, Mode TEXT";
  const struct {
    const char* name;
    std::string sql;       ///< the image index; none when empty
    std::wstring because;  ///< a part of the reason the box gives; no box when empty
  } cases[] = {
      {"trigger",
       schema + "); CREATE TRIGGER wipe AFTER INSERT ON ImageDB BEGIN DELETE FROM "
                "ImageDB WHERE Name <> NEW.Name; END;",
       LoadLangString(L"ID_MSG_IMAGE_INDEX_RUNS_SQL")},
      {"conflict rule", schema + ", UNIQUE (Description) ON CONFLICT REPLACE);",
       L"UNIQUE constraint failed: ImageDB.Description"},
      {"no image index", "", L""},
  };
  StudyInfo.PatientID = L"P-7";
  StudyInfo.SeriesInstanceUID = L"1.2.3";
  ServiceLog log;
  std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
  std::vector<std::wstring> pictures;
  MapCaptureCommands(*window, [&] {
    pictures.push_back(CaptureScreenTo(data.wstring(), StudyInfo.PatientID,
                                       StudyInfo.SeriesInstanceUID, SnapshotTime::Now(), {},
                                       window->GetSafeHwnd()));
  });
  RunModal(*window, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      std::filesystem::remove_all(data);
      std::filesystem::create_directories(data);
      if (!c.sql.empty())
        ASSERT_TRUE(RunOn(store, c.sql + "INSERT INTO ImageDB (Name, Description) "
                                         "VALUES ('Other^One', '--');"));
      plat::test::BoxAnswerer boxes;
      const std::size_t captures = pictures.size();
      ClickExportBmp(*window);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return pictures.size() == captures + 1; }));
      const std::wstring picture = pictures.back();
      EXPECT_TRUE(std::filesystem::is_regular_file(picture));
      if (c.because.empty()) {
        EXPECT_TRUE(boxes.texts.empty());
        continue;
      }
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !boxes.texts.empty(); }));
      ASSERT_EQ(boxes.texts.size(), 1u);
      const std::wstring told = boxes.WideTexts()[0];
      EXPECT_NE(told.find(picture), std::wstring::npos) << "where the picture is: " << told;
      EXPECT_NE(told.find(c.because), std::wstring::npos) << "why: " << told;
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* count = nullptr;
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ImageDB WHERE Name='Other^One'", -1, &count,
                         nullptr);
      EXPECT_EQ(sqlite3_step(count), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(count, 0), 1) << "the other patient's record";
      sqlite3_finalize(count);
      sqlite3_close(db);
    }
    log.quitAnswer = kQuitDiscard;
    window->close();
  });
}

}  // namespace
