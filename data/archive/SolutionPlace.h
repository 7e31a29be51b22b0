#pragma once
// Where the project archive of the loaded data set lives.
#include <filesystem>
#include <string>

struct SolutionPlace {
  std::filesystem::path installRoot;  ///< parent of Bin/
  std::filesystem::path binFolder;    ///< where "7z" may be installed
  std::wstring seriesInstanceUid;     ///< of StudyInfo
  std::wstring patientName;           ///< of StudyInfo

  std::wstring ArchiveName() const;                ///< SolutionArchiveName of the two fields
  std::filesystem::path Folder() const;            ///< installRoot/CT-DATA/solution
  std::filesystem::path ArchivePath() const;       ///< Folder()/ArchiveName() (UTF-8)
  std::filesystem::path DefaultPanFolder() const;  ///< installRoot/Resource/DefaultPan
};
