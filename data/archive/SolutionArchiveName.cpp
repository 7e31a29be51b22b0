/*
 * Builds the archive name and the folder paths by joining text only; the disk is not touched.
 */
#include "data/archive/SolutionArchiveName.h"

std::wstring SolutionArchiveName(const std::wstring& seriesInstanceUid,
                                 const std::wstring& patientName) {
  std::wstring name = seriesInstanceUid + patientName + L" Implant Project.IMPdata";
  // Runs over the joined name, so both inputs are covered: "1.2" and "A/B" begin "1.2A.B".
  for (wchar_t& c : name)
    if (std::wstring_view(L"*\\/:?\"<>|").find(c) != std::wstring_view::npos) c = L'.';
  return name;
}

std::filesystem::path SolutionFolder(const std::filesystem::path& installRoot) {
  return installRoot / "CT-DATA" / "solution";
}

std::filesystem::path DefaultPanFolder(const std::filesystem::path& installRoot) {
  return installRoot / "Resource" / "DefaultPan";
}
