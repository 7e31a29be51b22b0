// Slice views put on the film in the program's window, the demo phantom shown: a view whose
// pane slider set a thick slab sends the film the slab it shows (labelled with its thickness),
// with a measurement of the view burnt at the same place as on its thin slice; a thin view sends
// its resliced slice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QtTest/QTest>

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MeasureToolsPort.h"
#include "basics/AppPaths.h"
#include "data/archive/SMeaData.h"
#include "print/FilmImageItem.h"
#include "print/compose/FilmComposer.h"
#include "print/ui/CFilmPrintDialog.h"
#include "tests/app/ProgramWindowRig.h"
#include "tools/PhantomModel.h"
#include "views/ViewIds.h"
#include "views/ui/PaneTools.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/slab/ui/CThicknessDialog.h"
#include "workspaces/ui/WorkspaceToolFactory.h"

namespace {

constexpr double kSpacing = 0.5;
constexpr int kThinThousandths = 500;  // the slider's lowest position: the pixel spacing

/// The demo phantom's slices within 25 mm of its centre (the teeth), centred on the origin as
/// the window centres a volume: 256 x 256 x 100 voxels, so the sagittal and coronal slices are
/// lower than their (square) slabs.
vtkSmartPointer<vtkImageData> PhantomTeeth() {
  const PhantomModel model(PhantomGrid{256, 256, 200, kSpacing}, 1);
  const PhantomGrid& grid = model.Grid();
  const int first = grid.slices / 2 - 50, count = 100;
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(grid.columns, grid.rows, count);
  volume->SetSpacing(kSpacing, kSpacing, kSpacing);
  volume->SetOrigin(grid.XMm(0), grid.YMm(0), -0.5 * (count - 1) * kSpacing);
  volume->AllocateScalars(VTK_SHORT, 1);
  for (int k = 0; k < count; ++k)
    model.FillAxialSlice(first + k, static_cast<std::int16_t*>(volume->GetScalarPointer(0, 0, k)));
  return volume;
}

/// A film cell as the composer hands it to the film page.
struct FilmCell {
  std::vector<std::int16_t> pixels;  ///< top row first
  int columns = 0;
  int rows = 0;
  std::wstring thickness;  ///< the bottom-left text
  bool placed = false;     ///< the page took it
};

/// The window's film page as the composer reaches it, keeping a copy of every image it is
/// handed.
class FilmCellTap final : public IFilmPage {
 public:
  explicit FilmCellTap(std::function<IFilmPage*()> page) : page_(std::move(page)) {}
  void SetInvertedBackground(bool inverted) override { page_()->SetInvertedBackground(inverted); }
  bool IsFilmBusy() const override { return page_()->IsFilmBusy(); }
  void UpdatePatientInfo() override { page_()->UpdatePatientInfo(); }
  bool AddFilmImage(const FilmImageItem& item) override {
    FilmCell cell;
    cell.columns = item.Columns;
    cell.rows = item.Rows;
    cell.pixels.assign(item.Pixels,
                       item.Pixels + static_cast<std::size_t>(item.Columns) * item.Rows);
    cell.thickness = item.BottomLeftText;
    cell.placed = page_()->AddFilmImage(item);
    cells.push_back(std::move(cell));
    return cells.back().placed;
  }
  FilmLinkedCells* LinkedCells() override { return page_()->LinkedCells(); }
  FilmPage* Canvas() override { return page_()->Canvas(); }
  bool TakeLayoutChanged() override { return page_()->TakeLayoutChanged(); }
  void SetColorPlacement(bool on) override { page_()->SetColorPlacement(on); }
  void SetGrayDisplay(bool on) override { page_()->SetGrayDisplay(on); }
  void SetColorSource(FilmColorSource&& source) override {
    page_()->SetColorSource(std::move(source));
  }

  std::vector<FilmCell> cells;

