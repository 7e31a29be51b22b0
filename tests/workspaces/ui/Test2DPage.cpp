// The 2D X-ray page under Xvfb: its view and pane, the image display, pseudo colour, the
// whole-image filter, the lens messages and implant clicks. States are compared, not pixels.
#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkWindowLevelLookupTable.h>

#include <array>
#include <cmath>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QStringList>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>
#include <utility>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "platform/core/TextCodec.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tests/workspaces/XrayTestImages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/XrayDisplay.h"
#include "workspaces/XrayLens.h"
#include "views/PaneLayout.h"
#include "views/ViewMouseMode.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "views/ui/PaneTools.h"
#include "workspaces/ui/C2DDialog.h"
#include "workspaces/ui/CImgPSModeDlg.h"
#include "workspaces/ui/WorkspaceToolFactory.h"

namespace {

class MainDouble : public plat::Window {
 public:
  MainDouble() {
    SetRole(plat::WindowRole::Main);
    MapMessage(UM_LOAD_SOLUTION, [this](WPARAM, LPARAM) {
      ++loadSolution;
      return 0;
    });
  }
  int loadSolution = 0;
};

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    StudyInfo.DataKind = kDataKindPanoramic;
    StudyInfo.Settings.PA_IMAGE_CAMERA_SCALE_FACTOR = 1.0f;
    StudyInfo.Settings.CE_IMAGE_CAMERA_SCALE_FACTOR = 0.5f;
    tab_ = std::make_unique<plat::Window>(&main_);
    tab_->setGeometry(0, 0, 900, 700);
    page_ = std::make_unique<C2DDialog>(tab_.get());
    ASSERT_TRUE(page_->Create());
    page_->setGeometry(0, 0, 900, 700);
    tab_->show();
    page_->ShowWindow(SW_SHOW);
    plat::test::PumpEventsFor(50);
  }
  void TearDown() override {
    page_.reset();
    tab_.reset();
    StudyInfo = saved_;
  }
  LRESULT Send(UINT message, WPARAM w, LPARAM l) {
    return plat::SendMessage(page_->GetSafeHwnd(), message, w, l);
  }
  void Load(vtkImageData* image, unsigned width = 1000, int centre = 500) {
    // As the main window sends it: one reference travels with the message.
    Send(UM_DATA_LOADED, zect::zd::VolumeToMessageParam(image), 0);
    Send(UM_2D_WINDOW_LEVEL, width, centre);
  }
  void PostPick(UINT message, double x, double y, int viewId, LPARAM l = 0) {
    ViewPickInfo pick;
    pick.worldX = x;
    pick.worldY = y;
    pick.viewId = viewId;
    PostRecordCopy(page_->GetSafeHwnd(), message, pick, l);
    plat::test::PumpEventsFor(30);
  }
  vtkAlgorithmOutput* ActorInput() const {
    return page_->GetImageActor()->GetMapper()->GetInputConnection(0, 0);
  }

  StudyInfoRecord saved_;
  MainDouble main_;
  std::unique_ptr<plat::Window> tab_;
  std::unique_ptr<C2DDialog> page_;
};

/// The actor's rotation is exactly one half turn about x: (x, y, z) -> (x, -y, -z).
void ExpectHalfTurnAboutX(vtkImageActor* actor) {
  vtkMatrix4x4* m = actor->GetMatrix();
  const double expected[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m->GetElement(r, c), expected[r][c], 1e-9) << r << c;
  EXPECT_DOUBLE_EQ(m->GetElement(2, 3), -1.1);
}

vtkSmartPointer<vtkImageData> Ramp(int w, int h) {
  return MakeImage16(
      w, h, [](int x, int y) { return 100 + x + y; }, VTK_SHORT);
}

}  // namespace

