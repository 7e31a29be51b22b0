#include "data/shell/ImageIndex.h"

#include "basics/AppPaths.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageRecordFields.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

std::wstring ImageIndexMdbPath() {
  return plat::JoinPath(AppPaths::GetDataPath(), L"patientdb.mdb");
}

ImageIndexResult AddImageRecordTo(const std::wstring& mdbPath, const StudyInfoRecord& study,
                                  int kind, const std::wstring& picturePath) {
  const ImageFileDateTime when = ImageDateTimeFromPath(picturePath);
  auto utf8 = [](const std::wstring& text) { return plat::WideToUtf8(text); };

  ImageIndexRow row = {
      {"Name", utf8(study.PatientName)},
      {"SeriesID", utf8(study.PatientID)},
      {"UID", utf8(study.SeriesInstanceUID)},
      {"Birthday", utf8(study.BirthDate)},
      {"Sex", utf8(study.PatientSex)},
      {"ExamDate", utf8(when.date)},
      {"ExplorerTime", utf8(ImageKindUsesSeriesTime(kind) ? study.SeriesTime : when.time)},
      {"Dir", utf8(picturePath)},
      {"CheckOutDate", utf8(when.date)},
      {"Description", "--"},
  };
  const std::wstring mode = ImageModeText(kind);
  if (!mode.empty()) {
    row.emplace_back("Mode", utf8(mode));
  }
  return InsertImageIndexRow(mdbPath, row);
}

void AddImageRecord(int kind, const std::wstring& picturePath) {
  const std::wstring mdbPath = ImageIndexMdbPath();
  switch (AddImageRecordTo(mdbPath, StudyInfo, kind, picturePath)) {
    case ImageIndexResult::NoDatabase:
      plat::OutputDebugStringW(L"image index: no database beside " + mdbPath + L"; " + picturePath +
                               L" not recorded");
      break;
    case ImageIndexResult::Refused:
      plat::OutputDebugStringW(L"image index: " + ImageIndexStorePath(mdbPath) +
                               L" holds triggers or views, which are not run; " + picturePath +
                               L" not recorded");
      break;
    default: break;
  }
}
