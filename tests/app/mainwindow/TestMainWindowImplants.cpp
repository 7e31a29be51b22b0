// The main window's implant manager: one for the window's life, handed to the CT page and the
// 2D page, emptied for a new data set and kept in the implant project.
#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "RecordingCtPage.h"
#include "ProjectTestPlace.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/ProjectSolution.h"
#include "ports/MeasurePort.h"
#include "ports/XrayPagePort.h"
#include "ports/TabPageDialog.h"
#include "data/CurrentVolume.h"
#include "implant/ImplantManager.h"
#include "platform/core/Paths.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ModalAnswerer.h"
#include "support/MariaDbServer.h"
#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"

namespace {

// A real tab page that also keeps the placer the window hands it, so a test can plant an implant
// as a click on the image would, without drawing one.
class Recording2DPage final : public TabPageDialog, public I2DPage {
 public:
  using TabPageDialog::TabPageDialog;
  std::function<void(double, double, double)> placer;
  void SetImplantPlacer(std::function<void(double, double, double)> place) override {
    placer = std::move(place);
  }
  void RenderViews() override {}
};

/// A library implant chosen as UM_IMPLANT_CHOSEN does: a 4 x 4 x length box, axis line added.
void Choose(ImplantManager& implants, double length) {
  auto model = vtkSmartPointer<vtkPolyData>::New();
  // The corners are numbered with x changing fastest, then y, then z, so a corner's index is x +
  // 2y + 4z with 0 for the low side and 1 for the high one. Corner 5 is (2, -2, length / 2).
  vtkNew<vtkPoints> points;
  for (double z : {-length / 2, length / 2})
    for (double y : {-2.0, 2.0})
      for (double x : {-2.0, 2.0}) points->InsertNextPoint(x, y, z);
  vtkNew<vtkCellArray> cells;
  // Two triangles for each of the six sides; the first two close the low z end.
  const vtkIdType faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                  {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  for (const auto& face : faces) cells->InsertNextCell(3, face);
  model->SetPoints(points);
  model->SetPolys(cells);
  // Comes after the points and faces are set, since the line is added to the finished box.
  ImplantManager::AddAxisLine(model);
  implants.ModelPolyData = model;
  // Both diameters match the box, which reaches from -2 to 2 in x and y.
  implants.CurrentImplant.OcclusalDiameter = implants.CurrentImplant.ApicalDiameter = 4;
  implants.CurrentImplant.ImplantLength = length;
  implants.CurrentImplant.ModelNumber = L"BOX-" + std::to_wstring(static_cast<int>(length));
}

/// The items of the window's planted-implant list.
int ListedImplants(const CTolvaneDlg& window) {
  auto* list = static_cast<QListWidget*>(
      window.GetImplantDialogs()->List().GetDlgItem(CImplantListDlg::kListId));
  // -1 tells a missing list control from an empty list.
  return list ? list->count() : -1;
}

/// File > Save clicked in the window's menu bar.
void ClickFileSave(CTolvaneDlg& window) {
  auto* bar = window.findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  // value() gives null when the menu bar is empty, which the next assertion catches.
  QAction* file = bar->actions().value(0);
  ASSERT_TRUE(file && file->menu());
  QAction* save = nullptr;
  // The item is found by its command id, so the search does not depend on the language of the menu
  // text.
  for (QAction* item : file->menu()->actions())
    if (item->data().toUInt() == ID_SAVE_IMPLANTS) save = item;
  ASSERT_TRUE(save);
  // The menu has to be open before the item can be clicked at its place in it, so File is clicked
  // first and its menu awaited.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
  ASSERT_TRUE(plat::test::WaitUntil([&] { return file->menu()->isVisible(); }));
  QTest::mouseClick(file->menu(), Qt::LeftButton, {}, file->menu()->actionGeometry(save).center());
}

/// Counts how often the measurement lists are emptied.
class CountingMeasureTools final : public IMeasureTools {
 public:
  // The window takes ownership of the tools, so the count lives in the test and is reached by
  // reference.
  explicit CountingMeasureTools(int& removals) : removals_(removals) {}
  void CancelTool() override {}
  void RemoveAll() override { ++removals_; }

 private:
  int& removals_;
};

TEST(MainWindowImplants, OneManagerForTheWindowsLifeHandedToBothPages) {
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-implants");
  ServiceLog log;
  RecordingCtPage* ctPage = nullptr;
  Recording2DPage* page2D = nullptr;
  MainWindowServices services =
      RecordingPageServices(log, scratch.Path() / "Tolvane.cfg", ctPage, &page2D);
  CTolvaneDlg window(std::move(services));
  // The manager exists as soon as the window is constructed, before RunModal shows it.
  ImplantManager* implants = window.GetImplantManager();
  ASSERT_NE(implants, nullptr);
  int measurementRemovals = 0;
  window.SetMeasureTools(std::make_unique<CountingMeasureTools>(measurementRemovals));
  RunModal(window, [&] {
    ASSERT_NE(ctPage, nullptr);
    EXPECT_EQ(ctPage->implantsAtInit, implants);  // before the page's window existed
    EXPECT_EQ(ctPage->implantSets, 1);

    // A click of the implant tool on the X-ray image plants through the 2D page's placer.
    ASSERT_NE(page2D, nullptr);
    ASSERT_TRUE(page2D->placer);
    StudyInfo.DataKind = kDataKindPanoramic;
    Choose(*implants, 10);
    page2D->placer(3, 4, 0);
    ASSERT_EQ(implants->Count, 1);
    EXPECT_EQ(ListedImplants(window), 1);
    EXPECT_EQ(implants->GetNode(0)->record.Center[0], 3);
    EXPECT_EQ(implants->GetNode(0)->record.AxisZ[1], -1);  // lying in the image plane

    // A new data set empties the same manager.
    StudyInfo.DataKind = kDataKindCT;
    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(4, 4, 4);
    volume->AllocateScalars(VTK_SHORT, 1);
    // Posted, not sent, so the volume is set only once the window's loop handles the message; the
    // wait below covers that.
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }));
    // The pages hold this pointer, so a new data set must empty the manager and not replace it.
    EXPECT_EQ(window.GetImplantManager(), implants);
    EXPECT_EQ(implants->Count, 0);
    EXPECT_EQ(implants->ListLength(), 0);
    EXPECT_EQ(implants->SelectedIndex, -1);
    EXPECT_EQ(ListedImplants(window), 0) << "the list shows none of the last patient's";
    EXPECT_EQ(measurementRemovals, 1) << "the last patient's measurements go too";
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

class ProjectImplants : public ProjectTestPlace {
 protected:
  ProjectImplants() : ProjectTestPlace(L"1.2.826.0.1.78.", L"Implant^Test") {}
  void SetUp() override {
    ProjectTestPlace::SetUp();
    // Set after the base set-up, so nothing done there can replace it. The length matters to the
    // surface bounds checked after loading.
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
  }
};

TEST_F(ProjectImplants, PlantedImplantsComeBackWhereTheyWere) {
  {
    // This window is gone before the second one is made, so the implants found later can only come
    // from the saved project.
    CTolvaneDlg window;
    ImplantManager& implants = *window.GetImplantManager();
    Choose(implants, 10);
    const double a[3] = {1, 2, 3}, b[3] = {-9, 0, 4};
    implants.AddImplant(a);
    Choose(implants, 12);
    implants.AddImplant(b);
    SaveProjectSolution(window);
  }
  ASSERT_TRUE(std::filesystem::exists(place_.ArchivePath()));

  CTolvaneDlg window;
  ImplantManager& implants = *window.GetImplantManager();
  LoadProjectSolution(window);
  ASSERT_EQ(implants.Count, 2);
  // The list (open or not) follows the loaded plan once the load's notice is handled.
  EXPECT_TRUE(plat::test::WaitUntil([&] { return ListedImplants(window) == 2; }));
  EXPECT_EQ(implants.SelectedIndex, 1);
  // AddImplant takes the implant's end point and the centre lies half a length further along z: 3
  // + 10 / 2 = 8 and 4 + 12 / 2 = 10.
  const double centres[2][3] = {{1, 2, 8}, {-9, 0, 10}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ImplantNode* node = implants.GetNode(i);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(node->record.Center[k], centres[i][k]);
    EXPECT_EQ(node->record.ModelNumber, i == 0 ? u"BOX-10" : u"BOX-12");
    double bounds[6];
    node->Surface->GetBounds(bounds);
    // The surface reaches below the box by the line length of 2: 8 - 5 - 2 = 1 for the first
    // implant and 10 - 6 - 2 = 2 for the second.
    EXPECT_NEAR(bounds[4], centres[i][2] - node->record.ImplantLength / 2 - 2, 1e-5);
  }
}

// With the project server stopped, File > Save keeps the project on this computer and says what
// happened: saved here, not stored on the server, and why (the server's words, naming it).
TEST_F(ProjectImplants, ASaveWithTheServerStoppedSaysItIsSavedHereAndWhyNotOnTheServer) {
  MariaDbServer server;
  // The server runs once so that it has a real port and account; where it cannot start, the test
  // is skipped.
  if (!server.Start() || !server.CreateAccount("planner", "zj-secret"))
    GTEST_SKIP() << "mariadbd: " << server.Error();
  // Stopped before the window exists, so the save meets a port on which this server no longer
  // answers.
  server.Stop();
  // 2 selects the project server; the share test below uses 1.
  StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 2;
  StudyInfo.Settings.NET_IP_ADDRESS = L"127.0.0.1";
  StudyInfo.Settings.NET_IP_PORT = server.Port();
  StudyInfo.Settings.MYSQL_USER = L"planner";
  StudyInfo.Settings.MYSQL_PASSWORD = L"zj-secret";
  ScratchFolder scratch("tolvane-implants");
  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  // The save needs the window, but the services are moved into its constructor. The lambda
  // therefore holds a pointer that is filled in afterwards, before anything can ask for a save.
  CTolvaneDlg* shown = nullptr;
  services.saveSolution = [&shown] { SaveProjectSolution(*shown); };
  CTolvaneDlg window(std::move(services));
  shown = &window;
  // Answers the message boxes and records their texts; an unanswered modal box would hold up the
  // test.
  plat::test::BoxAnswerer boxes;
  RunModal(window, [&] {
    ImplantManager& implants = *window.GetImplantManager();
    Choose(implants, 10);
    const double at[3] = {1, 2, 3};
    implants.AddImplant(at);
    ClickFileSave(window);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !boxes.texts.empty(); }));
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  EXPECT_TRUE(std::filesystem::is_regular_file(place_.ArchivePath()));
  ASSERT_EQ(boxes.texts.size(), 1u);
  const std::wstring told = boxes.WideTexts()[0];
  std::wstring saved = LoadLangString(L"ID_MSG_SAVE_SOLUTION_NOT_ON_SERVER");
  // Cuts the message at its placeholder. What remains must open the text shown, and rfind from
  // position 0 tests just that; the reason follows it.
  saved.resize(saved.find(L"%1"));
  EXPECT_EQ(told.rfind(saved, 0), 0u) << told;
  EXPECT_GT(told.size(), saved.size() + 1) << "why";
  EXPECT_NE(told.find(L"127.0.0.1"), std::wstring::npos) << told;
}

// With the project share out of reach (nothing listens on 127.0.0.1's SMB ports), File > Save
// and the quit dialog's "Save and quit" each keep the project on this computer and say what
// happened: saved here, not copied to the share, which share and why.
TEST_F(ProjectImplants, ASaveWithTheShareOutOfReachSaysItIsSavedHereAndWhyNotOnTheShare) {
  // A listening SMB server could accept the connection or refuse it for another reason, so the
  // test would no longer show an unreachable share.
  if (LoopbackPortAccepts(445) || LoopbackPortAccepts(139))
    GTEST_SKIP() << "an SMB server listens on 127.0.0.1";
  StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 1;
  StudyInfo.Settings.NET_SHARE_IP_ADDRESS = L"127.0.0.1";
  StudyInfo.Settings.NET_SHARE_HOST_DIR = L"projects";
  StudyInfo.Settings.NET_SHARE_USER = L"planner";
  StudyInfo.Settings.NET_SHARE_PWD = L"share-secret";
  ScratchFolder scratch("tolvane-implants");
  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  // Brings back the program's own quit dialog, so that its "Save and quit" button can be clicked.
  services.askQuit = MainWindowServices::Default().askQuit;
  CTolvaneDlg* shown = nullptr;
  services.saveSolution = [&shown] { SaveProjectSolution(*shown); };
  CTolvaneDlg window(std::move(services));
  shown = &window;
  plat::test::BoxAnswerer boxes;
  // Returns false for other modal widgets, which leaves them to the box answerer, and true once
  // the quit dialog's button has been clicked.
  plat::test::ModalAnswerer saveAndQuit([](QWidget* modal) {
    auto* quit = dynamic_cast<CCQuitDlg*>(modal);
    auto* button = quit ? qobject_cast<QAbstractButton*>(quit->GetDlgItem(IDOK)) : nullptr;
    if (!button) return false;
    button->click();
    return true;
  });
  bool savedByFileSave = false;
  RunModal(window, [&] {
    ImplantManager& implants = *window.GetImplantManager();
    Choose(implants, 10);
    const double at[3] = {1, 2, 3};
    implants.AddImplant(at);
    ClickFileSave(window);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !boxes.texts.empty(); }));
    EXPECT_TRUE(window.isVisible());
    savedByFileSave = std::filesystem::is_regular_file(place_.ArchivePath());
    // The first archive is removed, so the one found after RunModal must have been written by
    // "Save and quit".
    std::filesystem::remove(place_.ArchivePath());
    window.close();
  });
  EXPECT_TRUE(saveAndQuit.Finished());
  EXPECT_TRUE(savedByFileSave);
  EXPECT_TRUE(std::filesystem::is_regular_file(place_.ArchivePath())) << "saved by Save and quit";
  std::wstring saved = LoadLangString(L"ID_MSG_SAVE_SOLUTION_NOT_ON_SHARE");
  // The share's address and a colon fill the placeholder; the reason makes the shown text longer
  // than this.
  saved.replace(saved.find(L"%1"), 2, L"smb://127.0.0.1/projects: ");
  ASSERT_EQ(boxes.texts.size(), 2u) << "one for File > Save, one for Save and quit";
  for (const std::wstring& told : boxes.WideTexts()) {
    EXPECT_EQ(told.rfind(saved, 0), 0u) << told;
    EXPECT_GT(told.size(), saved.size()) << "why";
  }
}

