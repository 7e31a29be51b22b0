// Placing a 512 x 512 phantom slice with 30 labels into a 14 x 17 in film page at 200 and
// 600 DPI: one image into a 1 X 1 page, and 20 into the cells of a 5 X 4 page.
//   _Ours:       the film page's pixel pass (rows in parallel, separable anchor search);
//   _Loop:       the same steps as one plain loop that scans the labels at every pixel;
//   _VtkReslice: linear vtkImageReslice of the slice to each cell's image area, then
//                vtkImageShiftScale into the page window and a copy clamped to 0..4096.
// _Ours must give the loop's page, colour layer and label positions exactly.
#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkImageShiftScale.h>
#include <vtkNew.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "print/FilmGrey.h"
#include "print/FilmImageItem.h"
#include "print/FilmPlacement.h"
#include "tools/PhantomModel.h"

namespace {

constexpr int kColumns = 512;
constexpr int kLabels = 30;

struct PageSize {
  int width, height;
};
// Pages are width by height in pixels: 200 DPI gives 2800 x 3400, 600 DPI gives 8400 x 10200.
PageSize FilmSize(int dpi) { return {14 * dpi, 17 * dpi}; }

/// The middle axial slice of the demo phantom, grid 512 x 512 at 0.25 mm.
const std::vector<std::int16_t>& PhantomSlice() {
  // The slice is generated on the first call only. Later calls return the same vector, so the
  // reference and its data pointer stay valid for the rest of the run.
  static const std::vector<std::int16_t> slice = [] {
    const PhantomGrid grid{512, 512, 400, 0.25};
    std::vector<std::int16_t> pixels(static_cast<std::size_t>(kColumns) * kColumns);
    PhantomModel(grid, 1).FillAxialSlice(200, pixels.data());
    return pixels;
  }();
  return slice;
}

FilmImageItem PhantomItem() {
  FilmImageItem item(PhantomSlice().data(), 4000, 1000, kColumns, kColumns);
  for (int i = 0; i < kLabels; ++i) {
    SMeasureInfo label;
    label.text = L"12.5 mm";
    // The remainders keep x in 17..486 and y in 23..482, inside the 512 x 512 slice. The first two
    // labels land at (17, 23) and (114, 84), and no two of the 30 share an x, so each has a source
    // pixel of its own.
    label.x = 17 + (i * 97) % 470;
    label.y = 23 + (i * 61) % 460;
    item.MeasureLabels.push_back(label);
  }
  return item;
}

/// The cells of a columns x rows grid between the bands (as the film page makes them).
std::vector<FilmRect> GridCells(const PageSize& size, int columns, int rows) {
  std::vector<FilmRect> cells;
  // The rows share 93% of the height, starting 5% down. On a 2800 x 3400 page with 5 x 4 cells the
  // first cell spans x 0..560 and y 170..960. Neighbours get their common edge from the same
  // product, so they meet without a gap.
  const double stepColumn = 1.0 / columns, stepRow = 0.9299999999999999 / rows;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      cells.push_back({static_cast<int>(size.width * (j * stepColumn)),
                       static_cast<int>(size.height * (i * stepRow + 0.05)),
                       static_cast<int>(size.width * ((j + 1) * stepColumn)),
                       static_cast<int>(size.height * ((i + 1) * stepRow + 0.05))});
  return cells;
}

struct Page {
  explicit Page(const PageSize& s)
      : size(s),
        values(static_cast<std::size_t>(s.width) * s.height, 0),
        colour(values.size() * 4, 0) {}
  // The buffers point into this page's vectors, so they are good only while the page lives and its
  // vectors keep their size.
  FilmPageBuffers Buffers() { return {values.data(), colour.data(), size.width, size.height, 0, 0}; }
  PageSize size;
  // Must stay declared before colour, whose size of four bytes per pixel is taken from
  // values.size() during construction.
  std::vector<std::int16_t> values;
  std::vector<std::uint8_t> colour;
};

/// The placement's steps as written: one loop over the target, labels scanned per pixel.
void PlaceByLoop(Page& page, const FilmPlacementGeometry& g, const FilmImageItem& item,
                 std::vector<SMeasureInfo>& labels) {
  const int tw = g.target.Width(), th = g.target.Height();
  const int cl = item.CropLeft, ct = item.CropTop, cr = item.CropRight, cb = item.CropBottom;
  const double m = g.scale;
  const int ox = g.offsetX, oy = g.offsetY, W = page.size.width;
  const std::int16_t* p = item.Pixels;
  const std::int64_t columns = item.Columns;
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      const int px = g.target.left + x, py = g.target.top + y;
      // Target pixels outside the cell are skipped, leaving both layers there as they were.
      if (!g.cell.Contains(px, py)) continue;
      const std::int64_t P = static_cast<std::int64_t>(py) * W + px;
      std::uint8_t* out = page.colour.data() + P * 4;
      // Both bounds are inclusive: with a target 100 wide and an offset of 10, columns 10 to 90
      // take the image and the others are blanked below.
      if (x >= ox && y >= oy && x <= tw - ox && y <= th - oy) {
        // Stopping two short of the crop's end leaves room for the right and lower neighbours read
        // below: with a right crop of 512, sx ends at 510 and column 511 is the last one read. The
        // outer max keeps the result from going negative.
        const double sx = std::max(0.0, std::min((x - ox) / m + cl, static_cast<double>(cr - 2)));
        const double sy = std::max(0.0, std::min((y - oy) / m + ct, static_cast<double>(cb - 2)));
        const std::int64_t J = static_cast<int>(sx) + columns * static_cast<int>(sy);
        if (J != 0) {
          for (SMeasureInfo& label : labels) {
            // On enlargement several page pixels fall on the same source pixel, and the first in
            // row order wins. The placed flag is also needed because x and y are overwritten with
            // page positions, which must not be matched as source positions again.
            if (!label.placed && static_cast<std::int64_t>(label.y) * columns + label.x == J) {
              // P % W and P / W give back the page column and row, stored relative to the text
              // area.
              label.x = static_cast<int>(P % W) - g.textArea.left;
              label.y = static_cast<int>(P / W) - g.textArea.top;
              label.placed = true;
            }
          }
        }
        const double fx = sx - static_cast<int>(sx), fy = sy - static_cast<int>(sy);
        // Bilinear mix of four source pixels. The 0.5 is added before the window clamp, so moving
        // it would change results at the window's edges.
        double u = (p[J + 1] * fx + p[J] * (1 - fx)) * (1 - fy) +
                   (p[J + columns + 1] * fx + p[J + columns] * (1 - fx)) * fy + 0.5;
        u = std::clamp(u, static_cast<double>(item.WindowCenter - item.WindowWidth / 2),
                       static_cast<double>(item.WindowCenter + item.WindowWidth / 2));
        // For a window 4000 wide centred at 1000, -1000 gives 0, 1000 gives 2048 and 3000 gives
        // 4096; the top value is inclusive.
        const int v = std::clamp(
            static_cast<int>((u - item.WindowCenter) * (4096.0 / item.WindowWidth)) + 2048, 0,
            4096);
        page.values[P] = static_cast<std::int16_t>(v);
        out[0] = out[1] = out[2] = FilmGreyByte(v);
      } else {
        page.values[P] = 0;
        out[0] = out[1] = out[2] = 0;
      }
      out[3] = 0;
    }
  }
}

