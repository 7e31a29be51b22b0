#pragma once
// Screen and window captures written as BMP files (crash screenshots, screen captures,
// pictures of dialogs). Need a running Qt GUI application; call on the UI thread (the crash
// handler captures from a helper process).
#include <string>

class QWidget;

/// Captures the whole primary screen. True when the file was written.
[[nodiscard]] bool SaveScreenToBmp(const std::wstring& path);

/// Captures the window's client area (what is on screen there, from its top-left corner).
/// False for a null window, an empty path or a file that cannot be written.
[[nodiscard]] bool SaveWindowToBmp(QWidget* window, const std::wstring& path);
