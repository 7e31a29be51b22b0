#pragma once
// The file a save box's answer is written to. Desktops' boxes (GTK's) confirm the name as typed
// and leave the extension to the program, so the program adds it and asks before replacing.
#include <functional>
#include <optional>
#include <string>

/// Asks whether the existing file at path may be replaced; true replaces it.
using ReplaceQuestion = std::function<bool(const std::wstring& path)>;

/// The path to write for the path a save box confirmed: a file name without an extension (the
/// folders' names do not count) gets the one the selected name filter names ("DICOM file
/// (*.dcm)": ".dcm"), else defaultExtension (".stl"); a name with its own keeps it. When an
/// extension was added and that file exists, askReplace decides; nullopt when it says no.
std::optional<std::wstring> SavedFilePath(const std::wstring& confirmedPath,
                                          const std::wstring& selectedFilter,
                                          const std::wstring& defaultExtension,
                                          const ReplaceQuestion& askReplace);
