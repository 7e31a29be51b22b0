#pragma once
// The file dialogs of the film page's commands: open and save dialogs with filters written
// as "Name (*.x)|*.x|...||", a default extension and a proposed name.
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

/// "BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||" as "BMP file (*.bmp);;DICOM file (*.dcm)".
QString QtFileFilter(const std::wstring& filter);

/// An open dialog for an existing file; nullopt when cancelled.
std::optional<std::wstring> AskOpenFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension = {},
                                        const std::wstring& proposedName = {});

/// A save dialog that asks before overwriting; the default extension (".bmp") is added to a
/// name without one. nullopt when cancelled.
std::optional<std::wstring> AskSaveFile(QWidget* parent, const std::wstring& filter,
                                        const std::wstring& defaultExtension,
                                        const std::wstring& proposedName);

/// The files the film page's commands ask for.
enum class FilmFileQuestion { Layout, Export, Dicom };

/// Answers a question with a path, or nullopt when cancelled; tests stand in for the dialogs.
using FilmFileAsker =
    std::function<std::optional<std::wstring>(FilmFileQuestion, const std::wstring& proposedName)>;

/// The page's dialogs: a layout file to open ("Layout Files (*.fpl)|*.fpl||"), an export file
/// to save (".bmp" by default, BMP or DICOM), a DICOM file to open (".dcm", "*.dcm").
std::optional<std::wstring> AskFilmFile(QWidget* parent, FilmFileQuestion question,
                                        const std::wstring& proposedName);