TEST_F(PageTest, ViewPaneAndFirstImage) {
  vtkMFCWindowZE* view = page_->GetView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetViewId(), IDC_VIEW_XRAY);
  EXPECT_EQ(page_->GetPane()->GetPaneKind(), C2DDialog::kPaneKindXray);
  EXPECT_EQ(page_->GetPane()->GetViewHwnd(), view->GetSafeHwnd());
  EXPECT_STREQ(view->GetLeftLabelActor()->GetInput(), "R");
  EXPECT_STREQ(view->GetRightLabelActor()->GetInput(), "L");
  // Nothing before an image: no actor in the renderer, the camera is left alone.
  EXPECT_FALSE(view->GetRenderer()->HasViewProp(page_->GetImageActor()));
  page_->ResetCamera();

  auto image = Ramp(300, 200);
  Load(image, 0, 500);  // a width of 0 is applied as 0.00001
  plat::test::PumpEventsFor(20);
  EXPECT_EQ(main_.loadSolution, 1);
  EXPECT_EQ(page_->GetImage(), image.Get());
  EXPECT_DOUBLE_EQ(page_->GetWindowLevelTable()->GetWindow(), 1e-5);
  EXPECT_DOUBLE_EQ(page_->GetWindowLevelTable()->GetLevel(), 500);
  EXPECT_EQ(page_->GetWindowLevelTable()->GetNumberOfColors(), 256);
  EXPECT_TRUE(view->GetRenderer()->HasViewProp(page_->GetImageActor()));
  EXPECT_TRUE(view->GetRenderer()->HasViewProp(page_->GetLensActor()));
  EXPECT_FALSE(page_->GetLensActor()->GetVisibility());
  EXPECT_EQ(page_->GetImageColors()->GetInput(), image.Get());
  ExpectHalfTurnAboutX(page_->GetImageActor());
  EXPECT_DOUBLE_EQ(page_->GetImageActor()->GetPosition()[2], -1.1);

  // The camera fits the image at the view's laid-out aspect ratio.
  const double aspect = page_->ViewAspectRatio();
  EXPECT_DOUBLE_EQ(aspect, static_cast<double>(view->width()) / view->height());
  double bounds[6];
  image->GetBounds(bounds);
  EXPECT_DOUBLE_EQ(StudyInfo.CameraScale2D, zect::ws::XrayCameraParallelScale(bounds, aspect, 1));
  vtkCamera* camera = view->GetRenderer()->GetActiveCamera();
  EXPECT_TRUE(camera->GetParallelProjection());
  EXPECT_DOUBLE_EQ(camera->GetParallelScale(), StudyInfo.CameraScale2D);

  page_->SetWindowLevel(1e-6, 300);
  EXPECT_DOUBLE_EQ(page_->GetWindowLevelTable()->GetWindow(), 1e-5);
  page_->SetWindowLevel(4000, 2100);
  EXPECT_DOUBLE_EQ(page_->GetWindowLevelTable()->GetWindow(), 4000);
  EXPECT_DOUBLE_EQ(page_->GetWindowLevelTable()->GetLevel(), 2100);
}

// The message's reference is the page's: nothing keeps an image the page let go.
TEST_F(PageTest, ImagesAreHeldOnlyWhileShown) {
  auto first = Ramp(120, 80);
  auto second = Ramp(90, 60);
  Load(first);
  ASSERT_EQ(page_->GetImage(), first.Get());
  Load(second);
  EXPECT_EQ(first->GetReferenceCount(), 1) << "the first image leaked";
  page_.reset();
  EXPECT_EQ(second->GetReferenceCount(), 1) << "the second image leaked";
}

TEST_F(PageTest, LabelsByKindAndASecondImageKeepsItsOrientation) {
  struct {
    int kind;
    const char *left, *right;
  } cases[] = {{kDataKindPanoramic, "R", "L"}, {kDataKindCephalometric, "P", "A"}, {0, "", ""}};
  for (const auto& c : cases) {
    StudyInfo.DataKind = c.kind;
    auto image = Ramp(120, 80);
    Load(image);
    vtkTextActor* left = page_->GetView()->GetLeftLabelActor();
    vtkTextActor* right = page_->GetView()->GetRightLabelActor();
    const bool shown = *c.left != 0;
    EXPECT_EQ(left->GetVisibility() != 0, shown) << c.kind;
    EXPECT_EQ(right->GetVisibility() != 0, shown) << c.kind;
    if (shown) {
      EXPECT_STREQ(left->GetInput(), c.left) << c.kind;
      EXPECT_STREQ(right->GetInput(), c.right) << c.kind;
    }
    ExpectHalfTurnAboutX(page_->GetImageActor());
    ExpectHalfTurnAboutX(page_->GetLensActor());
  }
  // Cephalometric images take their own factor: 0.5 shows the image half as large.
  StudyInfo.DataKind = kDataKindCephalometric;
  auto tall = Ramp(100, 400);
  Load(tall);
  double bounds[6];
  tall->GetBounds(bounds);
  EXPECT_DOUBLE_EQ(StudyInfo.CameraScale2D,
                   zect::ws::XrayCameraParallelScale(bounds, page_->ViewAspectRatio(), 0.5));
}

