// 20 axial phantom views, each with 10 distance measurements, into the cells of a 5 X 4 film
// page (14 x 17 in at 200 DPI), one after the other as the snapshot button sends them:
//   _Composer: the composer's pixel work (the visible part cropped, square pixels, film
//              pixels with their grey colours, the measurements burnt in with their labels)
//              and the page's placing of the item into the selected cell, screen included;
//   _VtkChain: per image a plain VTK chain: vtkImageClip, vtkImageResample to the cell size,
//              vtkImageShiftScale to the window's grey bytes, and a copy into the page's cell.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <vtkImageClip.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkImageShiftScale.h>
#include <vtkNew.h>
#include <vtkPoints.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/BenchMain.h"
#include "print/FilmCompose.h"
#include "print/FilmPage.h"
#include "print/FilmSetup.h"
#include "print/OverlayLabels.h"
#include "print/OverlayRaster.h"
#include "tools/PhantomModel.h"

namespace {

constexpr int kColumns = 512;
constexpr double kSpacing = 0.25;
constexpr int kViews = 20;
constexpr int kMeasurements = 10;

/// The middle axial slice of the demo phantom as the axial view's image.
vtkSmartPointer<vtkImageData> PhantomImage() {
  static const std::vector<std::int16_t> slice = [] {
    const PhantomGrid grid{kColumns, kColumns, 400, kSpacing};
    std::vector<std::int16_t> pixels(static_cast<std::size_t>(kColumns) * kColumns);
    PhantomModel(grid, 1).FillAxialSlice(200, pixels.data());
    return pixels;
  }();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(kColumns, kColumns, 1);
  image->SetSpacing(kSpacing, kSpacing, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  std::memcpy(image->GetScalarPointer(), slice.data(), slice.size() * sizeof(std::int16_t));
  return image;
}

/// View v shows a zoomed, panned part of the slice (world mm of the centred image).
void ViewCorners(int v, double lowerLeft[2], double upperRight[2]) {
  const double half = 40 + (v % 5) * 4, cx = -10 + v % 7 * 3, cy = -8 + v % 3 * 5;
  lowerLeft[0] = cx - half;
  lowerLeft[1] = cy - half;
  upperRight[0] = cx + half;
  upperRight[1] = cy + half;
}

/// The page draws its texts with Qt's fonts: an offscreen application for the run.
void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "bench_film_compose";
  static char* argv[] = {name, nullptr};
  static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication& app = benchmain::MakeKept<QGuiApplication>(argc, argv);
  (void)platform;
  (void)app;
}

struct Film {
  Film() {
    EnsureGuiApplication();
    if (!page.CreatePage(2800, 3400, 200, 540, 720) || !page.ApplyGridLayout(4, 5, false))
      throw std::runtime_error("no 5 X 4 film page");
  }
  FilmPage page;
  FilmLinkedCells links;
};

void ComposeAndPlace(Film& film, vtkImageData* image, int v) {
  double lowerLeft[2], upperRight[2];
  ViewCorners(v, lowerLeft, upperRight);
  const FilmViewCrop crop = CropImageToView(image, lowerLeft, upperRight, true, false);
  FilmViewPixels pixels = FilmPixelsOfImage(crop.image, 4000, 1000, false);
  double bounds[6];
  crop.image->GetBounds(bounds);
  const int w = crop.columns, h = crop.rows;
  const double px = (bounds[1] - bounds[0]) / w, py = (bounds[3] - bounds[2]) / h;
  OverlayMask mask(static_cast<std::size_t>(w) * h, 0);
  std::vector<SMeasureInfo> labels;
  for (int m = 0; m < kMeasurements; ++m) {
    vtkNew<vtkPoints> line;
    const double x0 = lowerLeft[0] + 5 + m * 6, y0 = lowerLeft[1] + 5 + m * 5;
    line->InsertNextPoint(x0, y0, 0);
    line->InsertNextPoint(x0 + 20, y0 + 4 + m, 0);
    RasterizeOverlayGeometry(line, bounds[0], bounds[1], bounds[2], bounds[3], w, h, &mask,
                             kOverlaySegment);
    auto column = [&](double x) { return static_cast<int>((x - bounds[0]) / px + 0.5); };
    auto row = [&](double y) { return static_cast<int>((bounds[3] - y) / py + 0.5); };
    const OverlayLabelPoint at =
        DistanceLabelPoint(column(x0 + 20), row(y0 + 4 + m), column(x0), row(y0));
    SMeasureInfo label;
    label.text = L"20.40";
    label.x = at.x;
    label.y = at.y;
    labels.push_back(label);
  }
  BurnOverlayMask(mask, w, h, OverlayBurnValue(image->GetScalarRange()[1]), pixels.pixels.data());
  film.page.SetColorSource(std::move(pixels.colours));
  FilmImageItem item(pixels.pixels.data(), 4000, 1000, w, h);
  item.TopLeftText = L"R";
  item.TopRightText = L"L";
  item.BottomLeftText = L"T:0.25mm";
  item.PixelSpacing = kSpacing;
  item.MeasureLabels = labels;
  const int cell = static_cast<int>(film.page.SelectedCell());
  if (!film.page.PlaceImageInSelectedCell(item)) return;
  film.page.RenderScreen();
  const int next = film.links.AfterPlacement(cell, static_cast<int>(film.page.FilmCells().size()));
  if (next >= 0) film.page.SelectCell(static_cast<std::size_t>(next));
}

void VtkChainIntoCell(std::vector<std::uint8_t>& page, int pageWidth, const FilmRect& cell,
                      vtkImageData* image, int v) {
  double lowerLeft[2], upperRight[2];
  ViewCorners(v, lowerLeft, upperRight);
  const int half = kColumns / 2;
  vtkNew<vtkImageClip> clip;
  clip->SetInputData(image);
  clip->ClipDataOn();
  clip->SetOutputWholeExtent(static_cast<int>(lowerLeft[0] / kSpacing + half),
                             static_cast<int>(upperRight[0] / kSpacing + half),
                             static_cast<int>(lowerLeft[1] / kSpacing + half),
                             static_cast<int>(upperRight[1] / kSpacing + half), 0, 0);
  clip->Update();
  int extent[6];
  clip->GetOutput()->GetExtent(extent);
  const double columns = extent[1] - extent[0] + 1, rows = extent[3] - extent[2] + 1;
  const double scale = std::min(cell.Width() / columns, cell.Height() / rows);
  vtkNew<vtkImageResample> resample;
  resample->SetInputConnection(clip->GetOutputPort());
  resample->SetAxisMagnificationFactor(0, scale);
  resample->SetAxisMagnificationFactor(1, scale);
  // Window 4000 at level 1000 into grey bytes.
  vtkNew<vtkImageShiftScale> window;
  window->SetInputConnection(resample->GetOutputPort());
  window->SetShift(-(1000 - 4000 / 2.0));
  window->SetScale(255 / 4000.0);
  window->SetOutputScalarTypeToUnsignedChar();
  window->ClampOverflowOn();
  window->Update();
  vtkImageData* out = window->GetOutput();
  int dims[3];
  out->GetDimensions(dims);
  const auto* grey = static_cast<const std::uint8_t*>(out->GetScalarPointer());
  const int w = std::min(dims[0], cell.Width()), h = std::min(dims[1], cell.Height());
  for (int y = 0; y < h; ++y)
    std::memcpy(&page[static_cast<std::size_t>(cell.top + y) * pageWidth + cell.left],
                grey + static_cast<std::size_t>(dims[1] - 1 - y) * dims[0], static_cast<std::size_t>(w));
}

void BM_FilmCompose_Composer(benchmark::State& state) {
  auto image = PhantomImage();
  std::unique_ptr<Film> film;
  for (auto _ : state) {
    state.PauseTiming();
    film.reset();  // a new page for every run, made and freed outside the timing
    film = std::make_unique<Film>();
    state.ResumeTiming();
    for (int v = 0; v < kViews; ++v) ComposeAndPlace(*film, image, v);
    benchmark::DoNotOptimize(film->page.Page().data());
  }
}

void BM_FilmCompose_VtkChain(benchmark::State& state) {
  auto image = PhantomImage();
  Film film;  // only for its cells
  for (auto _ : state) {
    std::vector<std::uint8_t> page(static_cast<std::size_t>(2800) * 3400, 0);
    for (int v = 0; v < kViews; ++v)
      VtkChainIntoCell(page, 2800, film.page.FilmCells()[static_cast<std::size_t>(v)], image, v);
    benchmark::DoNotOptimize(page.data());
  }
}

}  // namespace

BENCHMARK(BM_FilmCompose_Composer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilmCompose_VtkChain)->Unit(benchmark::kMillisecond)->UseRealTime();
