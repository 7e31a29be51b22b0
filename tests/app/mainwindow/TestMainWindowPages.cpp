// The main window drives the pages that plug into it through their interfaces.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <vtkImageData.h>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/CTabCtrl.h"
#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/MeasurePort.h"
#include "ports/TabPageDialog.h"
#include "data/CurrentVolume.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"

namespace {

// A CT page that notes the window's calls in order, so a test can compare the whole sequence, and
// keeps the volume it is sent.
class RecordingCtPage final : public TabPageDialog, public ICtPage {
 public:
  RecordingCtPage(UINT idd, plat::WindowBase* tab) : TabPageDialog(idd, tab) {
    // The handler takes over the reference carried in wParam and holds it in the volume field
    // until the page is destroyed or another volume arrives.
    MapMessage(UM_DATA_LOADED, [this](WPARAM wParam, LPARAM) {
      volume = zect::zd::VolumeFromMessageParam(wParam);
      return 0;
    });
  }
  std::vector<std::string> calls;
  vtkSmartPointer<vtkImageData> volume;
  void SetCursorWidgetEnabled(bool enabled) override {
    calls.push_back(enabled ? "cursor on" : "cursor off");
  }
  void UpdatePanCurveWidget() override { calls.push_back("pan curve"); }
  void Attach3DView() override { calls.push_back("attach 3D"); }
  void RenderViews() override { calls.push_back("render"); }
};

class RecordingFilmPage final : public TabPageDialog, public IFilmPage {
 public:
  using TabPageDialog::TabPageDialog;
  // -1 means not called yet, which a test can wait on; 0 and 1 are the values received.
  int inverted = -1;
  void SetInvertedBackground(bool on) override { inverted = on ? 1 : 0; }
};

// Enter and Escape in a page's controls reach the page's dialog base, which would end (hide) it.
TEST(MainWindowPages, EnterAndEscapeInAPageControlKeepThePage) {
  plat::Dialog tabControl(102);
  tabControl.resize(400, 300);
  RecordingCtPage page(TabPageDialog::IDD_CT_PAGE, &tabControl);
  auto* layout = new QVBoxLayout(&page);
  auto* edit = new QLineEdit(&page);
  auto* slider = new QSlider(Qt::Horizontal, &page);
  layout->addWidget(edit);
  layout->addWidget(slider);
  tabControl.show();
  page.show();
  // The tab control must be on screen before focus is set and keys are sent.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabControl));
  struct Case {
    const char* name;
    QWidget* focused;
    Qt::Key key;
  } cases[] = {{"Enter in the edit control", edit, Qt::Key_Return},
               {"keypad Enter in the edit control", edit, Qt::Key_Enter},
               {"Escape in the edit control", edit, Qt::Key_Escape},
               {"Enter on the slider", slider, Qt::Key_Return},
               {"Escape on the slider", slider, Qt::Key_Escape}};
  for (const Case& c : cases) {
    c.focused->setFocus();
    QTest::keyClick(c.focused, c.key);
    EXPECT_TRUE(page.isVisible()) << c.name;
    EXPECT_TRUE(tabControl.isVisible()) << c.name;
    // Shows both again, so that a case which hid one of them does not make the following cases
    // fail too.
    page.show();
    tabControl.show();
  }
}

// Counts into an int owned by the test, because the window takes ownership of the tools. That int
// has to outlive them.
class RecordingMeasureTools final : public IMeasureTools {
 public:
  explicit RecordingMeasureTools(int& cancels) : cancels_(cancels) {}
  void CancelTool() override { ++cancels_; }

