// The demo phantom in the program's window, as a signed series gives it and as an unsigned one
// with Rescale Intercept 0 does (the same stored values, every value 1000 higher): the airway
// seed clicked in the axial view grows the airway into the 3D view, and Panorama > Detect arch
// makes the same curve and panoramic image on both, but for the shift. Written by the phantom
// tool and read by the program, both forms open with the same window on the same tissue, and
// files with an empty Rescale Slope show as files of slope 1.
#include <gtest/gtest.h>

#include <QImage>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkAxisActor2D.h>
#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/mainwindow/View3DControl.h"
#include "basics/ViewToolIds.h"
#include "implant/VolumeSegmenter.h"
#include "panorama/PanCurveModel.h"
#include "panorama/ThickPanLayers.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tools/PhantomMaterial.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomSeriesWriter.h"
#include "views/ViewIds.h"
#include "views/vtkZeLegendScaleActor.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"
#include "workspaces/ui/ViewTools.h"

namespace {

constexpr int kUnsignedShift = -kPhantomRescaleInterceptHu;

/// The demo phantom's slices within 25 mm of its centre (the teeth and the airway), centred as
/// the window centres a volume, filled as the reader fills a signed or an unsigned volume.
vtkSmartPointer<vtkImageData> PhantomVolume(const PhantomModel& model, int shift) {
  const PhantomGrid& grid = model.Grid();
  const int first = grid.slices / 2 - 100, count = 200;
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(grid.columns, grid.rows, count);
  volume->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
  volume->SetOrigin(grid.XMm(0), grid.YMm(0), grid.ZMm(first));
  volume->AllocateScalars(shift ? VTK_UNSIGNED_SHORT : VTK_SHORT, 1);
  std::vector<std::int16_t> hu(static_cast<size_t>(grid.VoxelsPerSlice()));
  for (int k = 0; k < count; ++k) {
    model.FillAxialSlice(first + k, hu.data());
    auto* slice = static_cast<std::uint16_t*>(volume->GetScalarPointer(0, 0, k));
    for (size_t i = 0; i < hu.size(); ++i) slice[i] = static_cast<std::uint16_t>(hu[i] + shift);
  }
  return volume;
}

/// What each form gave: the airway's voxels, the arch curve's nodes and the panoramic image
/// in HU, summed over its layers.
struct Outcome {
  long long airwayVoxels = 0;
  std::vector<double> nodes;
  int panDims[3] = {0, 0, 0};
  int layers = 0;
  std::vector<double> panorama;
};

class VolumeFormsInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    programwindow::UsePanoramaSettings();
    // Linear layer weights: the default ones weigh a value by its HU, which an unsigned
    // volume does not hold.
    StudyInfo.Settings.PAN_GENERATION_WEIGHTED = 1;
    StudyInfo.Settings.SHOW_3D_MODEL = 1;
    StudyInfo.Settings.MODEL_TYPE_3D = 0;
    StudyInfo.Settings.MODEL_POSITION_VR_3D[2] = 200;
    StudyInfo.Settings.MODEL_POSITION_VR_3D[3] = 1200;
  }

  /// Loads volume into the program's window as the reader hands it over, clicks the airway
  /// seed in the axial view, then detects the arch; what reached the screen goes into out.
  void Run(vtkImageData* volume, int shift, Outcome& out) {
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = volume->GetSpacing()[0];
    CurrentWindowLevel = {1000.0 + shift, 4000};
    SoftTissueThreshold.store(0);
    BoneThreshold.store(0);
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    window->Plugins().viewTools = MakeViewTools(*window);
    window->Plugins().makeAirwaySegmenter = [](vtkImageData* v) {
      return std::make_unique<VolumeSegmenter>(v);
    };
    ASSERT_TRUE(Install3DViewControl(*window));
    programwindow::RunWithVolumeLoaded(*window, log, volume, [&](C3DDialog& page) {
      auto* view3D = dynamic_cast<View3DControl*>(window->Get3DViewControl());
      ASSERT_TRUE(view3D);
      // The airway's threshold comes with the scene: the seed waits for both.
      ASSERT_TRUE(plat::test::WaitUntil(
          [&] { return view3D->ActorsBuilt() && BoneThreshold.load() != 0; }, 60000));
      Airway(*window, page, *view3D, out);
      DetectArch(*window, page, shift, out);
    });
  }

  /// Advanced > Airway Extraction, a click in the airway behind the tongue.
  static void Airway(CTolvaneDlg& window, C3DDialog& page, View3DControl& view3D, Outcome& out) {
    vtkDataSet* before = view3D.Objects().SmartVolumeMapper->GetInput();
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kToolAirwaySeed, 0), 0);
    ASSERT_EQ(CurrentTool.load(), kToolAirwaySeed);
    axialinput::Click(page, axialinput::PixelOf(page, 0, 40));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return CurrentTool.load() == 0; }, 30000))
        << "the seed was not taken";
    vtkDataSet* shown = view3D.Objects().SmartVolumeMapper->GetInput();
    ASSERT_TRUE(shown);
    ASSERT_NE(shown, before) << "the 3D view kept the volume";
    vtkDataArray* values = shown->GetPointData()->GetScalars();
    const double fill = values->GetRange()[1];
    for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
      out.airwayVoxels += values->GetTuple1(i) == fill;
    EXPECT_GT(out.airwayVoxels, 100) << "no airway in the 3D view";
    EXPECT_LT(out.airwayVoxels, values->GetNumberOfTuples() / 10) << "more than the airway";
  }

  /// Panorama > Detect arch.
  static void DetectArch(CTolvaneDlg& window, C3DDialog& page, int shift, Outcome& out) {
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1456, 0), 0);
    PanCurveModel& model = *page.GetPanCurveModel();
    ASSERT_EQ(model.totalPanCount, 1) << "no arch found";
    ASSERT_TRUE(page.IsPanoramaLayoutShown());
    vtkPolyData* nodes = model.GetPan(0)->nodes;
    for (vtkIdType i = 0; i < nodes->GetNumberOfPoints(); ++i) {
      const double* p = nodes->GetPoint(i);
      out.nodes.insert(out.nodes.end(), {p[0], p[1]});
    }
    vtkImageData* pan = vtkImageData::SafeDownCast(page.GetPanoramaColorMap()->GetInput());
    ASSERT_TRUE(pan && pan->GetNumberOfPoints() > 1) << "no panoramic image";
    pan->GetDimensions(out.panDims);
    // The layers' weights add up to a little more than 1: so does the shift of their sum.
    out.layers = model.LayerImages()->GetNumberOfItems();
    double weights = 0;
    for (float w : LinearLayerWeights(out.layers)) weights += w;
    vtkDataArray* values = pan->GetPointData()->GetScalars();
    for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
      out.panorama.push_back(
          std::max<double>(values->GetTuple1(i) - shift * weights, kPhantomMinimumHu));
  }
};

