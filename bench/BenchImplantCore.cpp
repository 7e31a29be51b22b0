// The implant core against VTK 9.1's own classes on the same data.
//
// BM_Collision_{Ours,Vtk}: the collision warning after a handle release: the moved implant
// (a new surface, as after every drag) against N others (demo implant bodies, 4.1 x 10 mm,
// all within the candidate distance, unchanged since an earlier release), first contact or
// all contacts, the moved one touching the last of them or apart from all. The flow is the
// same for both: candidates by length, one filter reused with fresh inputs, the moved implant
// under an identity transform.
//
// BM_StlRead_{Ours,Vtk}: a 52 MB binary STL (a 1024 x 512 sphere, 1,046,528 triangles) read
// with merging on and off, cold: each read into memory fresh from the system.
//
// Everything runs under the malloc tunables the launcher starts the program with (transparent
// huge pages, buffers up to 32 MB from the heap): the benchmark starts itself again with them.
//
// BM_LibraryMerge: a library package's folder of N implants (one brand, 50 product lines, a
// 684-byte model each) merged into an empty library, as the package import does after the
// extraction: listing, rows and model files.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <vtkCellArray.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "app/launcher/LaunchEnvironment.h"
#include "data/mdb/SqliteHandles.h"
#include "implant/CImplantLib.h"
#include "implant/ImplantLibSchema.h"
#include "implant/vtkZeCollisionDetectionFilter.h"
#include "implant/vtkZeSTLReader.h"
#include "tools/DemoImplantLibrary.h"
#include "platform/core/Paths.h"
#include "tools/StlFacets.h"

namespace fs = std::filesystem;

namespace {

/// glibc reads its tunables when the process starts: before main, this process is started again
/// (same arguments) with the launcher's tunables, unless it is that second start already.
const bool kInLaunchEnvironment = [] {
  if (std::getenv(launch::kSavedTunablesVariable)) {
    const char* tunables = std::getenv(launch::kTunablesVariable);
    benchmark::AddCustomContext("glibc_tunables", tunables ? tunables : "");
    return true;
  }
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<char*> argv;
  for (std::size_t at = 0; at < line.size(); at += std::strlen(line.data() + at) + 1)
    argv.push_back(line.data() + at);
  argv.push_back(nullptr);
  launch::SetLaunchTunables();
  if (argv.size() > 1) execv("/proc/self/exe", argv.data());
  launch::RestoreUserTunables();
  std::fprintf(stderr, "bench_implant_core: not started again with the launcher's tunables\n");
  return false;
}();

constexpr double kLength = 10;
constexpr double kDiameter = 4.1;

vtkSmartPointer<vtkPolyData> DemoImplantAt(double x, double y) {
  const auto facets = DemoImplantFacets(kDiameter, 3.4, kLength);
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> cells;
  for (const StlFacet& f : facets) {
    vtkIdType ids[3];
    for (int k = 0; k < 3; ++k)
      ids[k] = points->InsertNextPoint(f[3 + 3 * k] + x, f[4 + 3 * k] + y, f[5 + 3 * k]);
    cells->InsertNextCell(3, ids);
  }
  poly->SetPoints(points);
  poly->SetPolys(cells);
  return poly;
}

struct Placement {
  std::vector<vtkSmartPointer<vtkPolyData>> others;
  std::vector<std::array<double, 3>> centres;
  vtkSmartPointer<vtkPolyData> moved;
  std::array<double, 3> movedCentre{};
};

/// N implants on a 5 mm grid round the moved one (gaps of 0.9 mm), nearest first, all within
/// the 20 mm candidate distance; touching: the last one sits 3.5 mm from the moved one.
Placement Arrange(int n, bool touching) {
  std::vector<std::array<double, 3>> grid;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j)
      if (i || j) grid.push_back({5.0 * i, 5.0 * j, 0});
  std::stable_sort(grid.begin(), grid.end(), [](const auto& a, const auto& b) {
    return std::hypot(a[0], a[1]) < std::hypot(b[0], b[1]);
  });
  Placement p;
  p.moved = DemoImplantAt(0, 0);
  for (int i = 0; i < n; ++i) {
    std::array<double, 3> centre = grid[i];
    if (touching && i == n - 1) centre = {0, -3.5, 0};
    p.others.push_back(DemoImplantAt(centre[0], centre[1]));
    p.centres.push_back(centre);
  }
  return p;
}

