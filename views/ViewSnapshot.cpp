/*
 * Turns the current content of a render window into a BMP file on disk and hands it to an opener.
 * SaveViewSnapshot collects the data folder, the loaded study's ids and the clock, then passes
 * them to SaveViewSnapshotTo, which builds the folder chain, appends the time-based name, writes,
 * optionally records and finally opens. The name helpers are plain text functions without state.
 */
#include "views/ViewSnapshot.h"

#include <vtkBMPWriter.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "basics/AppPaths.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageIndex.h"
#include "data/shell/ShellFolders.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"

SnapshotTime SnapshotTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // localtime_r fills this caller-owned struct, so no static buffer is shared with other threads.
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  const int millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  // tm counts years from 1900 and months from 0, hence the two corrections.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     millisecond};
}

// Numbers are not padded: 48 ms is written as ".48", and October sorts before March in a plain
// text listing.
std::wstring SnapshotFileName(const SnapshotTime& t) {
  std::wstring name = std::to_wstring(t.year) + L"-" + std::to_wstring(t.month) + L"-" +
                      std::to_wstring(t.day) + L"_" + std::to_wstring(t.hour) + L"-" +
                      std::to_wstring(t.minute) + L"-" + std::to_wstring(t.second) + L"." +
                      std::to_wstring(t.millisecond) + L".bmp";
  const std::wstring reserved = L"*\\/:?\"<>|";
  std::replace_if(
      name.begin(), name.end(), [&](wchar_t ch) { return reserved.find(ch) != std::wstring::npos; },
      L'.');
  return name;
}

// Separators go first, so "12/34" becomes the single level "12.34"; after that a bare ".." is the
// one name that could still climb to the parent.
std::wstring SanitisedFolderName(const std::wstring& text) {
  std::wstring name = text;
  std::replace_if(
      name.begin(), name.end(), [](wchar_t ch) { return ch == L'/' || ch == L'\\' || ch == L'\0'; },
      L'.');
  if (name == L"..") {
    name = L".";
  }
  return name;
}

std::wstring ReplaceReservedFolderCharacters(std::wstring path) {
  const std::wstring reserved = L"*?\"<>|";
  std::replace_if(
      path.begin(), path.end(), [&](wchar_t ch) { return reserved.find(ch) != std::wstring::npos; },
      L'.');
  return path;
}

std::wstring MakeSnapshotFolder(const std::wstring& dataFolder, const std::wstring& patientId,
                                const std::wstring& seriesUid) {
  // Works from the top down because each level needs its parent. The results of the upper levels
  // are dropped; the last one decides, since it cannot exist without the others.
  auto createChain = [&](const std::wstring& patient, const std::wstring& series) {
    std::wstring folder = plat::JoinPath(dataFolder, L"Picture") + L"/";
    (void)CreateOrEmptyDirectory(folder, true);
    folder += patient + L"/";
    (void)CreateOrEmptyDirectory(folder, true);
    folder += series + L"/";
    return std::pair{folder, CreateOrEmptyDirectory(folder, true)};
  };
  const std::wstring patient = SanitisedFolderName(patientId);
  const std::wstring series = SanitisedFolderName(seriesUid);
  auto [folder, created] = createChain(patient, series);
  if (!created) {
    // The retry builds the whole chain again, so a bad patient folder does not doom it.
    folder = createChain(ReplaceReservedFolderCharacters(patient),
                         ReplaceReservedFolderCharacters(series))
                 .first;
  }
  return folder;
}

// The outcome is discarded, so a desktop without xdg-open gives the caller no sign of it.
void OpenWithDesktop(const std::wstring& path) {
  plat::ProcessOptions options;
  options.hidden = true;
  (void)plat::RunProcess(L"xdg-open", {path}, options, 0);
}

std::wstring SaveViewSnapshotTo(vtkRenderWindow* window, const std::wstring& dataFolder,
                                const std::wstring& patientId, const std::wstring& seriesUid,
                                const SnapshotTime& time, const SnapshotOptions& options) {
  std::wstring path = MakeSnapshotFolder(dataFolder, patientId, seriesUid) + SnapshotFileName(time);
  // The patient and series names have already lost their backslashes, so this mainly turns those
  // of the data folder into separators.
  std::replace(path.begin(), path.end(), L'\\', L'/');

  // Without a window no picture is written, yet the record and open steps below still run with the
  // path.
  if (window) {
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    vtkNew<vtkBMPWriter> writer;
    writer->SetInputConnection(grab->GetOutputPort());
    writer->SetFileName(plat::NativePath(path).c_str());
    // Write pulls the image through the filter, which by default renders the window again before
    // reading its pixels. It must come before the opener, which needs the finished file.
    writer->Write();
  }
  if (options.recordInImageIndex) {
    AddImageRecord(4, path);
  }
  if (options.open) {
    // Tested first because calling an empty std::function throws; clearing open is how a caller
    // saves without showing the file.
    options.open(path);
  }
  return path;
}

std::wstring SaveViewSnapshot(vtkRenderWindow* window, const SnapshotOptions& options) {
  return SaveViewSnapshotTo(window, AppPaths::GetDataPath(), StudyInfo.PatientID,
                            StudyInfo.SeriesInstanceUID, SnapshotTime::Now(), options);
}
