// The CT page under Xvfb: panes, views, the cross-section grid, the cross markers, the view
// mouse mode, the client area, Enter, the side letters and the view's cross cursors.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <memory>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "ports/CtPagePort.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "views/PaneLayout.h"
#include "views/ViewIds.h"
#include "views/ViewMouseMode.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneSplitter.h"
#include "views/ui/ProgramCursors.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "workspaces/ui/WorkspacePages.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeCursorShapes.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

constexpr int kPageWidth = 1000;
// The panes share the height about equally, so half a pane is some 175 pixels. The hover test
// needs at least 100 there to get one whole pixel per world unit.
constexpr int kPageHeight = 700;

// SetUp makes only the main window and the tab. The page comes later from MakePage, so a test can
// change StudyInfo before the page reads it.
class CtPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    // StudyInfo is shared by the whole program. The copy lets each test change settings without
    // passing them on to the next.
    saved_ = StudyInfo;
    CurrentTool = 0;
    // Five cells in one row: the grid and mouse mode tests count on these numbers.
    StudyInfo.Settings.CROSS_WINDOW_COL = 5;
    StudyInfo.Settings.CROSS_WINDOW_ROW = 1;
    StudyInfo.Settings.SHOW_3D_MODEL = 1;
    main_ = std::make_unique<plat::Window>();
    main_->SetRole(plat::WindowRole::Main);
    main_->resize(kPageWidth, kPageHeight);
    // Owned by the main window as its Qt child, so the raw pointer needs no delete and is good
    // until main_ is reset.
    tab_ = new plat::Window(main_.get());  // Qt child of the main window
    tab_->setGeometry(0, 0, kPageWidth, kPageHeight);
  }
  void TearDown() override {
    // The page is made on the tab, which is destroyed together with the main window, so the page
    // has to go first.
    page_.reset();
    main_.reset();
    CurrentTool = 0;
    // Put back after the page and the windows are gone, so they are torn down under the settings
    // they ran with.
    StudyInfo = saved_;
  }
  /// The four panes show the buttons their kind shows with or without the share button.
  static void ExpectShareButtons(C3DDialog& page, bool share) {
    for (int i = 0; i < 4; ++i) {
      ChildWnd* pane = page.GetPane(i);
      const PaneControlLayout layout =
          LayOutPaneControls(pane->GetPaneKind(), share, pane->width(), pane->height());
      // isVisibleTo asks whether a button would show if its pane did, so the answer does not
      // depend on the page or the main window being on screen.
      for (int b = 0; b < kPaneButtonCount; ++b)
        EXPECT_EQ(pane->GetButton(b)->isVisibleTo(pane), layout.shown.buttons[b])
            << "share " << share << " pane " << i << " button " << b;
    }
  }
  // Makes the page, shows it and runs the event loop until the axial and the 3D view are set up.
  // Create is checked with EXPECT because the ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  C3DDialog& MakePage() {
    page_ = std::make_unique<C3DDialog>(tab_);
    EXPECT_TRUE(page_->Create());
    page_->ShowWindow(SW_SHOW);
    main_->show();
    plat::test::WaitUntil([&] {
      vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
      return axial && axial->IsSetupDone() && View3DWindow && View3DWindow->IsSetupDone();
    });
    // Gives events still queued after the set-up a turn before a test measures sizes.
    plat::test::PumpEventsFor(50);
    return *page_;
  }
  static std::string LabelText(vtkTextActor* actor) {
    // An actor without text may return null, from which a std::string must not be built.
    return actor->GetInput() ? actor->GetInput() : "";
  }

  StudyInfoRecord saved_;
  std::unique_ptr<plat::Window> main_;
  plat::Window* tab_ = nullptr;
  std::unique_ptr<C3DDialog> page_;
};