struct Scene {
  Scene(int dpi, int gridColumns, int gridRows)
      : size(FilmSize(dpi)), item(PhantomItem()), cells(GridCells(size, gridColumns, gridRows)) {
    // The geometries are worked out once, in cell order, so the timed loops measure the placing
    // alone.
    for (const FilmRect& cell : cells)
      geometries.push_back(*ComputeFilmPlacement(cell, item, size.width, size.height, dpi));
  }
  PageSize size;
  FilmImageItem item;
  std::vector<FilmRect> cells;
  std::vector<FilmPlacementGeometry> geometries;
};

void PlaceOurs(Scene& scene, Page& page, std::vector<std::vector<SMeasureInfo>>& placed) {
  placed.clear();
  for (const FilmPlacementGeometry& g : scene.geometries) {
    // Each cell starts from fresh labels, because placing overwrites their positions and flags.
    std::vector<SMeasureInfo> labels = scene.item.MeasureLabels;
    std::vector<FilmLabel*> search;
    // These pointers refer to elements of labels, which must not grow or be moved until the search
    // is over.
    for (SMeasureInfo& label : labels) search.push_back(&label);
    PlaceFilmPixels(page.Buffers(), g, scene.item, nullptr, search);
    placed.push_back(std::move(labels));
  }
}

void PlaceLoop(Scene& scene, Page& page, std::vector<std::vector<SMeasureInfo>>& placed) {
  placed.clear();
  for (const FilmPlacementGeometry& g : scene.geometries) {
    std::vector<SMeasureInfo> labels = scene.item.MeasureLabels;
    PlaceByLoop(page, g, scene.item, labels);
    placed.push_back(std::move(labels));
  }
}

