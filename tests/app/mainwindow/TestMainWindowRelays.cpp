// The main window's relays of the planning tools: the chosen implant taken over from the library
// dialog, the implant tool armed and let go, a tooth outline made a generic implant, the history
// names, and the nerve relays that have nothing to draw.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <vtkPolyData.h>

#include <regex>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/ToolPanel.h"
#include "implant/ImplantLibSchema.h"
#include "implant/ImplantManager.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "implant/ui/CImplantAddDlg.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/CZeDataGrid.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/core/Paths.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "tools/DemoImplantLibrary.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "views/ViewPickInfo.h"

namespace {

/// The install root holds the demo implant library while it lives.
struct DemoLibraryInstall {
  DemoLibraryInstall() {
    std::string error;
    EXPECT_TRUE(WriteImplantLibrary(folder.Path() / "Implant", true, error)) << error;
    AppPaths::SetInstallRoot(plat::WidePath(folder.Path().string()));
  }
  ~DemoLibraryInstall() { AppPaths::SetInstallRoot(plat::InstallRoot()); }
  ScratchFolder folder{"tolvane-relays-install"};
};

/// Answers the user-implant dialog once with these sizes (brand "User", model "U-1") and every
/// message box with OK, keeping the box texts.
struct NewImplantAnswerer {
  NewImplantAnswerer(const char* occlusal, const char* apical, const char* length)
      : answerer([this, occlusal, apical, length](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdWString());
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (!ok) ok = box->buttons().value(0);
            if (ok) ok->click();
          } else if (auto* add = dynamic_cast<CImplantAddDlg*>(modal); add && !added) {
            added = true;
            static_cast<QComboBox*>(add->GetDlgItem(CImplantAddDlg::kBrandId))->setEditText("User");
            static_cast<QComboBox*>(add->GetDlgItem(CImplantAddDlg::kDiameterId))->setEditText("4.0");
            const std::pair<int, const char*> edits[] = {{CImplantAddDlg::kModelId, "U-1"},
                                                         {CImplantAddDlg::kOcclusalId, occlusal},
                                                         {CImplantAddDlg::kApicalId, apical},
                                                         {CImplantAddDlg::kLengthId, length}};
            for (const auto& [id, text] : edits)
              static_cast<QLineEdit*>(add->GetDlgItem(id))->setText(QString::fromUtf8(text));
            // Pressed from the event loop: the answerer must be free to answer its box.
            QTimer::singleShot(0, add, [add] {
              plat::SendMessage(add->GetSafeHwnd(), WM_COMMAND,
                                MAKEWPARAM(CImplantAddDlg::kAddId, BN_CLICKED), 0);
            });
          }
          return false;
        }) {}
  bool added = false;
  std::vector<std::wstring> boxes;
  plat::test::ModalAnswerer answerer;
};