/// A voxel of an axial slice inside a 3 x 3 block of values in [low, high], the nearest such
/// to the voxel (ci, cj); none when there is no such block.
std::optional<std::array<int, 2>> UniformBlockIn(vtkImageData* volume, int slice, int ci, int cj,
                                                 double low, double high) {
  int dims[3];
  volume->GetDimensions(dims);
  std::optional<std::array<int, 2>> best;
  long bestDistance = 0;
  for (int j = 1; j < dims[1] - 1; ++j)
    for (int i = 1; i < dims[0] - 1; ++i) {
      bool uniform = true;
      for (int dj = -1; dj <= 1 && uniform; ++dj)
        for (int di = -1; di <= 1 && uniform; ++di) {
          const double v = volume->GetScalarComponentAsDouble(i + di, j + dj, slice, 0);
          uniform = v >= low && v <= high;
        }
      const long distance = long{i - ci} * (i - ci) + long{j - cj} * (j - cj);
      if (uniform && (!best || distance < bestDistance)) {
        best = std::array<int, 2>{i, j};
        bestDistance = distance;
      }
    }
  return best;
}

/// A voxel's value and its grey on screen.
struct ShownVoxel {
  double value = 0;
  int grey = -1;
};

/// What the axial view opens with: the window/level of its table, and the grey of soft tissue
/// and of cortical bone in the slice it opens on.
struct Opening {
  double window = 0;
  double level = 0;
  ShownVoxel soft;
  ShownVoxel bone;
};

