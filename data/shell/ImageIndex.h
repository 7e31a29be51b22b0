#pragma once
// Recording a saved picture (screen capture, cell snapshot, bone-density picture) as one
// row of table ImageDB of the image index, so the patient archive finds it.
#include <string>

#include "data/shell/ImageIndexStore.h"

struct StudyInfoRecord;

/// The Access path the image index stands beside: <data folder>/patientdb.mdb.
std::wstring ImageIndexMdbPath();

/// Adds the row for the picture just written: patient fields of StudyInfo, date and time
/// from the file name (kinds 0-3 take the series time), Dir the path exactly as passed,
/// Description "--", Mode by kind. Failures leave no row and show nothing; a missing database
/// and a refused store are traced.
void AddImageRecord(int kind, const std::wstring& picturePath);

/// The same against a given Access path and study record; returns what happened.
[[nodiscard]] ImageIndexResult AddImageRecordTo(const std::wstring& mdbPath,
                                                const StudyInfoRecord& study, int kind,
                                                const std::wstring& picturePath);