// Walks the four panes in the order upper left, upper right, lower left, lower right, and checks
// that pane, splitter cell and view belong together.
TEST_F(CtPageTest, PanesAndViewsOfTheFourCells) {
  C3DDialog& page = MakePage();
  EXPECT_EQ(page.geometry(), QRect(0, 0, kPageWidth, kPageHeight));
  PaneSplitter* splitter = page.GetSplitter();
  ASSERT_TRUE(splitter);
  EXPECT_EQ(splitter->GetDlgCtrlID(), 150);
  EXPECT_EQ(splitter->geometry(), page.GetClientRect());

  const int cells[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  const int kinds[4] = {8, 8, 8, 4};
  const QColor backgrounds[4] = {Qt::black, Qt::black, QColor(233, 233, 233), Qt::black};
  const int mainViews[4] = {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, IDC_VIEW_3D};
  for (int i = 0; i < 4; ++i) {
    ChildWnd* pane = page.GetPane(i);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->GetDlgCtrlID(), 210 + i);
    EXPECT_EQ(pane->GetPaneKind(), kinds[i]);
    EXPECT_EQ(pane->GetBackground(), backgrounds[i]) << i;
    EXPECT_EQ(splitter->PaneAt(cells[i][0], cells[i][1]), pane);
    // The page does not hand out its 3D view by number: GetViewWindow gives null for it, as
    // checked further down. It is reached through the global View3DWindow instead.
    vtkMFCWindowZE* view =
        mainViews[i] == IDC_VIEW_3D ? View3DWindow.data() : page.GetViewWindow(mainViews[i]);
    ASSERT_TRUE(view) << mainViews[i];
    EXPECT_EQ(view->GetViewId(), mainViews[i]);
    EXPECT_EQ(view->GetDlgCtrlID(), mainViews[i]);
    EXPECT_EQ(view->GetParentWindow(), pane);
    EXPECT_TRUE(view->isVisible()) << mainViews[i];
    // The pane keeps the handle of the view its messages go to. In the first layout that must be
    // the visible view, not one of the hidden ones sharing the pane.
    EXPECT_EQ(pane->GetViewHwnd(), view->GetSafeHwnd()) << i;
  }
  // Equal rows and columns.
  EXPECT_NEAR(page.GetPane(0)->width(), page.GetPane(1)->width(), 2);
  EXPECT_NEAR(page.GetPane(0)->height(), page.GetPane(2)->height(), 2);
  // The two panes need not add up to the full width: each may miss 500 by up to 10 pixels.
  EXPECT_NEAR(page.GetPane(0)->width(), kPageWidth / 2, 10);

  // The views of the other layouts exist hidden in their panes.
  const struct {
    int id;
    int pane;
  } hidden[] = {{IDC_VIEW_OBLIQUE1, 0},
                {IDC_VIEW_OBLIQUE2, 1},
                {IDC_VIEW_OBLIQUE3, 2},
                {IDC_VIEW_PAN_SLICE, 0},
                {IDC_VIEW_PANORAMA, 1}};
  // The hidden views share panes with visible ones; pane 0 holds the axial, the first oblique and
  // the pan slice view. They must be set up although they have not been shown.
  for (const auto& h : hidden) {
    vtkMFCWindowZE* view = page.GetViewWindow(h.id);
    ASSERT_TRUE(view) << h.id;
    EXPECT_EQ(view->GetParentWindow(), page.GetPane(h.pane)) << h.id;
    EXPECT_FALSE(view->isVisible()) << h.id;
    EXPECT_TRUE(view->IsSetupDone()) << h.id;
  }
  EXPECT_EQ(page.GetViewWindow(IDC_VIEW_3D), nullptr);
  EXPECT_DOUBLE_EQ(View3DWindow->GetRenderWindow()->GetDesiredUpdateRate(), 45.0);

  // What the demo shows: labels and colours of the four views, "VR" on the 3D view.
  const struct {
    int id;
    const char* label;
    double color[3];
  } labels[] = {{IDC_VIEW_AXIAL, "Axial", {0, 0, 1}},
                {IDC_VIEW_SAGITTAL, "Sagittal", {1, 0, 0}},
                {IDC_VIEW_CORONAL, "Coronal", {0, 1, 0}}};
  for (const auto& l : labels) {
    vtkTextActor* label = page.GetViewWindow(l.id)->GetViewLabel();
    EXPECT_EQ(LabelText(label), l.label);
    // Compared without a tolerance, which works because the components are exactly 0 or 1.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(label->GetTextProperty()->GetColor()[c], l.color[c]);
  }
  EXPECT_EQ(LabelText(View3DWindow->GetViewLabel()), "3D");
  ASSERT_TRUE(View3DWindow->GetModeLabel());
  EXPECT_TRUE(View3DWindow->GetModeLabel()->GetEnabled());

  page_.reset();
  EXPECT_TRUE(View3DWindow.isNull());  // gone with the page, never dangling
}