TEST_F(PageTest, PseudoColour) {
  auto image = Ramp(64, 64);
  Load(image, 1000, 500);
  Send(UM_PSEUDO_COLOR, 1, 0);  // re-apply while off: stays off
  EXPECT_FALSE(page_->IsPseudoColorOn());
  EXPECT_EQ(page_->GetImageColors()->GetLookupTable(), page_->GetWindowLevelTable());

  Send(UM_PSEUDO_COLOR, 0, 0);
  EXPECT_TRUE(page_->IsPseudoColorOn());
  auto* colors = vtkColorTransferFunction::SafeDownCast(page_->GetImageColors()->GetLookupTable());
  ASSERT_TRUE(colors);
  const double xs[6] = {0, 250, 500, 625, 750, 875};
  ASSERT_EQ(colors->GetSize(), 6);
  for (int k = 0; k < 6; ++k) {
    double node[6];
    colors->GetNodeValue(k, node);
    EXPECT_DOUBLE_EQ(node[0], xs[k]);
  }
  // The lens keeps showing through the table.
  EXPECT_EQ(page_->GetLensColors()->GetLookupTable(), page_->GetWindowLevelTable());
  Send(UM_PSEUDO_COLOR, 0, 0);
  EXPECT_FALSE(page_->IsPseudoColorOn());
  EXPECT_EQ(page_->GetImageColors()->GetLookupTable(), page_->GetWindowLevelTable());
}

TEST_F(PageTest, WholeImageFilter) {
  auto image = MakeImage16(
      60, 20, [](int x, int) { return x < 30 ? 0 : 30000; }, VTK_SHORT);
  Load(image, 30000, 15000);
  vtkAlgorithmOutput* plain = ActorInput();
  const auto filter = [&](int viewId, int mode, int amount) {
    const WPARAM w = static_cast<WPARAM>(viewId & 0xFFFF);
    const LPARAM l = static_cast<LPARAM>(
        (static_cast<uint32_t>(static_cast<uint16_t>(amount)) << 16) | static_cast<uint16_t>(mode));
    return Send(UM_IMAGE_FILTER, w, l);
  };
  // Another view: nothing at all.
  EXPECT_EQ(filter(3048, 0, 3), 0);
  EXPECT_FALSE(page_->GetFilterColors());
  // Another mode: the filter object appears, the image keeps its look.
  filter(IDC_VIEW_XRAY, 1, 3);
  ASSERT_TRUE(page_->GetFilterColors());
  EXPECT_EQ(ActorInput(), plain);
  // Amount 0: the image unchanged through the filter's colours.
  filter(IDC_VIEW_XRAY, 0, 0);
  EXPECT_EQ(ActorInput(), page_->GetFilterColors()->GetOutputPort());
  EXPECT_EQ(page_->GetFilterColors()->GetInput(), image.Get());
  // Sharpened: the step edge stays within the signed 16-bit range.
  filter(IDC_VIEW_XRAY, 0, 8);
  auto* sharp = vtkImageData::SafeDownCast(page_->GetFilterColors()->GetInput());
  ASSERT_TRUE(sharp);
  EXPECT_EQ(sharp->GetScalarType(), VTK_SHORT);
  double range[2];
  sharp->GetScalarRange(range);
  EXPECT_EQ(range[0], -32768);
  EXPECT_EQ(range[1], 32767);
  EXPECT_EQ(sharp->GetScalarComponentAsDouble(29, 10, 0, 0), -32768);
  EXPECT_EQ(sharp->GetScalarComponentAsDouble(30, 10, 0, 0), 32767);
  // Smoothed.
  filter(IDC_VIEW_XRAY, 0, -2);
  auto* smooth = vtkImageData::SafeDownCast(page_->GetFilterColors()->GetInput());
  ASSERT_TRUE(smooth);
  EXPECT_GT(smooth->GetScalarComponentAsDouble(29, 10, 0, 0), 0);
  // Off for another view does nothing; for this view it releases the filter.
  Send(UM_IMAGE_FILTER_OFF, 3048, 0);
  EXPECT_TRUE(page_->GetFilterColors());
  Send(UM_IMAGE_FILTER_OFF, IDC_VIEW_XRAY, 0);
  EXPECT_FALSE(page_->GetFilterColors());
  EXPECT_EQ(ActorInput(), plain);
}

