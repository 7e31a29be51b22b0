/*
 * Runs the capture commands: one saves the screen at once under the loaded study's ids and the
 * present time, the other only arms a view tool that does its work later.
 */
#include "print/compose/ScreenCaptureCommands.h"

#include <algorithm>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/ViewToolIds.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageIndex.h"
#include "data/shell/ScreenCapture.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewSnapshot.h"
#include "widgets/ToolTable.h"

std::wstring CaptureScreenTo(const std::wstring& dataFolder, const std::wstring& patientId,
                             const std::wstring& seriesUid, const SnapshotTime& time,
                             const std::function<void(const std::wstring&)>& open, HWND owner) {
  // The folder names come from the DICOM file: made safe before they become folders.
  std::wstring path = MakeSnapshotFolder(dataFolder, patientId, seriesUid) + SnapshotFileName(time);
  // One spelling of the path goes to the file, the index record and open.
  std::replace(path.begin(), path.end(), L'\\', L'/');
  // A failed save still returns the path, with nothing recorded or opened, so the result does not
  // tell a caller whether the picture exists.
  if (!SaveScreenToBmp(path)) return path;
  const std::wstring notRecorded = AddImageRecord(4, path, ImageIndexMdbPathIn(dataFolder));
  if (!notRecorded.empty()) plat::MessageBox(owner, notRecorded, std::wstring(), MB_OK);
  if (open) open(path);
  return path;
}

void OnScreenCapture(HWND owner) {
  CaptureScreenTo(AppPaths::GetDataPath(), StudyInfo.PatientID, StudyInfo.SeriesInstanceUID,
                  SnapshotTime::Now(), OpenWithDesktop, owner);
}

void OnWindowCapture() { tooltable::ArmTool(kToolCaptureView); }