TEST_F(CtPageTest, SliceViewsMakeTheirGlWindowsOnceTheWindowThatMadeThePageLetsTheLoopTurn) {
  // Made by hand and not through MakePage, which runs the event loop: by the time it returned, the
  // state checked first would be over.
  page_ = std::make_unique<C3DDialog>(tab_);
  ASSERT_TRUE(page_->Create());
  page_->ShowWindow(SW_SHOW);
  main_->show();
  const int slices[3] = {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL};
  // Still inside the start that made the page: no GL window, no frame.
  for (int id : slices) {
    vtkMFCWindowZE* view = page_->GetViewWindow(id);
    ASSERT_TRUE(view) << id;
    EXPECT_TRUE(view->IsGlWindowHeld()) << id;
    EXPECT_EQ(view->FramesRendered(), 0) << id;
  }
  // Waiting runs the event loop, and that is what lets the views make their GL windows. One frame
  // from each of the three slice views ends the wait.
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    for (int id : slices)
      if (page_->GetViewWindow(id)->FramesRendered() == 0) return false;
    return true;
  }));
  for (int id : slices) EXPECT_FALSE(page_->GetViewWindow(id)->IsGlWindowHeld()) << id;
  // The 3D view waits for the first slices of data.
  EXPECT_TRUE(View3DWindow->IsGlWindowHeld());
}

TEST_F(CtPageTest, ViewsFillTheirPanesAlsoWhenOneIsMaximised) {
  C3DDialog& page = MakePage();
  auto expectFilled = [&](int id, ChildWnd* pane) {
    vtkMFCWindowZE* view = id == IDC_VIEW_3D ? View3DWindow.data() : page.GetViewWindow(id);
    // The view starts at the pane's upper left corner and leaves 18 pixels on the right for the
    // buttons: a pane 500 wide gives a view 482 wide, at full height.
    EXPECT_EQ(view->geometry(), QRect(0, 0, pane->width() - 18, pane->height())) << id;
  };
  expectFilled(IDC_VIEW_AXIAL, page.GetPane(0));
  expectFilled(IDC_VIEW_SAGITTAL, page.GetPane(1));
  expectFilled(IDC_VIEW_CORONAL, page.GetPane(2));
  expectFilled(IDC_VIEW_3D, page.GetPane(3));
  expectFilled(IDC_VIEW_PANORAMA, page.GetPane(1));  // hidden views follow too

  const int before = page.GetViewWindow(IDC_VIEW_AXIAL)->width();
  // The same button maximises and restores, so the second call below undoes this one.
  page.GetPane(0)->OnButton(0);  // maximise
  plat::test::PumpEventsFor(50);
  // The margin of 100 pixels tells a maximised pane from a small shift in the layout.
  EXPECT_GT(page.GetViewWindow(IDC_VIEW_AXIAL)->width(), before + 100);
  expectFilled(IDC_VIEW_AXIAL, page.GetPane(0));
  page.GetPane(0)->OnButton(0);  // restore
  plat::test::PumpEventsFor(50);
  expectFilled(IDC_VIEW_AXIAL, page.GetPane(0));
  // Restoring has to give back the exact width, so the splitter must not drift by a pixel on each
  // round.
  EXPECT_EQ(page.GetViewWindow(IDC_VIEW_AXIAL)->width(), before);
}

TEST_F(CtPageTest, ShareButtonFollowsTheSetting) {
  for (bool share : {false, true}) {
    StudyInfo.Settings.ENABLE_SHARE_DATA = share;
    ExpectShareButtons(MakePage(), share);
    // Assigning a new page would build it while the old one still lived. Resetting first means the
    // two never share the tab or the global View3DWindow.
    page_.reset();
  }
}

