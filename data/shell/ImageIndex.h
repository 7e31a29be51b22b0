#pragma once
// Recording a saved picture (screen capture, cell snapshot, bone-density picture) as one
// row of table ImageDB of the image index, so the patient archive finds it.
#include <string>

#include "data/shell/ImageIndexStore.h"

struct StudyInfoRecord;

/// The Access path the image index of dataFolder stands beside: <dataFolder>/patientdb.mdb.
std::wstring ImageIndexMdbPathIn(const std::wstring& dataFolder);
/// The same for the installation's data folder.
std::wstring ImageIndexMdbPath();

/// Adds the row for the picture just written: patient fields of StudyInfo, date and time
/// from the file name (kinds 0-3 take the series time), Dir the path exactly as passed,
/// Description "--", Mode by kind, into the index beside mdbPath. Failures leave no row and are
/// traced; returns what the user is to be told of a picture saved but not recorded
/// (ImageNotRecordedText): empty when it was recorded or there is no image index.
std::wstring AddImageRecord(int kind, const std::wstring& picturePath,
                            const std::wstring& mdbPath = ImageIndexMdbPath());

/// The same against a given Access path and study record; returns what happened, and on
/// WriteFailed SQLite's words for it in `reason` (when given).
[[nodiscard]] ImageIndexResult AddImageRecordTo(const std::wstring& mdbPath,
                                                const StudyInfoRecord& study, int kind,
                                                const std::wstring& picturePath,
                                                std::string* reason = nullptr);

/// The user's text, in the interface language, for the picture at picturePath saved but not
/// recorded: where it is and why (`reason` for WriteFailed). Empty for Ok, and for NoDatabase:
/// an installation without an image index records nothing and says nothing.
std::wstring ImageNotRecordedText(ImageIndexResult result, const std::string& reason,
                                  const std::wstring& picturePath);
