#pragma once
// Snapshots of a view: what the render window shows, written as a BMP file under
// <data folder>/Picture/<patient ID>/<SeriesInstanceUID>/ and named by the local time.
#include <functional>
#include <string>

class vtkRenderWindow;

/// Local time of a snapshot.
struct SnapshotTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  static SnapshotTime Now();
};

/// "%d-%d-%d_%d-%d-%d.%d.bmp" without leading zeros, e.g. "2020-3-5_9-7-2.48.bmp".
std::wstring SnapshotFileName(const SnapshotTime& time);

/// A folder name made from text out of a DICOM file: '/', '\' and NUL become '.', and a
/// name "." or ".." becomes ".", so the text can never leave its parent folder.
std::wstring SanitisedFolderName(const std::wstring& text);

/// '*', '?', '"', '<', '>' and '|' replaced by '.' (the retry when a folder fails).
std::wstring ReplaceReservedFolderCharacters(std::wstring path);

/// Creates <dataFolder>/Picture/<patientId>/<seriesUid>/ one level at a time (existing
/// folders are kept) and returns it with a trailing '/'. When the last level cannot be
/// made, the reserved characters of both names are replaced and the chain is created once
/// more (that result is not checked: the writer then reports into the error log).
std::wstring MakeSnapshotFolder(const std::wstring& dataFolder, const std::wstring& patientId,
                                const std::wstring& seriesUid);

/// Opens a file with the desktop's default program without waiting.
void OpenWithDesktop(const std::wstring& path);

struct SnapshotOptions {
  bool recordInImageIndex = false;  ///< cross-section cells record the picture (kind 4)
  std::function<void(const std::wstring&)> open = OpenWithDesktop;
};

/// Writes the view's picture for the loaded study (StudyInfo) into the data folder, records
/// it when asked, then opens it. Returns the full path (also when writing failed, as the
/// opener is asked all the same).
std::wstring SaveViewSnapshot(vtkRenderWindow* window, const SnapshotOptions& options = {});

/// The same with the folder parts and time given.
std::wstring SaveViewSnapshotTo(vtkRenderWindow* window, const std::wstring& dataFolder,
                                const std::wstring& patientId, const std::wstring& seriesUid,
                                const SnapshotTime& time, const SnapshotOptions& options);