TEST_F(CtPageTest, MainWindowCallsReachThePanesAndTheSliceViews) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  // The tips are read from the real language files in the source tree, so without its path there
  // is nothing to compare.
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  const std::string languages = std::string(source) + "/res/Config/Language/";
  // The path is a global of the program and is put back once the tips are checked.
  const std::wstring savedLanguage = LanguageFilePath;
  LanguageFilePath = plat::Utf8ToWide(languages + "Tolvane_en.ini");
  // Off at first, so that turning it on below is a change the panes have to follow while the page
  // is open.
  StudyInfo.Settings.ENABLE_SHARE_DATA = false;
  C3DDialog& page = MakePage();
  // The calls go through the interface, so the test covers what a caller that knows only ICtPage
  // can reach.
  ICtPage& asMainWindowSeesIt = page;

  // The options dialog turned sharing on: every pane shows its share button at once.
  asMainWindowSeesIt.SetShareButton(true);
  ExpectShareButtons(page, true);

  // A language switch reloads the panes' button tips.
  const QString english = page.GetPane(0)->GetButton(0)->toolTip();
  LanguageFilePath = plat::Utf8ToWide(languages + "Tolvane_cn.ini");
  const QString chinese = QString::fromStdWString(LoadLangString(L"ID_CHILDWND_BTN_MAXMIN"));
  // If both files gave the same text, the check below would pass without any tip being reloaded.
  ASSERT_NE(chinese, english);
  asMainWindowSeesIt.UpdateButtonTips();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page.GetPane(i)->GetButton(0)->toolTip(), chinese) << i;
  LanguageFilePath = savedLanguage;

  // The main window's text prop joins the three slice views once each, not the 3D view.
  vtkNew<vtkTextActor> text;
  asMainWindowSeesIt.AddSliceViewProp(text);
  // The second call must change nothing, as the count below still expects one.
  asMainWindowSeesIt.AddSliceViewProp(text);
  for (int viewId : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL}) {
    // The props are counted one by one because HasViewProp would say yes to one copy and to two
    // alike.
    vtkPropCollection* props = page.GetViewWindow(viewId)->GetRenderer()->GetViewProps();
    int count = 0;
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp()) count += prop == text.Get();
    EXPECT_EQ(count, 1) << viewId;
  }
  EXPECT_FALSE(View3DWindow->GetRenderer()->HasViewProp(text));
}

// Follows the grid from the settings through a rebuild to a refused one. The page and the pane
// each keep the grid size, so both are asked.
TEST_F(CtPageTest, CrossSectionGridOfTheSettings) {
  C3DDialog& page = MakePage();
  ChildWnd* pane = page.GetPane(2);
  EXPECT_EQ(page.GetGridColumns(), 5);
  EXPECT_EQ(page.GetGridRows(), 1);
  EXPECT_EQ(pane->GetGridColumns(), 5);
  EXPECT_EQ(pane->GetGridRows(), 1);
  for (int i = 0; i < 5; ++i) {
    vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i);
    ASSERT_TRUE(cell) << i;
    EXPECT_EQ(cell->GetCellIndex(), i);
    // Each cross-section window sits in the pane's grid cell of the same index, which is why the
    // pane has to have its cells before the page makes the windows.
    EXPECT_EQ(cell->GetParentWindow(), pane->GetGridCell(i));
    EXPECT_FALSE(cell->isVisible());  // the grid is hidden in the slice layout
  }
  EXPECT_EQ(page.GetCrossSectionWindow(5), nullptr);
  // The coronal view takes the pane's messages after the grid was made.
  EXPECT_EQ(pane->GetViewHwnd(), page.GetViewWindow(IDC_VIEW_CORONAL)->GetSafeHwnd());

  // A new grid replaces the old windows; a grid without cells changes nothing.
  QPointer<vtkMFCWindowCW> old = page.GetCrossSectionWindow(4);
  // The pane's cells come first and the page's windows second, as the windows are placed in those
  // cells.
  ASSERT_TRUE(pane->CreateGrid(QRect(0, 0, 300, 200), 3, 2));
  page.CreateCrossSectionWindows(3, 2);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(page.GetGridColumns(), 3);
  EXPECT_EQ(page.GetGridRows(), 2);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(page.GetCrossSectionWindow(i)) << i;
  EXPECT_EQ(page.GetCrossSectionWindow(6), nullptr);
  // After a rebuild the pane's messages go to the first cell. When the page opened, the coronal
  // view took them back.
  EXPECT_EQ(pane->GetViewHwnd(), page.GetCrossSectionWindow(0)->GetSafeHwnd());
  // With 0 columns the call is refused, so the 3 by 2 grid stays and index 5 is still its last
  // window.
  page.CreateCrossSectionWindows(0, 4);
  EXPECT_EQ(page.GetGridColumns(), 3);
  EXPECT_TRUE(page.GetCrossSectionWindow(5));
}

