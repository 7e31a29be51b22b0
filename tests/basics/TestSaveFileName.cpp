// The file a save box's answer is written to: the extension a typed name lacks, the filter's
// extension, and the question before a file the box did not confirm is replaced.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "basics/AppTestFolder.h"
#include "basics/SaveFileName.h"
#include "platform/core/Paths.h"

namespace {

TEST(SavedFilePath, AddsTheExtensionAndAsksBeforeReplacingAFileTheBoxDidNotConfirm) {
  AppTestFolder folder;
  for (const char* existing : {"jaw.stl", "dr.smith/jaw.stl", "scan.dcm"})
    AppTestFolder::WriteFile(folder / existing, "old");
  constexpr const wchar_t* kStl = L"STL Files (*.stl)";
  constexpr const wchar_t* kDicom = L"DICOM file (*.dcm)";
  const struct {
    const char* confirmed;  ///< in the folder, as the box returned it
    const wchar_t* filter;  ///< the selected name filter
    const wchar_t* defaultExtension;
    bool replace;          ///< the answer to a question
    const char* saved;     ///< nullptr: nothing is written
    const char* askedFor;  ///< nullptr: no question
  } cases[] = {
      {"lower", kStl, L".stl", true, "lower.stl", nullptr},
      {"dr.smith/lower", kStl, L".stl", true, "dr.smith/lower.stl", nullptr},
      {"upper.STL", kStl, L".stl", true, "upper.STL", nullptr},
      {"jaw.stl", kStl, L".stl", false, "jaw.stl", nullptr},  // the box asked already
      {"jaw", kStl, L".stl", true, "jaw.stl", "jaw.stl"},
      {"jaw", kStl, L".stl", false, nullptr, "jaw.stl"},
      {"dr.smith/jaw", kStl, L".stl", false, nullptr, "dr.smith/jaw.stl"},
      // The film's export: the chosen format's extension, or the one typed.
      {"film", kDicom, L".bmp", true, "film.dcm", nullptr},
      {"film", L"BMP file (*.bmp)", L".bmp", true, "film.bmp", nullptr},
      {"film.bmp", kDicom, L".bmp", true, "film.bmp", nullptr},
      {"scan", kDicom, L".bmp", false, nullptr, "scan.dcm"},
      // A filter naming no single extension leaves the default one.
      {"film", L"Images (*.png *.jpg)", L".bmp", true, "film.bmp", nullptr},
      {"film", L"All files (*)", L".bmp", true, "film.bmp", nullptr},
  };
  const auto Wide = [&](const char* name) { return plat::WidePath((folder / name).string()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.confirmed) + " answered " + (c.replace ? "yes" : "no"));
    std::optional<std::wstring> asked;
    const std::optional<std::wstring> saved = SavedFilePath(
        Wide(c.confirmed), c.filter, c.defaultExtension, [&](const std::wstring& path) {
          asked = path;
          return c.replace;
        });
    EXPECT_EQ(saved, c.saved ? std::optional(Wide(c.saved)) : std::nullopt);
    EXPECT_EQ(asked, c.askedFor ? std::optional(Wide(c.askedFor)) : std::nullopt);
  }
}

}  // namespace
