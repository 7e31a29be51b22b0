#pragma once
// What the main window tests share: the English language file of the source tree and a
// clean study record for each test.
#include <cstdlib>
#include <string>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "platform/core/TextCodec.h"

inline void UseSourceLanguageFile() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::string root = source ? source : ".";
  LanguageFilePath = plat::Utf8ToWide(root + "/res/Config/Language/Tolvane_en.ini");
}

inline void ResetStudy() {
  StudyInfo = StudyInfoRecord{};
  StudyInfo.LANGUAGE = kLanguageEnglish;
  DataFolderPath.clear();
  MainWindowReady.store(0);
}
