// The measurement list and the region analysis. RefreshList of 500 listed distances (the same
// list again, and a list shifted by one row) against a plain QTableWidget filled with the same
// texts made beforehand; the region of a 400-node
// contour on the middle axial slice of the demo phantom (cut and classes) against VTK's
// stencil, image stencil and accumulate. The list needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTableWidget>

#include <vtkCellArray.h>
#include <vtkExtractVOI.h>
#include <vtkImageAccumulate.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchPhantomVolume.h"
#include "measure/MeasureToolManager.h"
#include "measure/RegionClasses.h"
#include "measure/RegionCut.h"
#include "measure/ui/CMeasureListDlg.h"

namespace {

// A row holds one distance, so both the program's list and the plain table show 500 rows.
constexpr int kListed = 500;
constexpr int kContourNodes = 400;

// Returns true when the benchmark must stop. SkipWithError marks the run as failed but does not
// leave the caller, so the caller has to return by itself, and it must do so before App() makes a
// QApplication that needs the display.
bool NeedsDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("needs an X display");
  return true;
}

// QApplication keeps references to argc and argv for its whole life, so both are static. The
// static reference makes the application on the first call and gives the same one afterwards,
// while the kept list owns it and ends it before main returns.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_measure_list";
  static char* argv[] = {name, nullptr};
  static QApplication& app = benchmain::MakeKept<QApplication>(argc, argv);
  return app;
}

// Both questions are answered with false at once and the strings stay as they were, so no
// benchmark waits for a user.
struct NoDialogs : MeasureDialogs {
  bool EditMeasureInfo(std::wstring&, std::wstring&) override { return false; }
  bool AskNoteText(std::wstring&) override { return false; }
};

// The same pair is returned whatever view id is asked for. The pointers are borrowed and stay null
// until ListedMeasurements sets them.
struct OneView : MeasureOwner {
  MeasureView GetViewRenderer(int) override { return {interactor, renderer}; }
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;
};

struct NoHost : MeasureListHost {
  void ShowMeasurement(const MeasurementNode*) override {}
  void DeleteMeasurementAt(int) override {}
  void InitializeMeasurements() override {}
  void MeasureListClosed() override {}
};

/// 500 distances of different lengths rebuilt into an offscreen view.
struct ListedMeasurements {
  ListedMeasurements() {
    window->SetOffScreenRendering(1);
    window->SetSize(400, 300);
    window->AddRenderer(renderer);
    interactor->SetRenderWindow(window);
    interactor->Initialize();
    window->Render();  // the renderer's camera places the points
    // The owner needs its pointers before the first RestoreFromRecords, because until then
    // GetViewRenderer can only hand out nulls.
    owner.interactor = interactor;
    owner.renderer = renderer;
    for (int i = 0; i < kListed; ++i) {
      SMeaData record;
      // OneView ignores the id it is asked for, so this number does not choose between views here.
      record.ViewId = 3048;
      record.Name = "Distance " + std::to_string(i);
      record.Remark = "Between two points";
      vtkNew<vtkPoints> points;
      points->InsertNextPoint(0, 0, 0);
      // The lengths run from 1.00 for i = 0 to 5.99 for i = 499, so each distance has its own text
      // at two decimals. BM_RefreshList_PlainTable uses the same formula.
      points->InsertNextPoint(1 + i * 0.01, 0, 0);
      vtkNew<vtkPolyData> line;
      line->SetPoints(points);
      manager.RestoreFromRecords(record, line);
    }
  }
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;
  OneView owner;
  NoDialogs dialogs;
  // Declared last because it is built from owner and dialogs. Members end in reverse order, so the
  // manager goes first, while its view, owner and dialogs still exist.
  MeasureToolManager manager{owner, dialogs};
};

// Nothing changes the measurements between iterations, so from the second call on RefreshList
// meets the same 500 entries it has just shown. App() comes before the dialog because Qt widgets
// need an application.
void BM_RefreshList_Ours(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  App();
  ListedMeasurements listed;
  NoHost host;
  CMeasureListDlg dialog(nullptr, listed.manager, host);
  for (auto _ : state) dialog.RefreshList();
  state.counters["rows"] = dialog.List()->rowCount();
}
BENCHMARK(BM_RefreshList_Ours)->Unit(benchmark::kMillisecond);

/// Every refill after the list shifted by one row (an undo or a redo): each row's texts change.
void BM_RefreshList_OursShifted(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  App();
  ListedMeasurements listed;
  NoHost host;
  CMeasureListDlg dialog(nullptr, listed.manager, host);
  // Undo and Redo take turns, beginning with Undo, so the list moves back and forth by one step
  // and does not drift however many iterations run.
  bool undone = false;
  for (auto _ : state) {
    // The undo or redo is done with the clock stopped, which leaves RefreshList as the timed work.
    state.PauseTiming();
    undone ? listed.manager.Redo() : listed.manager.Undo();
    undone = !undone;
    state.ResumeTiming();
    dialog.RefreshList();
  }
  // Read after the last refresh, so it shows the state left by whichever of Undo and Redo came
  // last.
  state.counters["rows"] = dialog.List()->rowCount();
}
BENCHMARK(BM_RefreshList_OursShifted)->Unit(benchmark::kMillisecond);

