/*
 * Runs a DICOM print on a worker thread and reports its result to a window. Fill loads the record
 * for one printer and data kind, and Start gives the worker its own copies of record and path.
 * Worker and job share only a Run, which both hold by shared_ptr, so a worker detached after a
 * timeout still has a valid mutex, flag and cancel object.
 */
#include "print/FilmPrintJob.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "print/DicomPrintModule.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Threads.h"

struct FilmPrintJob::Run {
  DicomPrintCancel cancel;
  std::mutex mutex;
  std::condition_variable ended;
  // Guarded by mutex; set once the result has been posted.
  bool done = false;
};

// Cancelling first keeps the wait short. JoinFor then joins or detaches, since destroying a
// joinable std::thread would terminate the program.
FilmPrintJob::~FilmPrintJob() {
  Cancel();
  JoinFor(std::chrono::seconds(5));
}

// The index check precedes the first write, so a refused call leaves the record as it was. Each
// table row pairs a record field with its per-printer source, so a further setting of these types
// needs one more row.
bool FilmPrintJob::Fill(const FilmPrintSettings& f, int p, int kind) {
  if (p < 0 || p >= kFilmPrinterCount || kind < 0 || kind >= kFilmKindCount) return false;
  using Texts = FilmPrintSettings::PerPrinter<std::wstring>;
  using Numbers = FilmPrintSettings::PerPrinter<int>;
  const std::pair<std::string PrintSettings::*, const Texts FilmPrintSettings::*> texts[] = {
      {&PrintSettings::Description, &FilmPrintSettings::Description},
      {&PrintSettings::Hostname, &FilmPrintSettings::Hostname},
      {&PrintSettings::Aec, &FilmPrintSettings::Aec},
      {&PrintSettings::Aet, &FilmPrintSettings::Aet},
      {&PrintSettings::MediumType, &FilmPrintSettings::MediumType},
      {&PrintSettings::FilmDestination, &FilmPrintSettings::FilmDestination},
      {&PrintSettings::MagnificationType, &FilmPrintSettings::MagnificationType},
      {&PrintSettings::SmoothingType, &FilmPrintSettings::SmoothingType},
      {&PrintSettings::MinDensity, &FilmPrintSettings::MinDensity},
      {&PrintSettings::MaxDensity, &FilmPrintSettings::MaxDensity},
      {&PrintSettings::BorderDensity, &FilmPrintSettings::BorderDensity},
      {&PrintSettings::EmptyImageDensity, &FilmPrintSettings::EmptyImageDensity}};
  const std::pair<int PrintSettings::*, const Numbers FilmPrintSettings::*> numbers[] = {
      {&PrintSettings::Port, &FilmPrintSettings::Port},
      {&PrintSettings::MaxPDU, &FilmPrintSettings::MaxPDU},
      {&PrintSettings::ImplicitOnly, &FilmPrintSettings::ImplicitOnly},
      {&PrintSettings::Copies, &FilmPrintSettings::Copies},
      {&PrintSettings::Orientation, &FilmPrintSettings::Orientation},
      {&PrintSettings::Trim, &FilmPrintSettings::Trim},
      {&PrintSettings::SupportsPresentationLUT, &FilmPrintSettings::SupportsPresentationLUT},
      {&PrintSettings::SupportsAnnotation, &FilmPrintSettings::SupportsAnnotation},
      {&PrintSettings::Supports12bit, &FilmPrintSettings::Supports12bit},
      {&PrintSettings::PLUTinFilmSession, &FilmPrintSettings::PLUTinFilmSession},
      {&PrintSettings::RequiresMatchingLUT, &FilmPrintSettings::RequiresMatchingLUT},
      {&PrintSettings::PreferSCPLUTRendering, &FilmPrintSettings::PreferSCPLUTRendering}};
  PrintSettings& s = settings;
  s.FilmSizeID = plat::WideToAnsi(f.FilmSizeID[kind]);
  s.ResolutionID = plat::WideToAnsi(f.ResolutionID[kind]);
  for (const auto& [to, from] : texts) s.*to = plat::WideToAnsi((f.*from)[p]);
  // Orientation is copied afresh each time, so the swap below starts from the stored value and a
  // second Fill does not turn the film back. Values other than 0 and 1 are not swapped.
  for (const auto& [to, from] : numbers) s.*to = (f.*from)[p];
  // The page's width and height were exchanged: the film turns with it.
  if (f.Redirection[kind] && (s.Orientation == 0 || s.Orientation == 1))
    s.Orientation = 1 - s.Orientation;
  return true;
}

bool FilmPrintJob::Start(const std::wstring& path, HWND window, UINT message) {
  Join();  // the last worker has posted its result: it is ending or ended
  filmPath = plat::NativePath(path);
  resultWindow = window;
  resultMessage = message;
  // A new Run for each start: a worker let go earlier keeps its own flag and cannot mark this job
  // as done.
  auto run = std::make_shared<Run>();
  try {
    // Captured by value, so the pointers given to the print client refer to the thread's own
    // copies, whatever happens to the job object later.
    worker_ = plat::StartThread([run, path = filmPath, job = settings, window, message] {
      const int result = PrintDicomFile(path.c_str(), &job, &run->cancel);
      // Posted before done is set, so the window may handle the message while Running still
      // returns true. The Join at the top of Start covers that gap.
      plat::PostMessage(window, message, static_cast<WPARAM>(result), 0);
      const std::lock_guard<std::mutex> lock(run->mutex);
      run->done = true;
      run->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  // Replaced only once the thread exists; after a failed start, Running and Cancel still refer to
  // the previous run.
  run_ = std::move(run);
  return true;
}

void FilmPrintJob::Join() {
  // Joining a thread that is not joinable, or joining from the worker itself, would throw.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void FilmPrintJob::Cancel() {
  if (run_) run_->cancel.Cancel();
}

bool FilmPrintJob::JoinFor(std::chrono::milliseconds limit) {
  if (!worker_.joinable() || worker_.get_id() == std::this_thread::get_id()) return true;
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(run_->mutex);
    // The predicate handles a worker that finished before the wait began, as well as spurious
    // wakeups.
    done = run_->ended.wait_for(lock, limit, [this] { return run_->done; });
  }
  // After done the worker has only to return, so this join is brief. A detached worker stays
  // visible to Running through run_, but later Joins no longer wait for it.
  if (done)
    worker_.join();
  else
    worker_.detach();
  return done;
}

bool FilmPrintJob::Running() const {
  if (!run_) return false;
  const std::lock_guard<std::mutex> lock(run_->mutex);
  return !run_->done;
}

FilmPrintJob& TheFilmPrintJob() {
  static FilmPrintJob job;
  return job;
}

std::wstring DicomPrintResultText(int result) {
  if (result == 0) return LoadLangString(L"IDD207_0010");
  if (result == kPrintModuleMissing)
    return LoadLangString(L"IDD207_0011") + L"\r\n" + DicomPrintModuleMissingText();
  wchar_t code[16];
  // Only the low byte is kept: -1 becomes 000000ff. The buffer holds the eight digits and the
  // terminator.
  std::swprintf(code, 16, L"%08x", static_cast<unsigned>(result) & 0xFFu);
  return LoadLangString(L"IDD207_0011") + L"\r\n(" + code + L")";
}
