// The implant library an installation starts with and the demo library: both open, the demo
// implants list with their brands and every model file reads as the implant it stands for; the
// first implant listed becomes the default implant of the installed settings.
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "implant/CImplantLib.h"
#include "implant/DefaultImplantSetting.h"
#include "implant/vtkZeSTLReader.h"
#include "support/ScratchFolder.h"
#include "tools/DemoImplantLibrary.h"

namespace fs = std::filesystem;

TEST(DemoImplantLibrary, EmptyLibraryOpensWithoutImplants) {
  ScratchFolder scratch("tolvane-demolib");
  const fs::path folder = scratch.Path() / "Implant";
  std::string error;
  ASSERT_TRUE(WriteImplantLibrary(folder, false, error)) << error;
  zect::zil::CImplantLib library;
  ASSERT_EQ(library.Open(folder.wstring()), 0);
  int count = -1;
  zect::zil::ImplantRecord* first = nullptr;
  EXPECT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(count, 0);
  // A folder with a library is never written over.
  EXPECT_FALSE(WriteImplantLibrary(folder, true, error));
  EXPECT_FALSE(error.empty());
}

TEST(DemoImplantLibrary, EveryDemoModelReadsAsItsImplant) {
  ScratchFolder scratch("tolvane-demolib");
  const fs::path folder = scratch.Path() / "Implant";
  std::string error;
  ASSERT_TRUE(WriteImplantLibrary(folder, true, error)) << error;
  zect::zil::CImplantLib library;
  ASSERT_EQ(library.Open(folder.wstring()), 0);
  int count = 0;
  zect::zil::ImplantRecord* first = nullptr;
  ASSERT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(count, 8);
  std::set<std::wstring> brands;
  int ascii = 0, scrambled = 0;
  for (int i = 0; i < count; ++i) {
    const zect::zil::ImplantRecord& implant = first[i];
    brands.insert(implant.ProductLine.Manufacturer.ManufacturerName);
    const std::string path = fs::path(implant.DataFilepath).string();
    std::ifstream in(path, std::ios::binary);
    char head[84] = {};
    in.read(head, sizeof head);
    ascii += std::string(head, 5) == "solid";
    scrambled += std::string(head, 5) != "solid" && head[80] == 0 && head[81] == 0 &&
                 head[82] == 0 && head[83] == 0;

    vtkNew<vtkZeSTLReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    vtkPolyData* surface = reader->GetOutput();
    ASSERT_GT(surface->GetNumberOfPolys(), 0) << path;
    double b[6];
    surface->GetBounds(b);
    EXPECT_NEAR(b[5] - b[4], implant.ImplantLength, 1e-4) << path;
    EXPECT_NEAR(b[1] - b[0], implant.OcclusalDiameter, 1e-3) << path;
    EXPECT_NEAR((b[0] + b[1]) / 2, 0, 1e-4) << path;
  }
  EXPECT_EQ(brands.size(), 2u);
  EXPECT_EQ(ascii, 1);
  EXPECT_EQ(scrambled, 1);
}

// The install names the first implant the library lists as the default implant of settings
// that name none; settings that name one keep theirs, a library without implants names none,
// and one that cannot be opened is told.
TEST(DemoImplantLibrary, TheFirstImplantListedBecomesTheDefaultOfSettingsThatNameNone) {
  ScratchFolder scratch("tolvane-demolib");
  const fs::path demo = scratch.Path() / "demo", empty = scratch.Path() / "empty";
  std::string error;
  ASSERT_TRUE(WriteImplantLibrary(demo, true, error)) << error;
  ASSERT_TRUE(WriteImplantLibrary(empty, false, error)) << error;
  const struct {
    const char* name;
    fs::path library;
    const char* settings;  ///< the settings file's text before
    DefaultNaming naming;
    const wchar_t* model;  ///< the default's model number after ("" none)
  } cases[] = {
      {"no section", demo, "[Initialize]\nLANGUAGE=1\n", DefaultNaming::Named, L"AD-4010"},
      {"an empty model number", demo, "[DefaultImplant]\nIMPLANT_COMPANY_MODEL=\n",
       DefaultNaming::Named, L"AD-4010"},
      {"one named already", demo, "[DefaultImplant]\nIMPLANT_COMPANY_MODEL=NI-4112\n",
       DefaultNaming::AlreadyNamed, L"NI-4112"},
      {"a library without implants", empty, "[Initialize]\nLANGUAGE=1\n",
       DefaultNaming::NoImplant, L""},
      {"no library", scratch.Path() / "none", "[Initialize]\nLANGUAGE=1\n", DefaultNaming::Failed,
       L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path settings = scratch.Path() / (std::string(c.name) + ".cfg");
    std::ofstream(settings) << c.settings;
    error.clear();
    EXPECT_EQ(NameDefaultImplant(c.library, settings, error), c.naming);
    EXPECT_EQ(error.empty(), c.naming != DefaultNaming::Failed);
    const zect::zil::ImplantRecord named = zect::zil::ReadDefaultImplant(settings.wstring());
    EXPECT_EQ(named.ModelNumber, std::wstring(c.model).empty() ? L"0" : c.model);
    if (c.naming != DefaultNaming::Named) continue;
    // The library's row, its model file where the library keeps it.
    EXPECT_EQ(named.ProductLine.Manufacturer.ManufacturerName, L"Atlas Dental");
    EXPECT_EQ(named.ProductLine.ProductLineName, L"4.0");
    EXPECT_DOUBLE_EQ(named.ImplantLength, 10);
    EXPECT_DOUBLE_EQ(named.OcclusalDiameter, 4);
    EXPECT_TRUE(fs::path(named.DataFilepath).is_absolute());
    EXPECT_TRUE(fs::equivalent(named.DataFilepath, demo / "data" / "2" / "3" / "6"));
  }
}