// The strings are made before the loop, so the time covers the creation of the items and the
// table's own work, not number formatting.
void BM_RefreshList_PlainTable(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  App();
  std::vector<std::array<QString, 5>> rows;
  for (int i = 0; i < kListed; ++i)
    rows.push_back({QString::number(i + 1), QString("Distance %1").arg(i),
                    QString::asprintf("%.2f", 1 + i * 0.01), QStringLiteral("Line distance"),
                    QStringLiteral("Between two points")});
  QTableWidget table(0, 5);
  for (auto _ : state) {
    // With updates off the table does not repaint during the 2500 setItem calls.
    table.setUpdatesEnabled(false);
    // Deletes the items of the previous pass. The table owns what setItem gives it, so the plain
    // new below needs no delete.
    table.clearContents();
    table.setRowCount(kListed);
    for (int r = 0; r < kListed; ++r)
      for (int c = 0; c < 5; ++c) table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    table.setUpdatesEnabled(true);
  }
  state.counters["rows"] = table.rowCount();
}
BENCHMARK(BM_RefreshList_PlainTable)->Unit(benchmark::kMillisecond);

/// The middle axial slice of the phantom and a 400-node circle of radius 20 mm on it.
struct PhantomRegion {
  PhantomRegion() {
    vtkImageData* volume = benchdata::DemoPhantomVolume();
    int extent[6];
    volume->GetExtent(extent);
    // Integer division picks one slice: an extent of 0 to 399 gives 199.
    const int middle = (extent[4] + extent[5]) / 2;
    vtkNew<vtkExtractVOI> voi;
    voi->SetInputData(volume);
    voi->SetVOI(extent[0], extent[1], extent[2], extent[3], middle, middle);
    voi->Update();
    // A deep copy gives the slice its own pixels, independent of the filter, which ends with this
    // constructor.
    slice->DeepCopy(voi->GetOutput());
    int sliceExtent[6];
    slice->GetExtent(sliceExtent);
    // Renumbers the single slice from index middle to 0. The number of points stays the same, so
    // the copied scalars still fit. The bounds are read after this step and so belong to the new
    // extent.
    slice->SetExtent(sliceExtent[0], sliceExtent[1], sliceExtent[2], sliceExtent[3], 0, 0);
    slice->GetBounds(bounds);
    const double cx = (bounds[0] + bounds[1]) / 2, cy = (bounds[2] + bounds[3]) / 2 + 10;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    // The count announced here must equal the ids inserted: 400 nodes plus node 0 again, which
    // closes the line.
    lines->InsertNextCell(kContourNodes + 1);
    for (int i = 0; i < kContourNodes; ++i) {
      // Node 100 has a = pi / 2 and so lies at (cx, cy + 20).
      const double a = 2 * M_PI * i / kContourNodes;
      points->InsertNextPoint(cx + 20 * std::cos(a), cy + 20 * std::sin(a), 0);
      lines->InsertCellPoint(i);
    }
    lines->InsertCellPoint(0);
    contour->SetPoints(points);
    contour->SetLines(lines);
  }
  vtkNew<vtkImageData> slice;
  vtkNew<vtkPolyData> contour;
  double bounds[6];
};

void BM_AreaChanged_Ours(benchmark::State& state) {
  PhantomRegion region;
  RegionClasses classes;
  for (auto _ : state) {
    classes.Classify(CutRegion(region.slice, region.contour, region.bounds),
                     RegionClasses::kStartColours);
    benchmark::DoNotOptimize(classes.Counts());
  }
  // The size of the classified cut from the last iteration.
  state.counters["pixels"] = classes.Width() * classes.Height();
}
BENCHMARK(BM_AreaChanged_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AreaChanged_PlainStencil(benchmark::State& state) {
  PhantomRegion region;
  for (auto _ : state) {
    // The filters are made anew in each pass, because a kept VTK pipeline would not run again on
    // unchanged input.
    vtkNew<vtkPolyDataToImageStencil> stencil;
    stencil->SetInputData(region.contour);
    stencil->SetOutputSpacing(region.slice->GetSpacing());
    stencil->SetOutputOrigin(region.bounds[0], region.bounds[2], 0);
    stencil->SetOutputWholeExtent(region.slice->GetExtent());
    // The stencil is handed on below as data, not through a connection, so it has to be computed
    // here first.
    stencil->Update();
    vtkNew<vtkImageStencil> cut;
    cut->SetInputData(region.slice);
    cut->SetStencilData(stencil->GetOutput());
    cut->SetBackgroundValue(-2000);
    cut->Update();
    vtkNew<vtkImageAccumulate> histogram;
    histogram->SetInputConnection(cut->GetOutputPort());
    // Five bins, each 850 wide, start at -2000. A value of 500 gives 2500 / 850 = 2.94 and lands
    // in bin 2. The background of -2000 lands in bin 0, so pixels outside the contour are counted
    // there, and values from 2250 up fall past the last bin.
    histogram->SetComponentExtent(0, 4, 0, 0, 0, 0);
    histogram->SetComponentOrigin(-2000, 0, 0);
    histogram->SetComponentSpacing(850, 1, 1);
    histogram->Update();
    benchmark::DoNotOptimize(histogram->GetOutput()->GetScalarPointer());
  }
}
BENCHMARK(BM_AreaChanged_PlainStencil)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
