#pragma once
// The one user-visible message of the DICOM layer (a failed save, caption
// "ChangeTS"). The application installs a message box; by default the text goes
// to standard error, so headless code and tests never block.
#include <string>

namespace zect::zd {

using DicomUserNoticeFn = void (*)(const std::wstring& text, const std::wstring& caption);

/// Installs the handler (null restores the default). Not thread-safe: set at start.
void SetDicomUserNotice(DicomUserNoticeFn handler);
/// Shows a notice through the installed handler.
void ShowDicomUserNotice(const std::wstring& text, const std::wstring& caption);

}  // namespace zect::zd
