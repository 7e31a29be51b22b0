#pragma once
// The main configuration file's keys: which are read at start, with their clamps, and
// which are written back when the user quits with saving.
#include <string>

struct StudyInfoRecord;

/// Section names of the main configuration file.
inline constexpr wchar_t kSectionInitialize[] = L"Initialize";
inline constexpr wchar_t kSectionCT3DView[] = L"CT3DView";

/// Reads LANGUAGE and every setting (film settings included) from the file at configPath;
/// the guard of the file runs first. Missing keys give 0, 0.0 or "0", corrected only by
/// the clamps (camera scale factors, cross-section grid). Values are never traced.
void ReadAppConfig(const std::wstring& configPath, StudyInfoRecord& study);

/// Writes LANGUAGE and the written settings back; keys that are only read keep what the
/// file holds.
void WriteAppConfig(const std::wstring& configPath, const StudyInfoRecord& study);

/// Camera scale factor as read: exactly 0 gives 1.0, 1.0 or more gives 1.0, above 0.2
/// stays, anything else gives 0.2.
float ClampCameraScaleFactor(float value);