template <typename Filter>
void Configure(Filter* filter, int mode) {
  filter->SetBoxTolerance(0);
  filter->SetCellTolerance(0);
  if constexpr (std::is_same_v<Filter, vtkZeCollisionDetectionFilter>) {
    filter->SetNumberOfCellsPerBucket(3);
  } else {
    filter->SetNumberOfCellsPerNode(3);
  }
  filter->SetCollisionMode(mode);
  filter->GenerateScalarsOff();
}

/// The warning flow: true when a box would be shown.
template <typename Filter>
bool WarningFlow(Filter* filter, const Placement& p, vtkPolyData* moved, vtkMatrix4x4* identity,
                 vtkLinearTransform* unmoved, vtkIdType& contacts) {
  for (std::size_t i = 0; i < p.others.size(); ++i) {
    const double distance = std::hypot(p.centres[i][0] - p.movedCentre[0],
                                       p.centres[i][1] - p.movedCentre[1]);
    if (!(2 * kLength > distance)) continue;
    if constexpr (std::is_same_v<Filter, vtkZeCollisionDetectionFilter>) {
      filter->SetInput(0, p.others[i]);
      filter->SetInput(1, moved);
    } else {
      filter->SetInputData(0, p.others[i]);
      filter->SetInputData(1, moved);
    }
    filter->SetMatrix(0, identity);
    filter->SetTransform(1, unmoved);
    filter->Update();
    contacts = filter->GetContactCells(0)->GetNumberOfTuples();
    if (contacts > 0) return true;
  }
  return false;
}

template <typename Filter>
void BM_Collision(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const bool touching = state.range(2) != 0;
  const Placement placement = Arrange(n, touching);
  vtkNew<Filter> filter;
  Configure(filter.Get(), mode);
  vtkNew<vtkMatrix4x4> identity;
  vtkNew<vtkTransform> unmoved;
  vtkIdType contacts = 0;
  // An earlier release: the other implants have not changed since.
  bool warned = WarningFlow(filter.Get(), placement, placement.moved, identity, unmoved, contacts);
  for (auto _ : state) {
    // Every drag replaces the moved implant's surface.
    vtkNew<vtkPolyData> moved;
    moved->DeepCopy(placement.moved);
    warned = WarningFlow(filter.Get(), placement, moved, identity, unmoved, contacts);
    benchmark::DoNotOptimize(warned);
  }
  if (warned != touching) state.SkipWithError("the warning does not match the placement");
  state.counters["contacts"] = static_cast<double>(contacts);
  state.SetLabel(std::string(mode == 1 ? "first" : "all") + (touching ? ", touching" : ", apart"));
}

void CollisionArguments(benchmark::internal::Benchmark* b) {
  for (int n : {1, 8, 32})
    for (int mode : {1, 0})
      for (int touching : {1, 0}) b->Args({n, mode, touching});
}

void BM_Collision_Ours(benchmark::State& state) { BM_Collision<vtkZeCollisionDetectionFilter>(state); }
void BM_Collision_Vtk(benchmark::State& state) { BM_Collision<vtkCollisionDetectionFilter>(state); }
BENCHMARK(BM_Collision_Ours)->Apply(CollisionArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Collision_Vtk)->Apply(CollisionArguments)->Unit(benchmark::kMicrosecond);