TEST_F(PageTest, LensMessages) {
  auto image = Ramp(1200, 900);
  Load(image, 1000, 500);
  // The lens pane's value arrives in the message itself.
  EXPECT_EQ(Send(UM_LENS_MODE, zect::ws::kLensGamma, zect::ws::LensParameterToLParam(0.5f)), 1);
  EXPECT_EQ(page_->GetLensMode(), zect::ws::kLensGamma);
  EXPECT_FLOAT_EQ(page_->GetLens().Gamma(), 0.5f);
  Send(UM_LENS_MODE, zect::ws::kLensInverse, 0);
  EXPECT_FLOAT_EQ(page_->GetLens().Gamma(), 0.5f);

  // A move over the image: the patch around the pointer (world y is the image's -y).
  PostPick(UM_LENS_APPLY, 600, -450, IDC_VIEW_XRAY);
  EXPECT_TRUE(page_->GetLensActor()->GetVisibility());
  auto* patch = vtkImageData::SafeDownCast(page_->GetLensColors()->GetInput());
  ASSERT_TRUE(patch);
  const int* e = patch->GetExtent();
  EXPECT_EQ(e[0], 300);
  EXPECT_EQ(e[1], 900);
  EXPECT_EQ(e[2], 150);
  EXPECT_EQ(e[3], 750);
  EXPECT_EQ(patch->GetScalarType(), VTK_SHORT);
  EXPECT_EQ(patch->GetScalarComponentAsDouble(300, 150, 0, 0), 1000 - (100 + 300 + 150));
  EXPECT_TRUE(page_->GetLens().OverImage());
  EXPECT_EQ(page_->GetView()->cursor().shape(), Qt::BlankCursor);

  // The wheel: 50 cells smaller, and the patch is cut again at the same point.
  PostPick(UM_LENS_RESIZE, 600, -450, IDC_VIEW_XRAY, 120);
  EXPECT_EQ(page_->GetLens().HalfSize(), 250);
  patch = vtkImageData::SafeDownCast(page_->GetLensColors()->GetInput());
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->GetExtent()[0], 350);

  // Hover hides it; a move shows it again; off ends the lens.
  Send(UM_LENS_HOVER, 0, 0);
  EXPECT_FALSE(page_->GetLensActor()->GetVisibility());
  PostPick(UM_LENS_APPLY, -100, -450, IDC_VIEW_XRAY);  // left of the image
  EXPECT_TRUE(page_->GetLensActor()->GetVisibility());
  EXPECT_FALSE(page_->GetLens().OverImage());
  EXPECT_NE(page_->GetView()->cursor().shape(), Qt::BlankCursor);
  Send(UM_LENS_OFF, 0, 0);
  plat::test::PumpEventsFor(20);
  EXPECT_EQ(page_->GetLensMode(), 0);
  EXPECT_FALSE(page_->GetLensActor()->GetVisibility());
  EXPECT_EQ(page_->GetView()->GetLensMode(), 0);
  EXPECT_EQ(page_->GetLens().HalfSize(), 250);                        // kept while the program runs
  EXPECT_EQ(image->GetScalarComponentAsDouble(300, 150, 0, 0), 550);  // never processed
}

