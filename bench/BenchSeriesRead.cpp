// Series load of a 512 x 512 x 512 signed 16-bit phantom, side by side with a plain
// single-thread DCMTK loop that loads and copies the same files and with VTK's own
// DICOM reader; then the same for a JPEG-lossless copy (VTK's reader cannot decode it).
// Data: generated once into a temp folder, or taken from TOLVANE_BENCH_SERIES_DIR
// (subfolders "plain" and "jpeg" holding the two series).
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "data/DataReadJob.h"
#include "data/DicomCodecs.h"
#include "data/ReadDataInThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/core/Trace.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomSeriesWriter.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkDICOMImageReader.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Edge of the cubic phantom, and also the size that the checks below expect. A series given
// through the environment variable must have 512 x 512 pixels per file for the plain loop, and 512
// slices for the VTK run.
constexpr int kSize = 512;

// The generated series live as long as the process.
class BenchSeries {
 public:
  // The first call creates the series and later calls share it. The benchmarks call this while
  // passing their arguments, before any timed loop, so writing the files never counts as reading
  // time.
  static const BenchSeries& Get() {
    static const BenchSeries series;
    return series;
  }
  fs::path plain, jpeg;

  // Deletes only what this process generated: generated_ stays empty when the folder was given, so
  // given data is left in place. The error_code overload keeps a failed removal from throwing out
  // of the destructor.
  ~BenchSeries() {
    std::error_code ignored;
    if (!generated_.empty()) fs::remove_all(generated_, ignored);
  }

 private:
  BenchSeries() {
    if (const char* given = std::getenv("TOLVANE_BENCH_SERIES_DIR")) {
      plain = fs::path(given) / "plain";
      jpeg = fs::path(given) / "jpeg";
      return;
    }
    // mkdtemp writes the folder's final name over the X characters, so it needs a writable buffer,
    // not a constant string.
    std::string pattern = (fs::temp_directory_path() / "tolvane-bench-XXXXXX").string();
    generated_ = mkdtemp(pattern.data());
    plain = generated_ / "plain";
    jpeg = generated_ / "jpeg";
    const PhantomGrid grid{kSize, kSize, kSize, 0.25};
    const PhantomModel model(grid, 1);
    // Both series are written from one model on one grid and differ only in folder and
    // compression, so plain and JPEG times compare the same slices.
    for (const auto& [folder, compressed] : {std::pair{plain, false}, std::pair{jpeg, true}}) {
      PhantomOptions options;
      options.outputFolder = folder.string();
      options.grid = grid;
      options.jpegLossless = compressed;
      if (PhantomSeriesWriter(model, options).Write() != PhantomWriteResult::Ok) std::abort();
    }
  }
  fs::path generated_;
};

// The directory iterator gives no fixed order, so sorting makes the slice order follow the file
// names. Each entry counts as a slice, so the folder may hold nothing else.
std::vector<fs::path> SeriesFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Reads every byte once so that all readers start from a warm cache.
void WarmCache(const fs::path& folder) {
  // A file shorter than this 1 MiB buffer ends the loop at its first read, yet its bytes have been
  // read by then, which is all the warming needs.
  std::vector<char> buffer(1 << 20);
  for (const fs::path& file : SeriesFiles(folder)) {
    std::ifstream in(file, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
  }
}

// Stands in for the main window: it keeps the loaded volume or notes a failure, so that
// RunOurReader can look at the outcome after the messages have been delivered.
class IgnoringWindow : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_DATA_LOADED) volume = zect::zd::VolumeFromMessageParam(wParam);
    if (message == UM_DATA_READ_FAILED || message == UM_DATA_DIR_FAILED) failed = true;
    return 0;
  }
  vtkSmartPointer<vtkImageData> volume;
  bool failed = false;
};

void RunOurReader(benchmark::State& state, const fs::path& folder) {
  plat::ThreadMessageBus bus;
  // The bus is a local object, so the pointer installed here has to be taken back before the
  // function returns, or it would dangle.
  plat::InstallMessageBus(&bus);
  plat::SetTraceToStderr(false);
  WarmCache(folder);
  IgnoringWindow window;
  for (auto _ : state) {
    // Both references to the previous result are dropped before the next load. Were window.volume
    // kept, the check at the end of the pass would accept the old volume even if no new one had
    // arrived. Whatever memory this frees is freed within the measured time.
    zect::zd::SetCurrentVolume(nullptr);
    window.volume = nullptr;
    CurrentWindowLevel = {-1, -1};
    zect::zd::DataReadJob job;
    job.ReadFolderPath = folder.wstring();
    job.MainWindow = window.GetSafeHwnd();
    // The result is not returned here but picked up from the window's members, so the check below
    // relies on PumpMessages having delivered the outcome.
    zect::zd::ReadDataInThread(job);
    plat::PumpMessages();
    if (window.failed || !window.volume) state.SkipWithError("read failed");
  }
  zect::zd::SetCurrentVolume(nullptr);
  plat::InstallMessageBus(nullptr);
}