/// The demo phantom as the phantom tool writes it, read by the program from its data folder.
class PhantomSeriesInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Writes the phantom in its signed or unsigned form into folder.
  static void WritePhantom(const std::filesystem::path& folder, bool unsignedForm) {
    PhantomOptions options;
    options.outputFolder = folder.string();
    options.grid = PhantomGrid{256, 256, 200, 0.5};
    options.seed = 1;
    options.unsignedPixels = unsignedForm;
    ASSERT_EQ(PhantomSeriesWriter(PhantomModel(options.grid, options.seed), options).Write(),
              PhantomWriteResult::Ok);
  }

  /// Writes the phantom in its signed or unsigned form, then runs RunOnSeries on it.
  void RunOnPhantomSeries(bool unsignedForm,
                          const std::function<void(CTolvaneDlg&, C3DDialog&)>& script) {
    const std::filesystem::path folder = scratch_.Path() / (unsignedForm ? "unsigned" : "signed");
    WritePhantom(folder, unsignedForm);
    if (::testing::Test::HasFatalFailure()) return;
    RunOnSeries(folder, script);
  }

  /// Starts the program's window on the series in folder as the program starts and runs script
  /// once the CT page shows it.
  void RunOnSeries(const std::filesystem::path& folder,
                   const std::function<void(CTolvaneDlg&, C3DDialog&)>& script) {
    DataFolderPath = plat::WidePath(folder.string() + "/");
    ServiceLog log;
    MainWindowServices services =
        programwindow::ProgramPageServices(log, scratch_.Path() / "Tolvane.cfg");
    services.readData = MainWindowServices::Default().readData;
    CTolvaneDlg window(std::move(services));
    window.SetRole(plat::WindowRole::Main);
    RunModal(window, [&] {
      ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }));
      auto* page = dynamic_cast<C3DDialog*>(window.GetCtPage());
      ASSERT_TRUE(page);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return page->Slices().FirstSlicesShown(); }));
      // The slice views show their frames once their GL windows are ready; until then a
      // render draws nothing (a loaded machine gets there after the first slices).
      ASSERT_TRUE(plat::test::WaitUntil([&] {
        for (const int view : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL})
          if (page->GetViewWindow(view)->IsGlWindowHeld()) return false;
        return true;
      }));
      script(window, *page);
      log.quitAnswer = kQuitDiscard;
      window.close();
    });
  }

  /// The grey the axial view shows at a voxel of its slice amid values in [low, high].
  static void ShownIn(C3DDialog& page, vtkImageData* volume, double low, double high,
                      ShownVoxel& out) {
    ASSERT_TRUE(plat::test::WaitUntil(
        [&] { return page.Slices().ShowsPlaneOfState(ctslices::kAxial); }));
    const double* spacing = volume->GetSpacing();
    const double* origin = volume->GetOrigin();
    const Point3 cross = page.GetCrossPoint();
    int at[3];
    for (int a = 0; a < 3; ++a)
      at[a] = static_cast<int>(std::lround((cross[a] - origin[a]) / spacing[a]));
    const auto voxel = UniformBlockIn(volume, at[2], at[0], at[1], low, high);
    ASSERT_TRUE(voxel) << "no values in " << low << ".." << high << " in the slice shown";
    out.value = volume->GetScalarComponentAsDouble((*voxel)[0], (*voxel)[1], at[2], 0);
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    double display[2];
    axialinput::DisplayOf(page, origin[0] + (*voxel)[0] * spacing[0],
                          origin[1] + (*voxel)[1] * spacing[1], display);
    axial->Render();  // the frame of the slice shown
    const QImage frame = axial->GrabFrame();
    const QPoint pixel = axialinput::PixelOfDisplay(*axial, display);
    ASSERT_TRUE(frame.valid(pixel)) << "the voxel is off the view";
    out.grey = qGray(frame.pixel(pixel));
  }

  /// The axial view as it opens on the phantom's form.
  void Open(bool unsignedForm, Opening& out) {
    RunOnPhantomSeries(unsignedForm, [&](CTolvaneDlg& window, C3DDialog& page) {
      vtkImageData* volume = window.GetVolume();
      const double shift = unsignedForm ? kUnsignedShift : 0;
      vtkWindowLevelLookupTable* table = page.Slices().LookupTable(ctslices::kAxial);
      out.window = table->GetWindow();
      out.level = table->GetLevel();
      ShownIn(page, volume, shift, 100 + shift, out.soft);
      if (::testing::Test::HasFatalFailure()) return;
      ShownIn(page, volume, 1250 + shift, 1400 + shift, out.bone);
    });
  }
};

