#pragma once
// The film print page over a scratch install root: the print folders made, the English
// language file, a patient, and a 14 x 17 in, 200 DPI, 2 X 2 film set-up. The page tests share
// it; install root, language file and study are restored after each test.
#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/Window.h"
#include "print/ui/CFilmPrintDialog.h"
#include "support/ScratchFolder.h"

namespace filmpagetest {

inline std::wstring EnglishLanguageFile() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return QString::fromLocal8Bit(source ? source : ".").toStdWString() +
         L"/res/Config/Language/Tolvane_en.ini";
}

class FilmPrintPageFixture : public ::testing::Test {
 protected:
  explicit FilmPrintPageFixture(const char* scratchName) : scratch_(scratchName) {}

  void SetUp() override {
    savedRoot_ = AppPaths::GetInstallRoot();
    AppPaths::SetInstallRoot(scratch_.Path().wstring());
    std::filesystem::create_directories(scratch_.Path() / "Print/CT/layout");
    std::filesystem::create_directories(scratch_.Path() / "Print/CT/config");
    LanguageFilePath = EnglishLanguageFile();
    StudyInfo.PatientName = L"Doe^Jane";
    StudyInfo.PatientID = L"P7";
    settings_.FilmSizeID[FilmKindCT] = L"14INX17IN";
    settings_.ResolutionID[FilmKindCT] = L"200 DPI";
    settings_.Layout[FilmKindCT] = L"2 X 2";
    settings_.Title = L"Clinic";
    parent_.resize(1000, 800);
    parent_.show();
  }
  void TearDown() override {
    dialog_.reset();
    AppPaths::SetInstallRoot(savedRoot_);
    LanguageFilePath.clear();
    StudyInfo = StudyInfoRecord();
  }

  /// The page made and shown over the parent (no data kind yet).
  CFilmPrintDialog& Open() {
    dialog_ = std::make_unique<CFilmPrintDialog>(&settings_, &parent_);
    dialog_->resize(900, 780);
    EXPECT_TRUE(dialog_->Create());
    dialog_->show();
    return *dialog_;
  }
  template <class T>
  T* Control(int id) {
    return dynamic_cast<T*>(dialog_->GetDlgItem(id));
  }
  /// A grey 64 x 64 square placed by the page, as a composer sends it.
  bool Send(std::int16_t value = 3000) {
    pixels_.assign(64 * 64, value);
    return dialog_->AddFilmImage(FilmImageItem(pixels_.data(), 4000, 2000, 64, 64));
  }

  ScratchFolder scratch_;
  std::wstring savedRoot_;
  FilmPrintSettings settings_;
  plat::Window parent_;
  std::unique_ptr<CFilmPrintDialog> dialog_;
  std::vector<std::int16_t> pixels_;
};

}  // namespace filmpagetest
