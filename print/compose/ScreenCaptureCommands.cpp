#include "print/compose/ScreenCaptureCommands.h"

#include <algorithm>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/ViewToolIds.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageIndex.h"
#include "data/shell/ScreenCapture.h"
#include "views/ViewSnapshot.h"

std::wstring CaptureScreenTo(const std::wstring& dataFolder, const std::wstring& patientId,
                             const std::wstring& seriesUid, const SnapshotTime& time,
                             const std::function<void(const std::wstring&)>& open) {
  // The folder names come from the DICOM file: made safe before they become folders.
  std::wstring path = MakeSnapshotFolder(dataFolder, patientId, seriesUid) + SnapshotFileName(time);
  std::replace(path.begin(), path.end(), L'\\', L'/');
  if (!SaveScreenToBmp(path)) return path;
  AddImageRecord(4, path);
  if (open) open(path);
  return path;
}

void OnScreenCapture() {
  CaptureScreenTo(AppPaths::GetDataPath(), StudyInfo.PatientID, StudyInfo.SeriesInstanceUID,
                  SnapshotTime::Now(), OpenWithDesktop);
}

void OnWindowCapture() { CurrentTool = kToolCaptureView; }