// The phantom opens with the window its files give, centre 1000 and width 4000 on its HU:
// bone bright, soft tissue grey, on the signed form and on the unsigned one alike.
TEST_F(PhantomSeriesInMainWindow, BothFormsOpenWithTheSameWindowOnTheSameTissue) {
  if (IsSkipped()) return;
  Opening forms[2];
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f ? "unsigned" : "signed");
    Open(f == 1, forms[f]);
    if (HasFatalFailure()) return;
    const double shift = f ? kUnsignedShift : 0;
    EXPECT_EQ(forms[f].window, 4000);
    EXPECT_EQ(forms[f].level, 1000 + shift);
    // The grey a linear window of centre 1000 HU and width 4000 gives the voxel's HU.
    for (const ShownVoxel* voxel : {&forms[f].soft, &forms[f].bone}) {
      const double hu = voxel->value - shift;
      EXPECT_NEAR(voxel->grey, 255 * (hu - (1000 - 2000)) / 4000, 6) << hu << " HU";
    }
  }
  EXPECT_NEAR(forms[1].soft.grey, forms[0].soft.grey, 6);
  EXPECT_NEAR(forms[1].bone.grey, forms[0].bone.grey, 6);
}

/// A form a scanner writes the phantom's HU in: the volume holds HU + offset.
struct SeriesForm {
  const char* name;
  bool signedPixels;
  double slope;
  int intercept;
  int offset;
};

/// Rewrites the signed phantom's files in folder into form: stored words, pixel
/// representation, rescale and window centre.
void RewriteInForm(const std::filesystem::path& folder, const SeriesForm& form) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(entry.path().c_str()).good());
    DcmDataset& data = *file.getDataset();
    const Uint16* words = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(data.findAndGetUint16Array(DCM_PixelData, words, &count).good());
    std::vector<Uint16> stored(words, words + count);
    for (Uint16& word : stored) {
      const int hu = static_cast<std::int16_t>(word) + kPhantomRescaleInterceptHu;
      word = static_cast<Uint16>(std::lround((hu + form.offset - form.intercept) / form.slope));
    }
    data.putAndInsertUint16(DCM_PixelRepresentation, form.signedPixels ? 1 : 0);
    data.putAndInsertUint16Array(DCM_PixelData, stored.data(), count);
    data.putAndInsertString(DCM_RescaleSlope, std::to_string(form.slope).c_str());
    data.putAndInsertString(DCM_RescaleIntercept, std::to_string(form.intercept).c_str());
    data.putAndInsertString(DCM_WindowCenter, std::to_string(1000 + form.offset).c_str());
    ASSERT_TRUE(file.saveFile(entry.path().c_str(), EXS_LittleEndianExplicit).good());
  }
}