// An installation under a folder named beyond ASCII, for a patient named beyond it: the
// project is kept in that installation's folder and comes back from it.
TEST_F(ProjectImplants, AProjectUnderANonAsciiInstallRootComesBack) {
  ScratchFolder scratch("tolvane-project");
  const std::filesystem::path root = scratch.Path() / "Programme_ä_程序";
  std::filesystem::create_directories(root / "Bin");
  AppPaths::SetInstallRoot(plat::WidePath(root.string()));
  StudyInfo.PatientName = L"Müller^张三";
  // A copy that follows the new root and patient name, so that ArchivePath() points to where the
  // program should write. Both must agree with the globals set above.
  SolutionPlace place = place_;
  place.installRoot = root;
  place.patientName = StudyInfo.PatientName;
  {
    CTolvaneDlg window;
    ImplantManager& implants = *window.GetImplantManager();
    Choose(implants, 10);
    const double at[3] = {1, 2, 3};
    implants.AddImplant(at);
    SaveProjectSolution(window);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(place.ArchivePath()));
  {
    // A fresh window starts without implants, so a count of 1 shows that the project was found and
    // read under the same path.
    CTolvaneDlg window;
    LoadProjectSolution(window);
    EXPECT_EQ(window.GetImplantManager()->Count, 1);
  }
  // The install root is global, so it goes back to the default for the tests that follow.
  AppPaths::SetInstallRoot(plat::InstallRoot());
}

}  // namespace
