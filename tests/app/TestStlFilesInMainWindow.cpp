// STL files in the program's main window as a user handles them: the menu command opens the
// object list, its Import and Export buttons the file boxes. A file named with letters beyond
// ASCII becomes an object of that name, shown in the 3D view; an export replaces an existing
// file only when the user says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "implant/StlFileIO.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CSTLImpExpDlg.h"
#include "implant/ui/SurfaceDialogs.h"
#include "implant/vtkZeSTLReader.h"
#include "platform/ui/FileBoxAnswerer.h"
#include "platform/core/PrivateMessages.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "workspaces/ui/MainDialogs.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

/// A closed tetrahedron as an ASCII STL file.
void WriteTetrahedron(const std::filesystem::path& file) {
  const char* faces[4][3] = {{"0 0 0", "0 10 0", "10 0 0"},
                             {"0 0 0", "10 0 0", "0 0 10"},
                             {"0 0 0", "0 0 10", "0 10 0"},
                             {"10 0 0", "0 10 0", "0 0 10"}};
  std::ofstream out(file);
  out << "solid t\n";
  for (const auto& face : faces) {
    out << " facet normal 0 0 0\n  outer loop\n";
    for (const char* vertex : face) out << "   vertex " << vertex << "\n";
    out << "  endloop\n endfacet\n";
  }
  out << "endsolid t\n";
}

/// Chooses `file` in the next file dialog that opens.
void ChooseInNextFileDialog(const QString& file) {
  QTimer::singleShot(10, [file] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {  // not shown yet
      ChooseInNextFileDialog(file);
      return;
    }
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
}

/// The names in folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class StlFilesInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs the program's window with its 3D view control and the surface-object list opened by
  /// its menu command; the window is closed afterwards without saving.
  void RunWithObjectList(
      const std::function<void(CTolvaneDlg&, CSTLImpExpDlg&, StlObjectList&)>& script) {
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    auto made = std::make_unique<MainDialogs>(*window);
    MainDialogs& dialogs = *made;
    window->Plugins().dialogs = std::move(made);
    window->Plugins().stlObjects = std::make_unique<StlObjectList>();
    auto& objects = static_cast<StlObjectList&>(*window->Plugins().stlObjects);
    // The 3D view's control as the program gives it.
    ASSERT_TRUE(Install3DViewControl(*window));
    RunModal(*window, [&] {
      plat::SendMessage(window->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32910, 0), 0);
      CSTLImpExpDlg* list = dialogs.Surfaces().StlDialog();
      ASSERT_TRUE(list);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return list->isVisible(); }));
      script(*window, *list, objects);
      EXPECT_TRUE(window->isVisible());
      log.quitAnswer = kQuitDiscard;
      window->close();
    });
  }
  /// Clicks the list's button `id`; it returns once its file box has been answered.
  static void Click(CSTLImpExpDlg& list, int id) {
    auto* button = qobject_cast<QPushButton*>(list.GetDlgItem(id));
    ASSERT_TRUE(button);
    button->click();
  }
};

TEST_F(StlFilesInMainWindow, FilesNamedBeyondAsciiBecomeObjectsShownInThe3DView) {
  if (IsSkipped()) return;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const std::filesystem::path folder = scratch_.Path() / "Scans_ö";
  std::filesystem::create_directory(folder);
  struct {
    const char* file;  ///< UTF-8
    const wchar_t* name;
  } cases[] = {{"kiefer_ä.stl", L"kiefer_ä"}, {"下颌骨模型.stl", L"下颌骨模型"}};
  for (const auto& c : cases) WriteTetrahedron(folder / c.file);

  RunWithObjectList([&](CTolvaneDlg& window, CSTLImpExpDlg& list, StlObjectList& objects) {
    int count = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      ChooseInNextFileDialog(QString::fromStdString((folder / c.file).string()));
      Click(list, CSTLImpExpDlg::kImportId);
      ASSERT_EQ(objects.Count(), ++count);
      EXPECT_EQ(objects.At(count - 1)->Name, c.name);
      EXPECT_EQ(list.List()->item(count - 1)->text(), QString::fromWCharArray(c.name));
      EXPECT_EQ(objects.At(count - 1)->PolyData->GetNumberOfPolys(), 4);
      I3DViewControl* view3D = window.Get3DViewControl();
      ASSERT_TRUE(view3D && view3D->Renderer());
      EXPECT_TRUE(view3D->Renderer()->HasViewProp(objects.At(count - 1)->Actor));
    }
  });
}

// "dr.smith/jaw" typed, beside dr.smith/jaw.stl: the name gets its extension though the folder's
// name holds a dot, and the export asks before it replaces jaw.stl; No goes back to the file box
// and writes nothing, Yes replaces it.
TEST_F(StlFilesInMainWindow, ExportAsksBeforeANameWithoutExtensionReplacesAFile) {
  if (IsSkipped()) return;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const std::filesystem::path folder = scratch_.Path() / "dr.smith";
  std::filesystem::create_directory(folder);
  WriteTetrahedron(scratch_.Path() / "cube.stl");
  std::ofstream(folder / "jaw.stl") << "old jaw";

  RunWithObjectList([&](CTolvaneDlg&, CSTLImpExpDlg& list, StlObjectList& objects) {
    ChooseInNextFileDialog(QString::fromStdString((scratch_.Path() / "cube.stl").string()));
    Click(list, CSTLImpExpDlg::kImportId);
    ASSERT_EQ(objects.Count(), 1);
    const struct {
      QMessageBox::StandardButton answer;
      int boxShownAgain;
      bool replaced;
    } steps[] = {{QMessageBox::No, 1, false}, {QMessageBox::Yes, 0, true}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.replaced ? "Yes" : "No");
      plat::test::BoxAnswerer question(step.answer);
      plat::test::FileBoxAnswerer box(scratch_.Path(), "dr.smith/jaw");
      list.List()->setCurrentRow(0);
      Click(list, CSTLImpExpDlg::kExportId);
      ASSERT_TRUE(box.answered) << "no file box was shown";
      EXPECT_EQ(question.WideTexts(),
                std::vector<std::wstring>{L"jaw.stl already exists.\nDo you want to replace it?"});
      EXPECT_EQ(question.buttons, (std::vector<std::vector<std::wstring>>{{L"&Yes", L"&No"}}));
      EXPECT_EQ(box.shownAgain, step.boxShownAgain);
      EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"jaw.stl"});
      vtkNew<vtkZeSTLReader> reader;
      vtkSmartPointer<vtkPolyData> jaw = ImportStlSurface(reader, (folder / "jaw.stl").string());
      EXPECT_EQ(jaw ? jaw->GetNumberOfPolys() : 0, step.replaced ? 4 : 0);
    }
  });
}

}  // namespace
