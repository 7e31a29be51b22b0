#pragma once
// Place and name of the implant project archive of a data set.
#include <filesystem>
#include <string>

/// SeriesInstanceUID + PatientName + " Implant Project.IMPdata", with each of the nine
/// characters * \ / : ? " < > | replaced by a full stop.
std::wstring SolutionArchiveName(const std::wstring& seriesInstanceUid,
                                 const std::wstring& patientName);

/// The solution folder: installRoot/CT-DATA/solution.
std::filesystem::path SolutionFolder(const std::filesystem::path& installRoot);

/// The default panoramic curve folder: installRoot/Resource/DefaultPan.
std::filesystem::path DefaultPanFolder(const std::filesystem::path& installRoot);