/// Writes the Rescale Slope of every fourth file of the series in folder (by instance number)
/// present with no value.
void EmptyEveryFourthSlope(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(entry.path().c_str()).good());
    DcmDataset& data = *file.getDataset();
    Sint32 instance = 0;
    ASSERT_TRUE(data.findAndGetSint32(DCM_InstanceNumber, instance).good());
    if (instance % 4 != 0) continue;
    ASSERT_TRUE(data.loadAllDataIntoMemory().good());  // the file is written over
    ASSERT_TRUE(data.putAndInsertString(DCM_RescaleSlope, "").good());
    ASSERT_TRUE(file.saveFile(entry.path().c_str(), EXS_LittleEndianExplicit).good());
  }
}

/// Where the scale bar of a view stands: the column of its line and the rows of its ends as
/// placed (VTK's display pixels, from the bottom), and the column its line shows in.
struct BarPlace {
  double x = 0, bottom = 0, top = 0;
  int shownX = -1;
};

class SeriesFormsInMainWindow : public PhantomSeriesInMainWindow {
 protected:
  /// The scale bars of the sagittal and coronal views as the page opens the phantom in form.
  void BarsOf(const SeriesForm& form, BarPlace (&bars)[2]) {
    const std::filesystem::path folder = scratch_.Path() / form.name;
    WritePhantom(folder, false);
    if (HasFatalFailure()) return;
    RewriteInForm(folder, form);
    if (HasFatalFailure()) return;
    RunOnSeries(folder, [&](CTolvaneDlg&, C3DDialog& page) {
      const int views[2] = {IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL};
      for (int v = 0; v < 2; ++v) {
        vtkMFCWindowZE* view = page.GetViewWindow(views[v]);
        view->Render();  // the frame of what the view shows
        const QImage frame = view->GrabFrame();
        vtkAxisActor2D* axis = view->GetScaleBar()->GetRightAxis();
        const double* a = axis->GetPositionCoordinate()->GetValue();
        const double* b = axis->GetPosition2Coordinate()->GetValue();
        bars[v] = {a[0], a[1], b[1]};
        // The bar's line on screen: the rightmost bright pixel of its middle row.
        const int row = frame.height() - 1 - static_cast<int>(std::lround((a[1] + b[1]) / 2));
        for (int column = frame.width() - 1; column >= frame.width() / 2 && bars[v].shownX < 0;
             --column)
          if (qGray(frame.pixel(column, row)) > 128) bars[v].shownX = column;
      }
    });
  }
};

// The scale bars of the sagittal and coronal views stand where spacing and zoom put them,
// whatever form the series' values came in (and so whichever frames the views drew before the
// data's zoom, which the forms' loads order differently).
TEST_F(SeriesFormsInMainWindow, ScaleBarsStandAlikeOnEveryForm) {
  if (IsSkipped()) return;
  const SeriesForm forms[] = {
      {"signed", true, 1, kPhantomRescaleInterceptHu, 0},
      {"unsigned-1024", false, 1, -1024, 0},
      {"unsigned-slope-half", false, 0.5, -1024, 0},
      {"unsigned-intercept-0", false, 1, 0, 1000},
  };
  BarPlace bars[std::size(forms)][2];
  for (size_t f = 0; f < std::size(forms); ++f) {
    SCOPED_TRACE(forms[f].name);
    BarsOf(forms[f], bars[f]);
    if (HasFatalFailure()) return;
  }
  for (int v = 0; v < 2; ++v)
    EXPECT_NEAR(bars[0][v].shownX, bars[0][v].x, 1) << "no bar where it is placed";
  for (size_t f = 1; f < std::size(forms); ++f)
    for (int v = 0; v < 2; ++v) {
      SCOPED_TRACE(std::string(forms[f].name) + (v ? " coronal" : " sagittal"));
      EXPECT_EQ(bars[f][v].x, bars[0][v].x);
      EXPECT_EQ(bars[f][v].bottom, bars[0][v].bottom);
      EXPECT_EQ(bars[f][v].top, bars[0][v].top);
      EXPECT_EQ(bars[f][v].shownX, bars[0][v].shownX);
    }
}