void Command(plat::WindowBase& dialog, int id) {
  plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

/// Chooses the row of model in the library's grid as the user does: brand, diameter, row.
void ChooseRow(CImplantLibDlg& library, const QString& brand, const QString& diameter,
               const QString& model) {
  const std::pair<int, const QString*> lists[] = {{CImplantLibDlg::kBrandId, &brand},
                                                  {CImplantLibDlg::kDiameterId, &diameter}};
  for (const auto& [id, text] : lists) {
    auto* combo = static_cast<QComboBox*>(library.GetDlgItem(id));
    combo->setCurrentIndex(combo->findText(*text));
    emit combo->activated(combo->currentIndex());
  }
  QTableWidget* table = library.GetGrid()->GetGridWidget();
  for (int row = 0; row < table->rowCount(); ++row) {
    if (!table->item(row, 0) || table->item(row, 0)->text() != model) continue;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
    break;
  }
  ASSERT_TRUE(library.GetGridSelectedImplant()) << model.toStdString();
  ASSERT_EQ(library.GetGridSelectedImplant()->ModelNumber, model.toStdWString());
}

/// A text of the language file; a key it lacks fails.
std::wstring Text(const wchar_t* key) {
  const std::wstring text = LoadLangString(key);
  EXPECT_NE(text, L"Not found") << QString::fromWCharArray(key).toStdString();
  return text;
}

/// The library dialog previews its models in a VTK view, which renders only through X.
constexpr const char* kLibraryNeedsX = "needs an X display";

/// Opens the window's implant library, runs inside in it, closes it when inside left it open
/// and plants what the main window took over at the origin, as a click with the tool does.
void ChooseInLibraryAndPlant(CTolvaneDlg& window, const std::function<void(CImplantLibDlg&)>& inside) {
  ImplantManager& implants = *window.GetImplantManager();
  CImplantLibDlg& library = window.GetImplantDialogs()->Library();
  const vtkPolyData* before = implants.ModelPolyData;
  QTimer::singleShot(0, &library, [&] {
    inside(library);
    if (library.isVisible()) plat::SendMessage(library.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  window.GetImplantDialogs()->ShowLibrary();
  ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.ModelPolyData.Get() != before; }));
  const double origin[3] = {0, 0, 0};
  implants.AddImplant(origin);
}

class MainWindowRelays : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStudy();
    UseSourceLanguageFile();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.Settings.IMPLANT_TOOTH_COLOR = RGB(0, 255, 0);
  }
  void TearDown() override { ResetStudy(); }
  /// Runs script in the shown window, then quits it.
  void Run(const std::function<void(CTolvaneDlg&)>& script) {
    ServiceLog log;
    CTolvaneDlg window(RecordingServices(log, scratch_.Path() / "Tolvane.cfg"));
    RunModal(window, [&] {
      script(window);
      log.quitAnswer = kQuitDiscard;
      window.close();
    });
  }
  ScratchFolder scratch_{"tolvane-relays"};
};

TEST_F(MainWindowRelays, TheChosenImplantBecomesTheModelToPlantCentredWithItsAxisLine) {
  Run([](CTolvaneDlg& window) {
    ImplantManager& implants = *window.GetImplantManager();
    CImplantLibDlg& library = window.GetImplantDialogs()->Library();
    library.SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    plat::PostMessage(window.GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.CurrentImplant.ImplantID == -1; }));
    double bounds[6];
    implants.ModelPolyData->GetBounds(bounds);
    EXPECT_NEAR(bounds[4], -7, 1e-6);  // the axis line 2 mm past each end
    EXPECT_NEAR(bounds[5], 7, 1e-6);
    EXPECT_NEAR(bounds[0] + bounds[1], 0, 1e-6);
    EXPECT_EQ(implants.CurrentImplant.ImplantID, -1);
    EXPECT_EQ(implants.CurrentImplant.ProductLine.ProductLineName, L"4.00");
    EXPECT_DOUBLE_EQ(implants.PlantColor[0], 1);
    EXPECT_DOUBLE_EQ(implants.PlantColor[1], 0);
  });
}

TEST_F(MainWindowRelays, TheImplantToolIsArmedByItsButtonAndLetGoWhenItHasPlanted) {
  Run([](CTolvaneDlg& window) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_NE(panel, nullptr);
    // An implant to plant: with none the button says so and lets go.
    window.GetImplantDialogs()->Library().SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    plat::SendMessage(window.GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
    panel->SetButtonPressed(1052, true);
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1052, BN_CLICKED), 0);
    EXPECT_EQ(CurrentTool.load(), kToolImplantPlace);
    EXPECT_TRUE(panel->IsPressed(1052));
    plat::PostMessage(window.GetSafeHwnd(), UM_TOOL_FINISHED, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !panel->IsPressed(1052); }));
    EXPECT_EQ(CurrentTool.load(), 0);
  });
}