 private:
  int& cancels_;
};

// Every UM_DATA_LOADED carries a reference its receiver takes over: the CT page keeps the
// volume it was sent, and a page that does not handle the message (the plain 2D page) drops its
// reference, so once the window is gone the test holds the only one.
TEST(MainWindowPages, LoadedVolumeReachesThePagesByCountedReference) {
  // The first round has the CT page receive the volume, the second the plain 2D page.
  for (int dataKind : {kDataKindCT, 1}) {
    SCOPED_TRACE(dataKind);
    ResetStudy();
    UseSourceLanguageFile();
    ScratchFolder scratch("tolvane-pages");
    ServiceLog log;
    MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
    RecordingCtPage* ctPage = nullptr;
    // Only the CT page is a recording one; the other ids get a plain TabPageDialog, which has no
    // handler for UM_DATA_LOADED.
    services.makePage = [&](UINT idd, plat::WindowBase* tab) -> std::unique_ptr<TabPageDialog> {
      if (idd != TabPageDialog::IDD_CT_PAGE) return std::make_unique<TabPageDialog>(idd, tab);
      auto page = std::make_unique<RecordingCtPage>(idd, tab);
      // A plain pointer taken before ownership passes on; it is valid only while the window keeps
      // its pages.
      ctPage = page.get();
      return page;
    };
    // Both are declared outside the window's block, so they still hold the volume when the
    // references are counted.
    vtkSmartPointer<vtkImageData> shown;
    vtkSmartPointer<vtkImageData> onPage;
    {
      CTolvaneDlg window(std::move(services));
      RunModal(window, [&] {
        ASSERT_TRUE(ctPage);
        // Set before the message is posted, so it is in force when the window handles the load.
        StudyInfo.DataKind = dataKind;
        auto volume = vtkSmartPointer<vtkImageData>::New();
        volume->SetDimensions(4, 4, 4);
        volume->AllocateScalars(VTK_SHORT, 1);
        plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED,
                          zect::zd::VolumeToMessageParam(volume), 0);
        ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }));
        shown = window.GetVolume();
        // Copied while the page still exists, since ctPage dangles once the window is destroyed.
        onPage = ctPage->volume;
        log.quitAnswer = kQuitDiscard;
        window.close();
      });
    }
    ASSERT_TRUE(shown);
    if (dataKind == kDataKindCT) {
      EXPECT_EQ(onPage, shown);
      // By now the local volume, the window and the page have let go. What remains is shown and
      // onPage, two references to one image; a third would be a leaked message reference.
      EXPECT_EQ(shown->GetReferenceCount(), 2);  // ours twice
    } else {
      EXPECT_FALSE(onPage);
      // The page was sent nothing, so onPage is null and shown holds the single reference. A
      // message reference that was not dropped would make this 2.
      EXPECT_EQ(shown->GetReferenceCount(), 1);
    }
  }
  ResetStudy();
}

TEST(MainWindowPages, TabSwitchesAndLoadsReachThePages) {
  ResetStudy();
  UseSourceLanguageFile();
  // The two switches are set to opposite values, so the value the film page receives tells which
  // of them was read.
  StudyInfo.Settings.PRINT_REVERSE_BG = true;
  StudyInfo.Settings.PRINT_REVERSE_BG_2D = false;
  ScratchFolder scratch("tolvane-pages");
  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  RecordingCtPage* ctPage = nullptr;
  RecordingFilmPage* filmPage = nullptr;
  services.makePage = [&](UINT idd, plat::WindowBase* tab) -> std::unique_ptr<TabPageDialog> {
    if (idd == TabPageDialog::IDD_CT_PAGE) {
      auto page = std::make_unique<RecordingCtPage>(idd, tab);
      ctPage = page.get();
      return page;
    }
    if (idd == TabPageDialog::IDD_FILM_PAGE) {
      auto page = std::make_unique<RecordingFilmPage>(idd, tab);
      filmPage = page.get();
      return page;
    }
    return std::make_unique<TabPageDialog>(idd, tab);
  };
  // Declared before the window, so it is destroyed after the measure tools that refer to it.
  int cancels = 0;
  CTolvaneDlg window(std::move(services));
  window.SetMeasureTools(std::make_unique<RecordingMeasureTools>(cancels));
  RunModal(window, [&] {
    ASSERT_TRUE(ctPage && filmPage);
    // Drops the calls made while the window opened, so the next comparison sees those of the tab
    // switch alone. The same is done before each later step.
    ctPage->calls.clear();
    window.ShowTabPage(1);
    EXPECT_EQ(ctPage->calls, (std::vector<std::string>{"cursor off"}));
    EXPECT_TRUE(filmPage->isVisible());
    // Unlike the calls, this count is not cleared, so it covers everything since the tools were
    // handed over.
    EXPECT_EQ(cancels, 1);

    ctPage->calls.clear();
    window.ShowTabPage(0);
    // The order is part of the check: the cursor widget goes off before it comes on again, then
    // the 3D view is attached and the curve updated last.
    EXPECT_EQ(ctPage->calls,
              (std::vector<std::string>{"cursor off", "cursor on", "attach 3D", "pan curve"}));
    EXPECT_TRUE(ctPage->isVisible());

    ctPage->calls.clear();
    // Sent rather than posted: the handler has run by the time SendMessage returns, so the calls
    // are checked without a wait.
    plat::SendMessage(window.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
    EXPECT_EQ(ctPage->calls, (std::vector<std::string>{"render"}));

    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(4, 4, 4);
    volume->AllocateScalars(VTK_SHORT, 1);
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    // Waits for the film page itself instead of the window's volume, as its background is what is
    // checked next.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return filmPage->inverted != -1; }));
    EXPECT_EQ(filmPage->inverted, 1);  // the CT switch, not the 2D one
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

}  // namespace