 private:
  std::function<IFilmPage*()> page_;
};

/// An image's values with its top row first, as a film cell holds them.
FilmCell CellOf(vtkImageData* image) {
  FilmCell cell;
  int dims[3];
  image->GetDimensions(dims);
  cell.columns = dims[0];
  cell.rows = dims[1];
  const int* extent = image->GetExtent();
  for (int row = dims[1] - 1; row >= 0; --row)
    for (int column = 0; column < dims[0]; ++column)
      cell.pixels.push_back(static_cast<std::int16_t>(image->GetScalarComponentAsDouble(
          extent[0] + column, extent[2] + row, extent[4], 0)));
  return cell;
}

/// The grey image the view's picture is made of: the input of the colour map that feeds the
/// view's image actor.
vtkImageData* PictureGreys(C3DDialog& page, int slice) {
  vtkImageActor* actor = page.Slices().Actor(slice);
  auto* colours = vtkImageMapToColors::SafeDownCast(actor->GetMapper()->GetInputAlgorithm());
  return colours ? vtkImageData::SafeDownCast(colours->GetInput()) : nullptr;
}

/// Pixels of the film cell that differ from image's, apart from those burnt with burn; -1 for
/// another size.
int Differences(const FilmCell& cell, const FilmCell& image, std::int16_t burn) {
  if (cell.columns != image.columns || cell.rows != image.rows) return -1;
  int n = 0;
  for (std::size_t i = 0; i < cell.pixels.size(); ++i)
    n += cell.pixels[i] != burn && cell.pixels[i] != image.pixels[i];
  return n;
}

/// Where the burnt pixels lie on average, in pixels from the cell's centre; their count.
struct Burn {
  double column = 0, row = 0;
  int count = 0;
};
Burn BurnOf(const FilmCell& cell, std::int16_t burn) {
  Burn b;
  for (int r = 0; r < cell.rows; ++r)
    for (int c = 0; c < cell.columns; ++c)
      if (cell.pixels[static_cast<std::size_t>(r) * cell.columns + c] == burn) {
        b.column += c - 0.5 * (cell.columns - 1);
        b.row += r - 0.5 * (cell.rows - 1);
        ++b.count;
      }
  if (b.count > 0) {
    b.column /= b.count;
    b.row /= b.count;
  }
  return b;
}

class SlabFilmInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped()) return;
    savedRoot_ = AppPaths::GetInstallRoot();
    AppPaths::SetInstallRoot(scratch_.Path().wstring());
    std::filesystem::create_directories(scratch_.Path() / "Print/CT/layout");
    std::filesystem::create_directories(scratch_.Path() / "Print/CT/config");
    FilmPrintSettings& film = StudyInfo.Settings.FilmPrint;
    film.FilmSizeID[FilmKindCT] = L"8INX10IN";
    film.ResolutionID[FilmKindCT] = L"75 DPI";
    film.Layout[FilmKindCT] = L"2 X 2";
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kSpacing;
    CurrentWindowLevel = {1000, 4000};
    SetPaneToolFactory(&toolWindows_);
  }
  void TearDown() override {
    if (!IsSkipped()) {
      SetPaneToolFactory(nullptr);
      AppPaths::SetInstallRoot(savedRoot_);
    }
    ProgramWindowTest::TearDown();
  }

  /// Runs script in the program's window, with its film page and measurement tools, once the
  /// phantom is loaded; the window's film button goes through film, which watches the page.
  void Run(const std::function<void(CTolvaneDlg&, C3DDialog&, MeasureToolsPort&, FilmCellTap&)>&
               script) {
    ServiceLog log;
    MainWindowServices services =
        programwindow::ProgramPageServices(log, scratch_.Path() / "Tolvane.cfg");
    services.makePage = [pages = services.makePage](UINT idd, plat::WindowBase* tab) {
      if (idd == TabPageDialog::IDD_FILM_PAGE)
        return std::unique_ptr<TabPageDialog>(
            std::make_unique<CFilmPrintDialog>(&StudyInfo.Settings.FilmPrint, tab));
      return pages(idd, tab);
    };
    CTolvaneDlg window(std::move(services));
    window.SetRole(plat::WindowRole::Main);
    auto tools = std::make_unique<MeasureToolsPort>(window);
    MeasureToolsPort& port = *tools;
    window.SetMeasureTools(std::move(tools));
    FilmCellTap film([&window] { return window.FilmPage(); });
    FilmComposerLinks links;
    links.filmPage = [&film] { return &film; };
    links.ctPage = [&window] { return window.CtPage(); };
    links.measurements = [&port]() -> const MeasureToolManager* { return &port.Manager(); };
    links.showPrintTab = [&window] { window.ShowTabPage(1); };
    links.rulerTicked = [] { return false; };
    links.showMessage = [](const wchar_t* key) { ADD_FAILURE() << "message " << key; };
    window.Plugins().viewExport = std::make_unique<FilmComposer>(std::move(links));
    vtkSmartPointer<vtkImageData> phantom = PhantomTeeth();
    programwindow::RunWithVolumeLoaded(window, log, phantom, [&](C3DDialog& page) {
      script(window, page, port, film);
      port.Manager().RemoveAll();
    });
    window.Plugins().viewExport.reset();  // it reaches film
  }

  /// The view's pane slider released at thousandths of a mm, as the user sets a slab; waits for
  /// the view to show what it set.
  static void Slide(C3DDialog& page, int viewId, int thousandths) {
    vtkMFCWindowZE* view = page.GetViewWindow(viewId);
    plat::SendMessage(view->GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);  // the pane's button
    ASSERT_TRUE(view->IsThicknessDialogOpen());
    CThicknessDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<CThicknessDialog*>(widget); found && found->isVisible())
        dialog = found;
    ASSERT_TRUE(dialog);
    QSlider* slider = dialog->GetSlider();
    slider->setValue(thousandths);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->rect().center());
    const int slice = ctslices::SliceOfViewId(viewId);
    const bool thick = thousandths > kThinThousandths;
    EXPECT_TRUE(plat::test::WaitUntil([&] {
      return (PictureGreys(page, slice) != page.Slices().ShownImage(slice)) == thick;
    })) << "the view does not show its " << (thick ? "slab" : "slice");
    plat::SendMessage(view->GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);  // the button again
  }

  /// The view looks at the middle of its scene, zoomed out to show all of its image.
  static void ShowWholeImage(C3DDialog& page, int viewId) {
    vtkMFCWindowZE* view = page.GetViewWindow(viewId);
    vtkCamera* camera = view->GetRenderer()->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 500);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(150);
    view->GetRenderWindow()->Render();
  }

  /// The view's film button, as its pane posts it; the image the film page was handed.
  static FilmCell Send(CTolvaneDlg& window, C3DDialog& page, FilmCellTap& film, int viewId) {
    const std::size_t before = film.cells.size();
    plat::PostMessage(page.GetViewWindow(viewId)->GetSafeHwnd(), UM_VIEW_EXPORT, 0, 0);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return film.cells.size() > before; }))
        << "nothing reached the film";
    if (film.cells.size() == before) return {};
    EXPECT_TRUE(film.cells.back().placed);
    EXPECT_TRUE(window.GetFilmPage()->isVisible()) << "the print tab is not shown";
    window.ShowTabPage(0);
    return film.cells.back();
  }

  /// A distance across the middle of view viewId, made on the slice it shows.
  static void MeasureAcross(C3DDialog& page, MeasureToolsPort& port, int viewId) {
    vtkNew<vtkMatrix4x4> axes;
    ASSERT_TRUE(page.GetViewResliceAxes(viewId, axes));
    SMeaData record;
    record.MeasurementTypeCode = 0;
    record.ViewId = viewId;
    for (int i = 0; i < 16; ++i) record.ViewMatrix[i] = axes->GetElement(i / 4, i % 4);
    vtkNew<vtkPolyData> line;
    line->SetPoints(vtkNew<vtkPoints>());
    line->GetPoints()->InsertNextPoint(-15, -5, 0);
    line->GetPoints()->InsertNextPoint(15, 8, 0);
    ASSERT_TRUE(port.Manager().RestoreMeasurement(record, line));
  }

  WorkspaceToolFactory toolWindows_;
  std::wstring savedRoot_;
};