TEST_F(MainWindowRelays, AToothOutlineMakesAGenericImplantOfItsWidthAndHeight) {
  Run([](CTolvaneDlg& window) {
    window.PlantToothOutline(7, 14, 1, 2);  // 6 wide, 12 high
    const zect::zil::ImplantRecord& chosen = *window.GetImplantDialogs()->Library().GetSelectedImplant();
    EXPECT_EQ(chosen.ImplantID, -1);
    EXPECT_DOUBLE_EQ(chosen.OcclusalDiameter, 6);
    EXPECT_DOUBLE_EQ(chosen.ApicalDiameter, 6);
    EXPECT_DOUBLE_EQ(chosen.ImplantLength, 12);
    EXPECT_EQ(chosen.ImplantColor, static_cast<int>(RGB(0, 255, 0)));
    ImplantManager& implants = *window.GetImplantManager();
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.CurrentImplant.ImplantLength == 12; }));
  });
}

TEST_F(MainWindowRelays, HistoryNamesAreLocalTimesAndNerveRelaysWithNothingToDrawAnswerZero) {
  Run([](CTolvaneDlg& window) {
    const HWND hwnd = window.GetSafeHwnd();
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, CTolvaneDlg::kHistoryImplants, 0), 1);
    const std::wstring name = window.GetHistoryList(CTolvaneDlg::kHistoryImplants).Entry(0);
    EXPECT_TRUE(std::regex_match(name, std::wregex(LR"(\d\d:\d\d:\d\d, \d\d \d\d, \d{4})")))
        << std::string(name.begin(), name.end());
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, 2, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, CTolvaneDlg::kHistoryNerves, -1), 0);
    EXPECT_EQ(window.GetHistoryList(CTolvaneDlg::kHistoryNerves).Count(), 0);

    EXPECT_EQ(plat::SendMessage(hwnd, UM_NERVES_CHANGED, 3060, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_NERVE_HANDLES_CHANGED, 0, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_IMPLANTS_CHANGED, 0, 0), 1);
  });
}

}  // namespace

// A user implant of length 0 has no body: Add to plan refuses it, saying it has no size, and
// nothing is planted (it was planted as the 10 mm model previewed before it, listed as 0.00 mm).
// A library row is planted with its own model, as long as the list says.
TEST_F(MainWindowRelays, AddToPlanPlantsTheChosenImplantsOwnModelOrNothingForOneOfNoBody) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << kLibraryNeedsX;
  DemoLibraryInstall install;
  Run([](CTolvaneDlg& window) {
    ImplantManager& implants = *window.GetImplantManager();
    CImplantListDlg& list = window.GetImplantDialogs()->List();
    NewImplantAnswerer answers("4", "4", "0");
    ChooseInLibraryAndPlant(window, [&](CImplantLibDlg& library) {
      ASSERT_GT(library.GetPreviewPolyData()->GetNumberOfPoints(), 0) << "a row's model previewed";
      Command(library, CImplantLibDlg::kNewId);
      ASSERT_TRUE(library.GetGridSelectedImplant());
      ASSERT_EQ(library.GetGridSelectedImplant()->ModelNumber, L"U-1");
      Command(library, CImplantLibDlg::kAddToPlanId);
    });
    EXPECT_EQ(answers.boxes, (std::vector<std::wstring>{Text(L"ID_MSG_ADD_IMPLANT_OK"),
                                                        Text(L"ID_MSG_IMPLANT_NO_SIZE")}));
    EXPECT_EQ(implants.Count, 0);
    if (implants.Count > 0) {
      EXPECT_EQ(list.GetDlgItemText(CImplantListDlg::kLengthId), QStringLiteral("0.00"));
      double bounds[6];
      implants.GetNode(0)->Surface->GetBounds(bounds);
      ADD_FAILURE() << "planted " << bounds[5] - bounds[4] << " mm long";
    }

    // A row of 12 mm, chosen after the 10 mm first row was previewed.
    ChooseInLibraryAndPlant(window, [&](CImplantLibDlg& library) {
      ChooseRow(library, "Atlas Dental", "5.0", "AD-5012");
      Command(library, CImplantLibDlg::kAddToPlanId);
    });
    ASSERT_EQ(implants.Count, 1);
    list.RefreshList();
    EXPECT_EQ(list.GetDlgItemText(CImplantListDlg::kLengthId), QStringLiteral("12.00"));
    double bounds[6];
    implants.GetNode(0)->Surface->GetBounds(bounds);
    EXPECT_NEAR(bounds[5] - bounds[4], 12 + 2 * 2, 0.1);  // the axis line 2 mm past each end
  });
}