// What the view shows under the lens, read back from the frame: an inverted patch is the
// inverted image, not the level's flat grey (the lens blended half and half with the image).
TEST_F(PageTest, LensPatchIsShownOverTheImage) {
  // Columns rise from 1000 by 4: the window 1000..2600 spreads them over the grey scale.
  auto image = MakeImage16(400, 300, [](int x, int) { return 1000 + 4 * x; });
  vtkMFCWindowZE* view = page_->GetView();
  view->setGeometry(0, 0, 600, 450);  // room for the cells looked at
  plat::test::PumpEventsFor(20);
  Load(image, 1600, 1800);
  vtkRenderer* renderer = view->GetRenderer();
  const auto shownGrey = [&](double i, double j) {
    view->Render();
    const QImage frame = view->GrabFrame();
    // The actor turns the image half about x and sets it at its depth.
    renderer->SetWorldPoint(i + 0.5, -(j + 0.5), page_->GetImageActor()->GetPosition()[2], 1);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    const int x = static_cast<int>(d[0] * frame.width() / view->width());
    const int y = frame.height() - 1 - static_cast<int>(d[1] * frame.height() / view->height());
    EXPECT_TRUE(frame.valid(x, y)) << x << ", " << y;
    return qGray(frame.pixel(x, y));
  };
  const auto tableGrey = [&](double value) {
    return static_cast<int>(page_->GetWindowLevelTable()->MapValue(value)[0]);
  };
  for (auto [i, j] : {std::pair{20.0, 30.0}, std::pair{120.0, 60.0}}) {
    const double value = 1000 + 4 * i;
    Send(UM_LENS_MODE, zect::ws::kLensOff, 0);
    Send(UM_LENS_HOVER, 0, 0);
    EXPECT_NEAR(shownGrey(i, j), tableGrey(value), 3) << i;
    // Half size 300: the whole image lies under the lens.
    Send(UM_LENS_MODE, zect::ws::kLensInverse, 0);
    PostPick(UM_LENS_APPLY, 200, -150, IDC_VIEW_XRAY);
    ASSERT_TRUE(page_->GetLensActor()->GetVisibility());
    EXPECT_NEAR(shownGrey(i, j), tableGrey(2 * 1800 - value), 3) << i;
  }
}

TEST_F(PageTest, ImplantClicksOnTheXrayViewOnly) {
  std::vector<std::array<double, 3>> placed;
  page_->SetImplantPlacer([&](double x, double y, double z) { placed.push_back({x, y, z}); });
  PostPick(UM_IMPLANT_PLACE_AT, 12, -34, 3048);
  EXPECT_TRUE(placed.empty());
  PostPick(UM_IMPLANT_PLACE_AT, 12, -34, IDC_VIEW_XRAY);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0][0], 12);
  EXPECT_EQ(placed[0][1], -34);
}

TEST_F(PageTest, MainWindowCallsReachThePaneAndTheLens) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  const std::string languages = std::string(source) + "/res/Config/Language/";
  const std::wstring savedLanguage = LanguageFilePath;
  LanguageFilePath = plat::Utf8ToWide(languages + "Tolvane_en.ini");
  WorkspaceToolFactory factory;
  SetPaneToolFactory(&factory);
  ChildWnd* pane = page_->GetPane();
  I2DPage& asMainWindowSeesIt = *page_;

  // The options dialog turned sharing on or off: the share button follows at once.
  for (bool share : {true, false}) {
    asMainWindowSeesIt.SetShareButton(share);
    const PaneControlLayout layout =
        LayOutPaneControls(pane->GetPaneKind(), share, pane->width(), pane->height());
    for (int b = 0; b < kPaneButtonCount; ++b)
      EXPECT_EQ(pane->GetButton(b)->isVisibleTo(pane), layout.shown.buttons[b])
          << "share " << share << " button " << b;
  }

  // A language switch reloads the pane's tips and the texts of an open lens pane.
  pane->UpdateButtonTips();
  pane->OnButton(kPaneBtnLens);
  PaneToolWindow* lens = pane->GetToolWindow(IDD_LENS_PANE);
  ASSERT_TRUE(lens);
  const auto texts = [&] {
    QStringList all;
    for (QAbstractButton* button : lens->GetWidget()->findChildren<QAbstractButton*>())
      all << button->text();
    return all.join('|');
  };
  const QString englishLens = texts();
  const QString englishTip = pane->GetButton(0)->toolTip();
  LanguageFilePath = plat::Utf8ToWide(languages + "Tolvane_cn.ini");
  asMainWindowSeesIt.UpdateButtonTips();
  asMainWindowSeesIt.ApplyLensLanguage();
  EXPECT_EQ(pane->GetButton(0)->toolTip(),
            QString::fromStdWString(LoadLangString(L"ID_CHILDWND_BTN_MAXMIN")));
  EXPECT_NE(pane->GetButton(0)->toolTip(), englishTip);
  EXPECT_NE(texts(), englishLens);
  EXPECT_TRUE(texts().contains(QString::fromStdWString(LoadLangString(L"IDD239_1435"))));
  pane->OnButton(kPaneBtnLens);
  LanguageFilePath = savedLanguage;
  SetPaneToolFactory(nullptr);
}