// Ten columns fit, and 99 / 10 = 9 in whole numbers, so 9 of the 10 rows remain and the cells run
// from 0 to 89.
TEST_F(CtPageTest, GridAbove99CellsIsCutRowsFirst) {
  StudyInfo.Settings.CROSS_WINDOW_COL = 10;
  StudyInfo.Settings.CROSS_WINDOW_ROW = 10;
  C3DDialog& page = MakePage();
  EXPECT_EQ(page.GetGridColumns(), 10);
  EXPECT_EQ(page.GetGridRows(), 9);
  EXPECT_EQ(page.GetPane(2)->GetGridRows(), 9);
  for (int i = 0; i < 90; ++i) ASSERT_TRUE(page.GetCrossSectionWindow(i)) << i;
  EXPECT_EQ(page.GetCrossSectionWindow(90), nullptr);
  EXPECT_EQ(page.GetCrossSectionWindow(99), nullptr);  // past the array: no window, no crash

  // A later grid of too many cells is cut the same way.
  page.CreateCrossSectionWindows(120, 2);
  // Here the columns alone are too many and are cut from 120 to 99, which leaves room for 99 / 99
  // = 1 row.
  EXPECT_EQ(page.GetGridColumns(), 99);
  EXPECT_EQ(page.GetGridRows(), 1);
}