// The user's case: the axial slider at 23.37 mm shows the slab's mean (the whole arch); the
// film gets that mean, not the thin slice in its middle. The sagittal view likewise, with a
// distance of the view burnt in; set thin again, each sends its resliced slice.
TEST_F(SlabFilmInMainWindow, ASlabViewPutsItsSlabOnTheFilmAndAThinViewItsSlice) {
  if (IsSkipped()) return;
  Run([](CTolvaneDlg& window, C3DDialog& page, MeasureToolsPort& port, FilmCellTap& film) {
    struct Case {
      int viewId;
      int thousandths;
      const wchar_t* label;
      bool measured;
    };
    for (const Case& c : {Case{IDC_VIEW_AXIAL, 23370, L"T:23.37mm", false},
                          Case{IDC_VIEW_SAGITTAL, 10000, L"T:10.00mm", true}}) {
      SCOPED_TRACE(c.viewId);
      const int slice = ctslices::SliceOfViewId(c.viewId);
      ShowWholeImage(page, c.viewId);
      if (c.measured) MeasureAcross(page, port, c.viewId);
      const FilmCell thin = CellOf(page.Slices().ShownImage(slice));
      const auto burnt = [&](const FilmCell& image) {
        std::int16_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
        return c.measured ? std::max<std::int16_t>(5000, highest) : std::int16_t{-32768};
      };

      const FilmCell thinCell = Send(window, page, film, c.viewId);
      EXPECT_EQ(Differences(thinCell, thin, burnt(thin)), 0) << "not the resliced slice";
      EXPECT_EQ(thinCell.thickness, L"T:0.50mm");

      Slide(page, c.viewId, c.thousandths);
      ASSERT_FALSE(HasFatalFailure());
      const FilmCell slab = CellOf(PictureGreys(page, slice));
      const FilmCell slabCell = Send(window, page, film, c.viewId);
      EXPECT_EQ(Differences(slabCell, slab, burnt(slab)), 0) << "not the slab the view shows";
      EXPECT_NE(Differences(slabCell, thin, burnt(thin)), 0) << "the thin slice";
      EXPECT_EQ(slabCell.thickness, c.label);
      if (c.measured) {
        // The sagittal slice is lower than its square slab: both are centred where the view
        // centres them, so the line lies at the same place from the middle of either.
        const Burn onThin = BurnOf(thinCell, burnt(thin));
        const Burn onSlab = BurnOf(slabCell, burnt(slab));
        ASSERT_GT(onThin.count, 20);
        EXPECT_NEAR(onSlab.count, onThin.count, 2);
        EXPECT_NEAR(onSlab.column, onThin.column, 1);
        EXPECT_NEAR(onSlab.row, onThin.row, 1);
      }

      Slide(page, c.viewId, kThinThousandths);
      ASSERT_FALSE(HasFatalFailure());
      const FilmCell thinAgain = Send(window, page, film, c.viewId);
      EXPECT_EQ(Differences(thinAgain, CellOf(page.Slices().ShownImage(slice)), burnt(thin)), 0)
          << "not the resliced slice";
      EXPECT_EQ(thinAgain.thickness, L"T:0.50mm");
      port.Manager().RemoveAll();
    }
  });
}

}  // namespace