/// The sphere file, written once per run into the temporary folder.
const std::string& SphereFile() {
  static const std::string path = [] {
    const fs::path file = fs::temp_directory_path() / "tolvane-bench-sphere-1024x512.stl";
    const auto facets = SphereFacets(25, 512, 1024);
    const std::string bytes = BinaryStlBytes(facets, static_cast<uint32_t>(facets.size()));
    std::error_code error;
    if (!fs::exists(file, error) || fs::file_size(file, error) != bytes.size())
      WriteBytes(file, bytes);
    return file.string();
  }();
  return path;
}

template <typename Reader>
void BM_StlRead(benchmark::State& state) {
  const bool merging = state.range(0) != 0;
  const std::string& file = SphereFile();
  vtkIdType points = 0, triangles = 0;
  for (auto _ : state) {
    // A cold read, as a program reads a file now and then: the memory the last read freed is
    // given back to the system first, so the output's memory is fresh (first touches fault).
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    vtkNew<Reader> reader;
    reader->SetFileName(file.c_str());
    reader->SetMerging(merging);
    reader->Update();
    points = reader->GetOutput()->GetNumberOfPoints();
    triangles = reader->GetOutput()->GetNumberOfPolys();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(merging ? "merged" : "not merged");
}

void BM_StlRead_Ours(benchmark::State& state) { BM_StlRead<vtkZeSTLReader>(state); }
void BM_StlRead_Vtk(benchmark::State& state) { BM_StlRead<vtkSTLReader>(state); }
BENCHMARK(BM_StlRead_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StlRead_Vtk)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// A scratch folder removed with everything in it.
struct ScratchTree {
  fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "tolvane-bench-merge-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : std::string());
  }();
  ~ScratchTree() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

/// A library folder of `count` implants, written straight into its store.
bool MakePackageLibrary(const fs::path& folder, int count) {
  fs::create_directories(folder);
  if (!zect::zil::CreateEmptyLibraryStore(plat::WidePath(folder.string()))) return false;
  sqlite::Database db =
      sqlite::Open((folder / zect::zil::kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
  if (!db || !sqlite::Execute(db.get(), "BEGIN; INSERT INTO ManufacturerT VALUES (1, 'Bench');",
                              "bench"))
    return false;
  // A model of the rows' size: the merge takes only models that fit their rows.
  const auto facets = DemoImplantFacets(4.1, 3.5, 10);
  const std::string model = BinaryStlBytes(facets, static_cast<uint32_t>(facets.size()));
  for (int line = 1; line <= 50; ++line)
    sqlite::Execute(db.get(), "INSERT INTO ProductLineT VALUES (" + std::to_string(line) +
                                  ", 1, '" + std::to_string(3.0 + line * 0.1) + "')",
                    "bench");
  for (int i = 1; i <= count; ++i) {
    const int line = 1 + i % 50;
    sqlite::Execute(db.get(),
                    "INSERT INTO ImplantT VALUES (" + std::to_string(i) + ", 1, " +
                        std::to_string(line) + ", 'B-" + std::to_string(i) +
                        "', 4.1, 3.5, 10, 255, '')",
                    "bench");
    const fs::path file = folder / "data" / "1" / std::to_string(line) / std::to_string(i);
    fs::create_directories(file.parent_path());
    WriteBytes(file, model);
  }
  return sqlite::Execute(db.get(), "COMMIT", "bench");
}

void BM_LibraryMerge(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScratchTree scratch;
  const fs::path package = scratch.path / "package";
  if (!MakePackageLibrary(package, count)) {
    state.SkipWithError("cannot make the package library");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path target = scratch.path / ("target" + std::to_string(run++));
    fs::create_directories(target);
    zect::zil::CImplantLib library;
    const bool ready = zect::zil::CreateEmptyLibraryStore(plat::WidePath(target.string())) &&
                       library.Open(plat::WidePath(target.string()) + L"/") == 0;
    state.ResumeTiming();
    if (!ready || library.ImportLibraryFolder(plat::WidePath(package.string()) + L"/") != 0) {
      state.SkipWithError("the merge failed");
      return;
    }
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(target, ignored);
    state.ResumeTiming();
  }
  state.counters["implants"] = count;
}
BENCHMARK(BM_LibraryMerge)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
