// STL files imported in the program's main window as a user does it: the menu command opens the
// object list, its Import button the file dialog; a file named with letters beyond ASCII
// becomes an object of that name, shown in the 3D view, and the window lives on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <vtkActor.h>
#include <vtkRenderer.h>

#include <filesystem>
#include <fstream>

#include "implant/StlObjectList.h"
#include "implant/ui/CSTLImpExpDlg.h"
#include "implant/ui/SurfaceDialogs.h"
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

class StlImportInMainWindow : public programwindow::ProgramWindowTest {};

TEST_F(StlImportInMainWindow, FilesNamedBeyondAsciiBecomeObjectsShownInThe3DView) {
  if (IsSkipped()) return;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const std::filesystem::path folder = scratch_.Path() / "Scans_ö";
  std::filesystem::create_directory(folder);
  struct {
    const char* file;  ///< UTF-8
    const wchar_t* name;
  } cases[] = {{"kiefer_ä.stl", L"kiefer_ä"}, {"下颌骨模型.stl", L"下颌骨模型"}};
  for (const auto& c : cases) WriteTetrahedron(folder / c.file);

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
    auto* import = qobject_cast<QPushButton*>(list->GetDlgItem(CSTLImpExpDlg::kImportId));
    ASSERT_TRUE(import);
    int count = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      ChooseInNextFileDialog(QString::fromStdString((folder / c.file).string()));
      import->click();  // returns once the file dialog has been answered
      ASSERT_EQ(objects.Count(), ++count);
      EXPECT_EQ(objects.At(count - 1)->Name, c.name);
      EXPECT_EQ(list->List()->item(count - 1)->text(), QString::fromWCharArray(c.name));
      EXPECT_EQ(objects.At(count - 1)->PolyData->GetNumberOfPolys(), 4);
      I3DViewControl* view3D = window->Get3DViewControl();
      ASSERT_TRUE(view3D && view3D->Renderer());
      EXPECT_TRUE(view3D->Renderer()->HasViewProp(objects.At(count - 1)->Actor));
    }
    EXPECT_TRUE(window->isVisible());
    log.quitAnswer = kQuitDiscard;
    window->close();
  });
}

}  // namespace