TEST_F(PageTest, PaneButtonsReachThePageThroughTheView) {
  WorkspaceToolFactory factory;
  SetPaneToolFactory(&factory);
  ChildWnd* pane = page_->GetPane();
  EXPECT_EQ(page_->GetView()->width(), pane->width() - 18);
  EXPECT_EQ(page_->GetView()->height(), pane->height());
  auto image = Ramp(400, 300);
  Load(image, 1000, 500);

  // The lens button opens the lens pane, which switches the lens on in Gamma at 0.5.
  pane->OnButton(kPaneBtnLens);
  ASSERT_TRUE(pane->GetToolWindow(IDD_LENS_PANE));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->GetLensMode() == 1; }));
  EXPECT_FLOAT_EQ(page_->GetLens().Gamma(), 0.5f);
  EXPECT_EQ(page_->GetView()->GetLensMode(), 1);
  // Pressing it again closes the pane and ends the lens.
  pane->OnButton(kPaneBtnLens);
  EXPECT_FALSE(pane->GetToolWindow(IDD_LENS_PANE));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->GetView()->GetLensMode() == 0; }));
  EXPECT_EQ(page_->GetLensMode(), 0);

  // Post-processing: a slider move reaches the page as the view's filter message.
  pane->OnButton(kPaneBtnPostProcessing);
  auto* tool = pane->GetToolWindow(IDD_POST_PROCESSING);
  ASSERT_TRUE(tool);
  auto* dialog = dynamic_cast<CImgPSModeDlg*>(tool->GetWidget());
  ASSERT_TRUE(dialog);
  dialog->GetAmountSlider()->setValue(7);  // amount -1: smoothed
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->GetFilterColors() != nullptr; }));
  EXPECT_NE(page_->GetFilterColors()->GetInput(), nullptr);
  EXPECT_NE(page_->GetFilterColors()->GetInput(), image.Get());
  EXPECT_TRUE(page_->GetView()->IsFilterActive());

  // The pseudo-colour button toggles it.
  pane->OnButton(kPaneBtnPseudoColor);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->IsPseudoColorOn(); }));
  SetPaneToolFactory(nullptr);
}

TEST_F(PageTest, InvertModeAndToolBar) {
  auto image = Ramp(64, 64);
  Load(image);
  page_->SetInvert(true);
  EXPECT_TRUE(page_->GetWindowLevelTable()->GetInverseVideo());
  page_->SetInvert(false);
  EXPECT_FALSE(page_->GetWindowLevelTable()->GetInverseVideo());

  page_->SetInteractionMode(VIEW_MODE_ZOOM);
  EXPECT_EQ(page_->GetView()->GetInteractionMode(), VIEW_MODE_ZOOM);
  auto* style = vtkZeInteractorStyleImage::SafeDownCast(
      page_->GetView()->GetInteractor()->GetInteractorStyle());
  ASSERT_TRUE(style);
  EXPECT_EQ(style->GetInteractionMode(), VIEW_MODE_ZOOM);

  // The reset camera puts back the 2D camera of the study.
  vtkCamera* camera = page_->GetView()->GetRenderer()->GetActiveCamera();
  camera->SetParallelScale(1);
  camera->SetPosition(5, 5, 9);
  page_->ResetCamera();
  EXPECT_DOUBLE_EQ(camera->GetParallelScale(), StudyInfo.CameraScale2D);
  EXPECT_DOUBLE_EQ(camera->GetPosition()[2], 1);
  EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 0);
}

// Every move over the X-ray view posts a hover record the page does not handle: each copy (and
// the renderer reference it holds) is dropped once its message is done.
TEST_F(PageTest, MouseMovesOverTheXrayViewKeepNoRecords) {
  Load(Ramp(64, 64));
  vtkMFCWindowZE* view = page_->GetView();
  ASSERT_NE(view, nullptr);
  view->Render();
  vtkRenderer* renderer = view->GetRenderer();
  constexpr UINT kMarker = WM_USER + 4001;
  bool drained = false;
  page_->MapMessage(kMarker, [&](WPARAM, LPARAM) -> LRESULT {
    drained = true;
    return 0;
  });
  const auto drain = [&] {
    drained = false;
    ASSERT_TRUE(plat::PostMessage(page_->GetSafeHwnd(), kMarker, 0, 0));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return drained; }));
  };
  const auto move = [&](int i) {
    const QPoint at(100 + i, 120 + i % 7);
    QMouseEvent e(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  move(0);
  drain();
  const int before = renderer->GetReferenceCount();
  for (int i = 1; i <= 100; ++i) move(i);
  drain();
  EXPECT_EQ(renderer->GetReferenceCount(), before);
}