bool SameLabels(const std::vector<std::vector<SMeasureInfo>>& a,
                const std::vector<std::vector<SMeasureInfo>>& b) {
  // Only the number of cells is checked. The inner lists have equal lengths because both sides
  // copy the same item's labels.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j)
      if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y || a[i][j].placed != b[i][j].placed)
        return false;
  return true;
}

void BM_FilmPlace_Ours(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  Page ours(scene.size), loop(scene.size);
  std::vector<std::vector<SMeasureInfo>> oursLabels, loopLabels;
  // The reference run comes before the timing; any difference in values, colours or labels ends
  // the benchmark without a measurement.
  PlaceLoop(scene, loop, loopLabels);
  PlaceOurs(scene, ours, oursLabels);
  if (ours.values != loop.values || ours.colour != loop.colour ||
      !SameLabels(oursLabels, loopLabels)) {
    state.SkipWithError("placement differs from the plain loop");
    return;
  }
  for (auto _ : state) {
    PlaceOurs(scene, ours, oursLabels);
    benchmark::DoNotOptimize(ours.values.data());
  }
}

void BM_FilmPlace_Loop(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  Page page(scene.size);
  std::vector<std::vector<SMeasureInfo>> labels;
  for (auto _ : state) {
    PlaceLoop(scene, page, labels);
    benchmark::DoNotOptimize(page.values.data());
  }
}

void BM_FilmPlace_VtkReslice(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  Page page(scene.size);
  vtkNew<vtkImageData> slice;
  slice->SetDimensions(kColumns, kColumns, 1);
  slice->AllocateScalars(VTK_SHORT, 1);
  std::memcpy(slice->GetScalarPointer(), PhantomSlice().data(), PhantomSlice().size() * 2);
  const FilmImageItem& item = scene.item;
  for (auto _ : state) {
    for (const FilmPlacementGeometry& g : scene.geometries) {
      const FilmRect& area = g.imageArea;
      vtkNew<vtkImageReslice> reslice;
      reslice->SetInputData(slice);
      reslice->SetInterpolationModeToLinear();
      // The slice keeps VTK's default spacing of 1, so steps are in source pixels: at scale 2 each
      // output pixel advances by half a pixel.
      reslice->SetOutputSpacing(1 / g.scale, 1 / g.scale, 1);
      reslice->SetOutputOrigin(0, 0, 0);
      reslice->SetOutputExtent(0, area.Width() - 1, 0, area.Height() - 1, 0, 0);
      vtkNew<vtkImageShiftScale> shiftScale;
      shiftScale->SetInputConnection(reslice->GetOutputPort());
      // The shift is added before scaling: with the window above it is 1000, so -1000 becomes 0
      // and 3000 becomes 4000 * 1.024 = 4096.
      shiftScale->SetShift(item.WindowWidth / 2.0 - item.WindowCenter);
      shiftScale->SetScale(4096.0 / item.WindowWidth);
      shiftScale->SetOutputScalarTypeToShort();
      shiftScale->ClampOverflowOn();
      shiftScale->Update();
      const auto* values = static_cast<const std::int16_t*>(shiftScale->GetOutput()->GetScalarPointer());
      for (int y = 0; y < area.Height(); ++y) {
        std::int16_t* row = page.values.data() +
                            static_cast<std::size_t>(area.top + y) * page.size.width + area.left;
        const std::int16_t* in = values + static_cast<std::size_t>(y) * area.Width();
        // ClampOverflowOn limits values only to the range of a short, so the page's 0..4096 range
        // is enforced here.
        for (int x = 0; x < area.Width(); ++x) row[x] = std::clamp<std::int16_t>(in[x], 0, 4096);
      }
    }
    benchmark::DoNotOptimize(page.values.data());
  }
}

// dpi, grid columns, grid rows
void Cases(benchmark::internal::Benchmark* b) {
  b->Args({200, 1, 1})->Args({200, 5, 4})->Args({600, 1, 1})->Args({600, 5, 4});
  // Wall-clock time is used because the calling thread's CPU time would miss work done on other
  // threads.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_FilmPlace_Ours)->Apply(Cases);
BENCHMARK(BM_FilmPlace_VtkReslice)->Apply(Cases);
BENCHMARK(BM_FilmPlace_Loop)->Apply(Cases);