// The plain loop: load each file, decode, copy its pixels into a volume buffer.
// With a new buffer per load (as any reader must make: views may hold the old
// volume) or, as the lower bound of pure load and decode work, one warm buffer reused.
void RunPlainDcmtkLoop(benchmark::State& state, const fs::path& folder, bool reuseBuffer) {
  // chooseRepresentation can decode the JPEG series only once a decoder is registered, so this
  // comes before the loop.
  zect::zd::RegisterDicomCodecs();
  const std::vector<fs::path> files = SeriesFiles(folder);
  WarmCache(folder);
  // For 512 files this is 134,217,728 values, or 256 MiB. The cast comes first so that the whole
  // product is computed in size_t.
  const size_t values = static_cast<size_t>(kSize) * kSize * files.size();
  std::unique_ptr<Uint16[]> warm(new Uint16[values]);
  // Writing to the warm buffer makes the system supply its pages before timing starts. The fresh
  // buffer below is left uninitialised, so its pages are first touched by memcpy and their cost
  // falls into the measured time.
  std::fill_n(warm.get(), values, Uint16{0});
  for (auto _ : state) {
    std::unique_ptr<Uint16[]> fresh(reuseBuffer ? nullptr : new Uint16[values]);
    Uint16* volume = reuseBuffer ? warm.get() : fresh.get();
    size_t slice = 0;
    for (const fs::path& file : files) {
      DcmFileFormat format;
      const Uint16* pixels = nullptr;
      unsigned long count = 0;
      // The steps run in order and stop at the first failure: load, convert to uncompressed little
      // endian, fetch the pixels. The count check matters for the copy, because count also sets
      // the slice's offset and a larger image would run past the buffer.
      if (format.loadFile(file.c_str()).bad() ||
          format.getDataset()->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad() ||
          format.getDataset()->findAndGetUint16Array(DCM_PixelData, pixels, &count).bad() ||
          count != static_cast<unsigned long>(kSize) * kSize) {
        state.SkipWithError("plain loop failed");
        return;
      }
      // The pixels belong to the dataset and go away with format at the end of this pass, hence
      // the copy. Slice 3 starts at value 3 * 262,144 = 786,432. Signed samples keep their bits in
      // the unsigned type.
      std::memcpy(volume + slice++ * count, pixels, count * sizeof(Uint16));
    }
    benchmark::DoNotOptimize(volume);
  }
}

void RunVtkReader(benchmark::State& state, const fs::path& folder) {
  WarmCache(folder);
  for (auto _ : state) {
    // A new reader per pass, because a second Update on an unchanged one would find its output up
    // to date and read nothing.
    vtkNew<vtkDICOMImageReader> reader;
    reader->SetDirectoryName(folder.c_str());
    reader->Update();
    int dims[3];
    reader->GetOutput()->GetDimensions(dims);
    if (dims[2] != kSize) state.SkipWithError("VTK reader read a different volume");
  }
}

void BM_Uncompressed_OurReader(benchmark::State& s) { RunOurReader(s, BenchSeries::Get().plain); }
void BM_Uncompressed_PlainDcmtkLoop(benchmark::State& s) {
  RunPlainDcmtkLoop(s, BenchSeries::Get().plain, false);
}
void BM_Uncompressed_PlainDcmtkLoopWarmBuffer(benchmark::State& s) {
  RunPlainDcmtkLoop(s, BenchSeries::Get().plain, true);
}
void BM_Uncompressed_VtkDicomImageReader(benchmark::State& s) {
  RunVtkReader(s, BenchSeries::Get().plain);
}
void BM_JpegLossless_OurReader(benchmark::State& s) { RunOurReader(s, BenchSeries::Get().jpeg); }
void BM_JpegLossless_PlainDcmtkLoop(benchmark::State& s) {
  RunPlainDcmtkLoop(s, BenchSeries::Get().jpeg, false);
}
void BM_JpegLossless_PlainDcmtkLoopWarmBuffer(benchmark::State& s) {
  RunPlainDcmtkLoop(s, BenchSeries::Get().jpeg, true);
}

}  // namespace

// A fixed count of three loads replaces the library's own choice of iterations. Wall time is
// reported because the main thread's CPU time would miss waiting and any work done on other
// threads.
BENCHMARK(BM_Uncompressed_OurReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Uncompressed_PlainDcmtkLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_Uncompressed_PlainDcmtkLoopWarmBuffer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_Uncompressed_VtkDicomImageReader)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_JpegLossless_OurReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_JpegLossless_PlainDcmtkLoop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_JpegLossless_PlainDcmtkLoopWarmBuffer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