// Index 0, 1 and 2 mean axial, sagittal and coronal throughout: for the cross widgets, the
// outlines and the normals.
TEST_F(CtPageTest, CrossMarkersOfTheThreeSliceViews) {
  C3DDialog& page = MakePage();
  const int ids[3] = {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL};
  for (int slice = 0; slice < 3; ++slice) {
    vtkZeCrossWidget* widget = page.GetCrossWidget(slice);
    vtkZeCrossRepresentation* rep = page.GetCrossRepresentation(slice);
    ASSERT_TRUE(widget && rep);
    EXPECT_EQ(widget->GetRepresentation(), rep);
    EXPECT_EQ(rep->ViewId, ids[slice]);
    // VTK calls observers of higher priority first, so at 0.01 the cross gets an event after
    // widgets with larger values.
    EXPECT_FLOAT_EQ(widget->GetPriority(), 0.01f);
    // The page has to follow a drag from start to end, turning included. The casts give the list
    // one element type, which the loop needs.
    for (unsigned long event : {static_cast<unsigned long>(vtkCommand::StartInteractionEvent),
                                static_cast<unsigned long>(vtkCommand::InteractionEvent),
                                vtkZeCrossEvents::CrossRotatedEvent,
                                static_cast<unsigned long>(vtkCommand::EndInteractionEvent)})
      EXPECT_TRUE(widget->HasObserver(event)) << slice << " " << event;
  }
  // The slice-plane outlines of the 3D view: coloured as the views' labels, hidden.
  const double colors[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  for (int slice = 0; slice < 3; ++slice) {
    vtkActor* outline = page.GetOutlineActor(slice);
    ASSERT_TRUE(outline);
    EXPECT_FALSE(outline->GetVisibility());
    // An actor without a mapper draws nothing, so the outline would stay missing even once made
    // visible.
    EXPECT_TRUE(outline->GetMapper());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(outline->GetProperty()->GetColor()[c], colors[slice][c]);
  }
  // The page's normals as the views' default axes.
  for (int slice = 0; slice < 3; ++slice) {
    const Point3 n = page.GetSliceNormal(slice);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(n[c], DefaultSliceAxes(slice).normal[c]);
  }
}

TEST_F(CtPageTest, InteractionModeReachesEightViewsAndTheCellsNotThe3DView) {
  C3DDialog& page = MakePage();
  page.SetInteractionMode(VIEW_MODE_ZOOM);
  for (int id : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, IDC_VIEW_OBLIQUE1,
                 IDC_VIEW_OBLIQUE2, IDC_VIEW_OBLIQUE3, IDC_VIEW_PAN_SLICE, IDC_VIEW_PANORAMA}) {
    vtkMFCWindowZE* view = page.GetViewWindow(id);
    // The mode is kept in two places, the view and its interactor style. Both are checked, because
    // a mode set on the view alone would not change what the style does with the mouse.
    EXPECT_EQ(view->GetInteractionMode(), VIEW_MODE_ZOOM) << id;
    auto* style =
        vtkZeInteractorStyleImage::SafeDownCast(view->GetInteractor()->GetInteractorStyle());
    ASSERT_TRUE(style) << id;
    EXPECT_EQ(style->GetInteractionMode(), VIEW_MODE_ZOOM) << id;
  }
  for (int i = 0; i < 5; ++i) {
    vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i);
    EXPECT_EQ(cell->GetInteractionMode(), VIEW_MODE_ZOOM) << i;
    auto* style =
        vtkZeInteractorStyleImage::SafeDownCast(cell->GetInteractor()->GetInteractorStyle());
    ASSERT_TRUE(style) << i;
    EXPECT_EQ(style->GetInteractionMode(), VIEW_MODE_ZOOM) << i;
  }
  // The 3D view keeps the mode it started with.
  EXPECT_EQ(View3DWindow->GetInteractionMode(), VIEW_MODE_NONE);

  // With no cells only the views change.
  page.CreateCrossSectionWindows(0, 0);
  page.SetInteractionMode(VIEW_MODE_PAN);
  EXPECT_EQ(page.GetViewWindow(IDC_VIEW_PANORAMA)->GetInteractionMode(), VIEW_MODE_PAN);
}

TEST_F(CtPageTest, ClientAreaLeavesTheButtonColumn) {
  C3DDialog& page = MakePage();
  // The width less the 18 pixels of the button column: 1000 - 18 = 982, and 640 - 18 = 622 after
  // the resize below.
  EXPECT_EQ(page.GetClientArea(), QRect(0, 0, kPageWidth - 18, kPageHeight));
  page.resize(640, 480);
  EXPECT_EQ(page.GetClientArea(), QRect(0, 0, 622, 480));
}

TEST_F(CtPageTest, ToolBarsOfTheFourPanesOffAndOn) {
  C3DDialog& page = MakePage();
  // Off comes first because the controls start enabled; the second round then shows that they come
  // back.
  for (bool enable : {false, true}) {
    page.EnableToolBars(enable);
    for (int i = 0; i < 4; ++i) {
      ChildWnd* pane = page.GetPane(i);
      EXPECT_EQ(pane->GetScrollBar()->isEnabled(), enable) << i;
      for (int b = 0; b < kPaneButtonCount; ++b)
        EXPECT_EQ(pane->GetButton(b)->isEnabled(), enable) << i << " " << b;
    }
  }
}