// A library row of no body is not taken: a size of 0 has no size, one beyond the range is told
// the range (also beside a size of 0). Add to plan and Replace say the same; nothing is planted.
TEST_F(MainWindowRelays, AddToPlanAndReplaceSayWhyARowOfNoBodyIsNotTaken) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << kLibraryNeedsX;
  DemoLibraryInstall install;
  {
    sqlite3* db = nullptr;
    const std::filesystem::path store =
        install.folder.Path() / "Implant" / zect::zil::kLibraryStoreName;
    ASSERT_EQ(sqlite3_open(store.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE ImplantT SET ImplantLength=0 WHERE ModelNumber='AD-4010';"
                           "UPDATE ImplantT SET ImplantLength=40 WHERE ModelNumber='AD-5010';"
                           "UPDATE ImplantT SET OcclusalDiameter=0, ApicalDiameter=31 "
                           "WHERE ModelNumber='AD-5012';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const struct {
    const char* diameter;
    const char* model;
    const wchar_t* reason;
  } cases[] = {{"4.0", "AD-4010", L"ID_MSG_IMPLANT_NO_SIZE"},
               {"5.0", "AD-5010", L"ID_MSG_IMPLANT_DEM"},
               {"5.0", "AD-5012", L"ID_MSG_IMPLANT_DEM"}};
  Run([&](CTolvaneDlg& window) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.model);
      plat::test::BoxAnswerer answers;
      ChooseInLibraryAndPlant(window, [&](CImplantLibDlg& library) {
        ChooseRow(library, "Atlas Dental", c.diameter, c.model);
        Command(library, CImplantLibDlg::kReplaceId);
        Command(library, CImplantLibDlg::kAddToPlanId);
      });
      const std::wstring reason = Text(c.reason);
      EXPECT_EQ(answers.WideTexts(), (std::vector<std::wstring>{reason, reason}));
    }
    EXPECT_EQ(window.GetImplantManager()->Count, 0);
  });
}

// An outline that makes no body plants nothing and says why; the button lets go and the implant
// chosen before stays chosen.
TEST_F(MainWindowRelays, AToothOutlineOfNoBodyPlantsNothingAndSaysWhy) {
  const struct {
    double x1, y1, x2, y2;
    const wchar_t* reason;
  } cases[] = {{3, 2, 3, 14, L"ID_MSG_TOOTH_OUTLINE_FLAT"},  // two clicks on one vertical line
               {1, 5, 7, 5, L"ID_MSG_TOOTH_OUTLINE_FLAT"},   // on one horizontal line
               {4, 4, 4, 4, L"ID_MSG_TOOTH_OUTLINE_FLAT"},   // twice on one point
               {3, 2, 3.05, 14, L"ID_MSG_TOOTH_OUTLINE_FLAT"},  // narrower than any body
               {0, 0, 6, 31, L"ID_MSG_TOOTH_OUTLINE_TOO_LARGE"},
               {0, 0, 30.5, 12, L"ID_MSG_TOOTH_OUTLINE_TOO_LARGE"}};
  Run([&](CTolvaneDlg& window) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_NE(panel, nullptr);
    CImplantLibDlg& library = window.GetImplantDialogs()->Library();
    library.SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.x2);
      plat::test::BoxAnswerer answers;
      panel->SetButtonPressed(1056, true);
      window.PlantToothOutline(c.x1, c.y1, c.x2, c.y2);
      EXPECT_FALSE(panel->IsPressed(1056));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !answers.texts.empty(); }));
      EXPECT_EQ(answers.WideTexts(), std::vector<std::wstring>{Text(c.reason)});
      EXPECT_DOUBLE_EQ(library.GetSelectedImplant()->ImplantLength, 10);
      EXPECT_DOUBLE_EQ(library.GetSelectedImplant()->OcclusalDiameter, 4);
    }
  });
}
