#pragma once
// The implant project of a main window test: under the test program's install root, for a
// series of its own (the process id keeps parallel tests apart), removed before and after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "MainWindowTestEnv.h"
#include "data/archive/SolutionPlace.h"
#include "platform/core/Paths.h"

class ProjectTestPlace : public ::testing::Test {
 protected:
  ProjectTestPlace(std::wstring seriesPrefix, std::wstring patientName)
      : seriesPrefix_(std::move(seriesPrefix)), patientName_(std::move(patientName)) {}

  void SetUp() override {
    ResetStudy();
    UseSourceLanguageFile();
    StudyInfo.DataKind = kDataKindCT;
    StudyInfo.SeriesInstanceUID = seriesPrefix_ + std::to_wstring(::getpid());
    StudyInfo.PatientName = patientName_;
    StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 0;
    place_.installRoot = std::filesystem::path(plat::InstallRoot());
    place_.seriesInstanceUid = StudyInfo.SeriesInstanceUID;
    place_.patientName = StudyInfo.PatientName;
    std::filesystem::remove(place_.ArchivePath());
  }
  void TearDown() override {
    std::filesystem::remove(place_.ArchivePath());
    ResetStudy();
  }

  SolutionPlace place_;

 private:
  std::wstring seriesPrefix_;
  std::wstring patientName_;
};