TEST_F(CtPageTest, EnterIsConsumedAnywhereOnThePage) {
  C3DDialog& page = MakePage();
  QAbstractButton* button = page.GetPane(0)->GetButton(0);
  int clicks = 0;
  QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
  // The key is aimed at the page itself, at a button that Enter might click, and at a view deep
  // inside a pane.
  for (QWidget* target : {static_cast<QWidget*>(&page), static_cast<QWidget*>(button),
                          static_cast<QWidget*>(page.GetViewWindow(IDC_VIEW_AXIAL))}) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      EXPECT_TRUE(page.PreTranslateMessage(target, &press));
      // Besides the direct call, the key is sent through Qt's own delivery. That is where a click
      // or a closed dialog would come from, which the checks after the loop look for.
      QApplication::sendEvent(target, &press);
    }
  }
  plat::test::PumpEventsFor(30);
  EXPECT_TRUE(page.isVisible());  // Enter did not reach the dialog's OK
  EXPECT_EQ(clicks, 0);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  // Other keys must be let through, or the widgets of the page would not get them.
  EXPECT_FALSE(page.PreTranslateMessage(&page, &other));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The main window is the page's ancestor and not part of it, so the page must leave its Enter
  // alone.
  EXPECT_FALSE(page.PreTranslateMessage(main_.get(), &enter));  // outside the page
}

TEST_F(CtPageTest, MessagesWithoutEffectAnswerOne) {
  C3DDialog& page = MakePage();
  // The parameters 7 and 9 are arbitrary: the answer must be 1 whatever comes with the message.
  for (UINT message : {WM_USER + 1257, WM_USER + 1261, WM_USER + 1206, WM_USER + 1328,
                       WM_USER + 1221, WM_USER + 1222, WM_USER + 1223, WM_USER + 1225})
    EXPECT_EQ(page.WindowProc(message, 7, 9), 1) << message;
}

TEST_F(CtPageTest, SideLettersDefaultAndAfterACameraRoll) {
  C3DDialog& page = MakePage();
  page.SetDefaultSideLetters();
  const struct {
    int id;
    const char* right;
    const char* left;
  } defaults[] = {
      {IDC_VIEW_AXIAL, "L", "R"}, {IDC_VIEW_SAGITTAL, "P", "A"}, {IDC_VIEW_CORONAL, "L", "R"}};
  for (const auto& d : defaults) {
    vtkMFCWindowZE* view = page.GetViewWindow(d.id);
    EXPECT_EQ(LabelText(view->GetRightLabelActor()), d.right) << d.id;
    EXPECT_EQ(LabelText(view->GetLeftLabelActor()), d.left) << d.id;
  }
  vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
  // World x now points up, so the picture is turned by a quarter. The same x axis as before must
  // then give A and P at the sides in place of L and R.
  axial->GetActiveCamera()->SetViewUp(1, 0, 0);
  page.UpdateOrientationLabels(page.GetViewAxes(0).x, axial, -1);
  EXPECT_EQ(LabelText(axial->GetRightLabelActor()), "A");
  EXPECT_EQ(LabelText(axial->GetLeftLabelActor()), "P");
  // Upright again, so that the letters below come from the tie and not from the roll.
  axial->GetActiveCamera()->SetViewUp(0, 1, 0);
  // This direction lies as near to x as to y. The letters expected are P and A, so y wins the tie.
  const double tie[3] = {1, 1, 0};
  page.UpdateOrientationLabels(tie, axial, -1);
  EXPECT_EQ(LabelText(axial->GetRightLabelActor()), "P");
  EXPECT_EQ(LabelText(axial->GetLeftLabelActor()), "A");
}

TEST_F(CtPageTest, ViewShowsTheCrossCursorsAndPassesVtkShapesOn) {
  C3DDialog& page = MakePage();
  vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
  vtkRenderWindow* window = axial->GetRenderWindow();
  for (int shape : {vtkZeCursorShapes::CrossMove, vtkZeCursorShapes::CrossSlide,
                    vtkZeCursorShapes::CrossTurn}) {
    // Set on the render window, the way VTK widgets ask for a cursor; the view has to turn it into
    // a Qt cursor.
    window->SetCurrentCursor(shape);
    EXPECT_EQ(axial->cursor().shape(), Qt::BitmapCursor) << shape;
    // The three program cursors are all bitmap cursors, so the shape cannot tell them apart. The
    // pictures are compared instead, as images because QPixmap has no comparison of its own.
    EXPECT_EQ(axial->cursor().pixmap().toImage(), ProgramCursor(shape).pixmap().toImage()) << shape;
    // A mouse move keeps the widget's cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(axial, &move);
    EXPECT_EQ(axial->cursor().shape(), Qt::BitmapCursor) << shape;
  }
  // A standard VTK shape goes to the matching Qt cursor and needs no bitmap.
  window->SetCurrentCursor(VTK_CURSOR_HAND);
  EXPECT_EQ(axial->cursor().shape(), Qt::PointingHandCursor);
  window->SetCurrentCursor(VTK_CURSOR_DEFAULT);
  QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(axial, &move);
  // Once the shape is back to the default, the next mouse move must bring the arrow; a bitmap or
  // hand left over would show here.
  EXPECT_EQ(axial->cursor().shape(), Qt::ArrowCursor);  // the view's own cursor again
}

