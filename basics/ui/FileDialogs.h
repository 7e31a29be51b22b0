#pragma once
// Open and save file dialogs of every subsystem: filters written as "Name (*.x)|*.x|...||", a
// default extension and a proposed name.
#include <QString>

#include <optional>
#include <string>

class QWidget;

/// "BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||" as "BMP file (*.bmp);;DICOM file (*.dcm)".
QString QtFileFilter(const std::wstring& filter);

/// An open dialog for an existing file; nullopt when cancelled.
std::optional<std::wstring> AskOpenFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension = {},
                                        const std::wstring& proposedName = {});

/// A save dialog that asks before overwriting. A file name without an extension gets the one
/// the chosen filter names, else the default extension (".bmp"); when that file exists the
/// user is asked to replace it, and a No goes back to the box. nullopt when cancelled.
std::optional<std::wstring> AskSaveFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName);