// A series whose every fourth file has an empty Rescale Slope shows the same slices as the same
// series with slope 1 in every file: read as slope 0, each such file showed its intercept alone,
// a flat band across the sagittal and coronal views.
TEST_F(SeriesFormsInMainWindow, EmptySlopesShowTheSameSlicesAsSlopeOne) {
  if (IsSkipped()) return;
  const int views[2] = {IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL};
  QImage shown[2][2];  // slope 1, every fourth slope empty; sagittal, coronal
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f ? "every fourth slope empty" : "slope 1");
    const std::filesystem::path folder = scratch_.Path() / (f ? "empty-slopes" : "slope-1");
    WritePhantom(folder, false);
    if (f == 1) EmptyEveryFourthSlope(folder);
    if (HasFatalFailure()) return;
    RunOnSeries(folder, [&](CTolvaneDlg&, C3DDialog& page) {
      for (int v = 0; v < 2; ++v) {
        vtkMFCWindowZE* view = page.GetViewWindow(views[v]);
        view->Render();  // the frame of what the view shows
        shown[f][v] = view->GrabFrame();
      }
    });
    if (HasFatalFailure()) return;
  }
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(v ? "coronal" : "sagittal");
    const QImage& expected = shown[0][v];
    const QImage& actual = shown[1][v];
    ASSERT_FALSE(expected.isNull());
    ASSERT_EQ(actual.size(), expected.size());
    double greyChange = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        greyChange += std::abs(qGray(actual.pixel(x, y)) - qGray(expected.pixel(x, y)));
    greyChange /= static_cast<double>(expected.width()) * expected.height();
    EXPECT_LT(greyChange, 0.5) << "mean grey change per pixel";
  }
}

TEST_F(VolumeFormsInMainWindow, AirwayAndArchAgreeOnSignedAndUnsignedPhantoms) {
  if (IsSkipped()) return;
  const PhantomModel model(PhantomGrid{512, 512, 400, 0.25}, 1);
  const struct {
    const char* form;
    int shift;
  } forms[] = {{"signed", 0}, {"unsigned", kUnsignedShift}};
  Outcome outcomes[2];
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(forms[f].form);
    Run(PhantomVolume(model, forms[f].shift), forms[f].shift, outcomes[f]);
  }
  const Outcome& s = outcomes[0];
  const Outcome& u = outcomes[1];
  EXPECT_NEAR(u.airwayVoxels, s.airwayVoxels, 0.01 * s.airwayVoxels);
  ASSERT_EQ(u.nodes.size(), s.nodes.size());
  for (size_t i = 0; i < s.nodes.size(); ++i) EXPECT_NEAR(u.nodes[i], s.nodes[i], 0.5) << i;
  ASSERT_EQ(u.panorama.size(), s.panorama.size());
  EXPECT_EQ(u.panDims[0], s.panDims[0]);
  ASSERT_GT(s.layers, 1) << "a thick panorama";
  // Each layer's sum is truncated: toward zero in one form, down in the other.
  size_t strays = 0;
  for (size_t i = 0; i < s.panorama.size(); ++i)
    strays += std::fabs(u.panorama[i] - s.panorama[i]) > s.layers;
  EXPECT_LE(strays, s.panorama.size() / 100) << "of " << s.panorama.size() << " pixels";
}

}  // namespace
