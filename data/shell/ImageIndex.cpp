/*
 * Records a saved picture in the image index and turns the outcome into a message in the program's
 * language. AddImageRecord passes the shared StudyInfo to AddImageRecordTo, which builds a row of
 * column names and UTF-8 values for InsertImageIndexRow. The result then decides what is traced
 * and which text ImageNotRecordedText returns; an empty text means there is nothing to report.
 */
#include "data/shell/ImageIndex.h"

#include <QString>

#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageRecordFields.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

std::wstring ImageIndexMdbPathIn(const std::wstring& dataFolder) {
  return plat::JoinPath(dataFolder, L"patientdb.mdb");
}

std::wstring ImageIndexMdbPath() { return ImageIndexMdbPathIn(AppPaths::GetDataPath()); }

ImageIndexResult AddImageRecordTo(const std::wstring& mdbPath, const StudyInfoRecord& study,
                                  int kind, const std::wstring& picturePath, std::string* reason) {
  // Date and time are taken from the picture's path, not from the clock, so they depend on how the
  // caller named the file.
  const ImageFileDateTime when = ImageDateTimeFromPath(picturePath);
  auto utf8 = [](const std::wstring& text) { return plat::WideToUtf8(text); };

  // Column names and study fields do not match one to one: SeriesID holds the patient's ID, while
  // UID holds the series instance UID. ExplorerTime is the study's series time for some kinds and
  // the time from the path for the others.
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
  // A kind without a mode text leaves the Mode column out of the row instead of storing an empty
  // string.
  if (!mode.empty()) {
    row.emplace_back("Mode", utf8(mode));
  }
  return InsertImageIndexRow(mdbPath, row, reason);
}

std::wstring ImageNotRecordedText(ImageIndexResult result, const std::string& reason,
                                  const std::wstring& picturePath) {
  QString why;
  switch (result) {
    case ImageIndexResult::Ok:
    // A missing database is no error for the user: AddImageRecord traces it, and the text stays
    // empty as for Ok.
    case ImageIndexResult::NoDatabase: return {};
    case ImageIndexResult::ImportFailed:
      why = QString::fromStdWString(LoadLangString(L"ID_MSG_IMAGE_INDEX_UNREADABLE"));
      break;
    case ImageIndexResult::Refused:
      why = QString::fromStdWString(LoadLangString(L"ID_MSG_IMAGE_INDEX_RUNS_SQL"));
      break;
    case ImageIndexResult::WriteFailed:
      why = QString::fromStdWString(LoadLangString(L"ID_MSG_IMAGE_INDEX_REFUSED"))
                .arg(QString::fromStdString(reason));
      break;
  }
  // The two-argument arg() fills both places in one pass. With chained calls, a path such as
  // scan%2.bmp would have its own %2 replaced by the reason.
  return QString::fromStdWString(LoadLangString(L"ID_MSG_PICTURE_NOT_RECORDED"))
      .arg(QString::fromStdWString(picturePath), why)
      .toStdWString();
}

std::wstring AddImageRecord(int kind, const std::wstring& picturePath,
                            const std::wstring& mdbPath) {
  std::string reason;
  // StudyInfo is read at this moment, so the picture is filed under whichever study it holds
  // during the call.
  const ImageIndexResult result = AddImageRecordTo(mdbPath, StudyInfo, kind, picturePath, &reason);
  switch (result) {
    case ImageIndexResult::NoDatabase:
      plat::OutputDebugStringW(L"image index: no database beside " + mdbPath + L"; " + picturePath +
                               L" not recorded");
      break;
    case ImageIndexResult::Refused:
      plat::OutputDebugStringW(L"image index: " + ImageIndexStorePath(mdbPath) +
                               L" holds triggers or views, which are not run; " + picturePath +
                               L" not recorded");
      break;
    // ImportFailed and WriteFailed are not traced here; the returned text alone carries them to
    // the caller.
    default: break;
  }
  return ImageNotRecordedText(result, reason, picturePath);
}