// Sets up a known camera so that pixel offsets from the middle of the view land on known parts of
// the cross, then checks both the part picked and the cursor shown.
TEST_F(CtPageTest, HoverOverTheAxialCrossShowsItsCursors) {
  C3DDialog& page = MakePage();
  vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
  vtkCamera* camera = axial->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 100);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(100);  // 100 world units from the middle to the top edge
  vtkZeCrossWidget* widget = page.GetCrossWidget(0);
  // The interactor and the renderer have to be in place before the widget is enabled.
  widget->SetInteractor(axial->GetInteractor());
  widget->SetDefaultRenderer(axial->GetRenderer());
  widget->SetEnabled(1);
  // Puts the cross in its starting place, on which the offsets of the cases rely.
  page.GetCrossRepresentation(0)->ResetHandle();
  axial->Render();
  const QPoint middle(axial->width() / 2, axial->height() / 2);
  const int unitsToPixels = axial->height() / 2 / 100;  // at least 1 on the test page
  auto hover = [&](QPoint at) {
    // No button is held, so this is hovering and must not start a drag.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(axial, &move);
  };
  // Qt's y grows downwards, so -60 is above the middle. With 1 pixel per unit the first point is 8
  // pixels right of the centre and the second 60 pixels above it. The last lies in the corner,
  // away from the cross.
  struct {
    QPoint at;
    int pickMode;
    int cursor;  // 0: the view's own arrow
  } cases[] = {
      {middle + QPoint(8 * std::max(unitsToPixels, 1), 0), 1, vtkZeCursorShapes::CrossMove},
      {middle + QPoint(0, -60 * std::max(unitsToPixels, 1)), 3, vtkZeCursorShapes::CrossTurn},
      {QPoint(12, 12), 0, 0},
  };
  // The corner comes last on purpose: the turning cursor is still showing then and has to give way
  // to the arrow.
  for (const auto& c : cases) {
    hover(c.at);
    EXPECT_EQ(page.GetCrossRepresentation(0)->PickMode, c.pickMode) << c.at.x() << "," << c.at.y();
    if (c.cursor) {
      EXPECT_EQ(axial->cursor().pixmap().toImage(), ProgramCursor(c.cursor).pixmap().toImage())
          << c.cursor;
    } else {
      EXPECT_EQ(axial->cursor().shape(), Qt::ArrowCursor);
    }
  }
  // Switched off while the view and its interactor still exist.
  widget->SetEnabled(0);
}

TEST(CtPageFactory, TheProgramMakesTheCtPageFor135) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  // Declared before the page, so it is destroyed after the page made on it.
  plat::Window tab;
  std::unique_ptr<TabPageDialog> ct = MakeWorkspacePage(TabPageDialog::IDD_CT_PAGE, &tab);
  // The factory returns the base type. The casts show that the object is the CT page and also
  // offers the two interfaces through which other code uses it.
  EXPECT_TRUE(dynamic_cast<C3DDialog*>(ct.get()));
  EXPECT_TRUE(dynamic_cast<ICtPage*>(ct.get()));
  EXPECT_TRUE(dynamic_cast<IViewPage*>(ct.get()));
  EXPECT_EQ(ct->GetIDD(), 135u);
  // For a page this factory does not make, the answer is null, so callers have to check the
  // result.
  EXPECT_EQ(MakeWorkspacePage(TabPageDialog::IDD_FILM_PAGE, &tab), nullptr);
}

}  // namespace
