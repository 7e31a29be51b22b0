#pragma once
// The file dialogs of the film page's commands, asked by question (the dialogs themselves are
// every subsystem's: basics/ui/FileDialogs.h).
#include <functional>
#include <optional>
#include <string>

#include "basics/ui/FileDialogs.h"

class QWidget;

/// The files the film page's commands ask for.
enum class FilmFileQuestion { Layout, Export, Dicom };

/// Answers a question with a path, or nullopt when cancelled; tests stand in for the dialogs.
using FilmFileAsker =
    std::function<std::optional<std::wstring>(FilmFileQuestion, const std::wstring& proposedName)>;

/// The page's dialogs: a layout file to open ("Layout Files (*.fpl)|*.fpl||"), an export file
/// to save (".bmp" by default, BMP or DICOM), a DICOM file to open (".dcm", "*.dcm").
std::optional<std::wstring> AskFilmFile(QWidget* parent, FilmFileQuestion question,
                                        const std::wstring& proposedName);
