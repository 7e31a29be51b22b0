/*
 * Builds an implant library folder and, on request, fills it from a fixed table of made-up
 * implants. For each table row, the body is generated as facets, encoded as STL bytes, written to
 * a temporary folder and handed to the library by path inside a record. The store has to be
 * created before the library can be opened on it, and each model file has to exist before its
 * record is added. A second entry point opens such a library and writes its first listed implant
 * into a settings file.
 */
#include "tools/DemoImplantLibrary.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "implant/CImplantLib.h"
#include "implant/DefaultImplantSetting.h"
#include "implant/ImplantLibSchema.h"
#include "platform/core/Paths.h"
#include "tools/StlFacets.h"

namespace fs = std::filesystem;

namespace {

enum class ModelFile { Binary, Scrambled, Ascii };

struct DemoImplant {
  const wchar_t* brand;
  const wchar_t* line;
  const wchar_t* model;
  double occlusal, apical, length;
  int colour;  // 0x00BBGGRR
  ModelFile file;
};

constexpr DemoImplant kDemo[] = {
    {L"Nordic Implant", L"3.5", L"NI-3508", 3.5, 3.0, 8, 0x0000c0ff, ModelFile::Binary},
    {L"Nordic Implant", L"3.5", L"NI-3510", 3.5, 3.0, 10, 0x0000c0ff, ModelFile::Scrambled},
    {L"Nordic Implant", L"4.1", L"NI-4110", 4.1, 3.4, 10, 0x0040a0ff, ModelFile::Binary},
    {L"Nordic Implant", L"4.1", L"NI-4112", 4.1, 3.4, 12, 0x0040a0ff, ModelFile::Binary},
    {L"Nordic Implant", L"4.1", L"NI-4114", 4.1, 3.4, 14, 0x0040a0ff, ModelFile::Ascii},
    {L"Atlas Dental", L"4.0", L"AD-4010", 4.0, 3.2, 10, 0x00ff8040, ModelFile::Binary},
    {L"Atlas Dental", L"5.0", L"AD-5010", 5.0, 4.2, 10, 0x00c06020, ModelFile::Binary},
    {L"Atlas Dental", L"5.0", L"AD-5012", 5.0, 4.2, 12, 0x00c06020, ModelFile::Binary},
};

// Encodes one table row in the form its file field asks for. The plain binary form falls out of
// the switch and passes the true facet count, while the scrambled form passes 0 with a key.
std::string ModelBytes(const DemoImplant& implant) {
  const auto facets = DemoImplantFacets(implant.occlusal, implant.apical, implant.length);
  switch (implant.file) {
    case ModelFile::Ascii: return AsciiStlText(facets, "demo");
    case ModelFile::Scrambled: {
      const StlKey key = {0x5a, 0x13, 0xc7, 0x88, 0x21, 0x9e, 0x44, 0x0d, 0xb2, 0x6f, 0x30, 0xe9};
      // A count that disagrees with the length marks the file as scrambled.
      return BinaryStlBytes(facets, 0, key, true);
    }
    case ModelFile::Binary: break;
  }
  return BinaryStlBytes(facets, static_cast<uint32_t>(facets.size()));
}

/// A private scratch folder for the model files before the library copies them.
struct ScratchModels {
  fs::path path;
  ScratchModels() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-implantlib-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. On
    // failure path stays empty, which WriteImplantLibrary tests before it writes a model.
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchModels() {
    // With an error code, a filesystem failure during removal is not thrown out of the destructor.
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

}  // namespace

std::vector<StlFacet> DemoImplantFacets(double occlusal, double apical, double length) {
  // The outline is centred on zero and starts and ends on the axis, which closes both ends. For
  // 4.1, 3.4 and 10 it runs from (0, -5) by (1.7, -4.4) and (2.05, 4.2) to (0, 5). The length must
  // exceed 1.4, or the 0.6 and 0.8 insets would cross.
  const double top = length / 2, bottom = -top;
  const double ra = apical / 2, ro = occlusal / 2;
  const std::vector<std::array<double, 2>> profile = {
      {0, bottom}, {ra * 0.6, bottom},     {ra, bottom + 0.6}, {ro, top - 0.8},
      {ro * 0.95, top - 0.4}, {ro, top}, {0, top}};
  return RevolvedFacets(profile, 32);
}

bool WriteImplantLibrary(const fs::path& folder, bool withDemoImplants, std::string& error) {
  std::error_code fsError;
  // A folder that exists already is no error here. The result is not read; the store creation that
  // follows decides between success and failure.
  fs::create_directories(folder, fsError);
  if (!zect::zil::CreateEmptyLibraryStore(plat::WidePath(folder.string()))) {
    error = "cannot make a library store in " + folder.string() + " (one may exist already)";
    return false;
  }
  if (!withDemoImplants) return true;

  zect::zil::CImplantLib library;
  if (library.Open(plat::WidePath(folder.string())) != 0) {
    error = "cannot open the new library in " + folder.string();
    return false;
  }
  // Its destructor removes the model files on each return from here on, so a record's path is good
  // only until this function ends.
  ScratchModels scratch;
  if (scratch.path.empty()) {
    error = "cannot make a scratch folder";
    return false;
  }
  // Numbers the scratch files model0.stl, model1.stl and so on, so no model overwrites another.
  int n = 0;
  for (const DemoImplant& demo : kDemo) {
    const fs::path model = scratch.path / ("model" + std::to_string(n++) + ".stl");
    if (!WriteBytes(model, ModelBytes(demo))) {
      error = "cannot write " + model.string();
      return false;
    }
    zect::zil::ImplantRecord record;
    record.ProductLine.Manufacturer.ManufacturerName = demo.brand;
    record.ProductLine.ProductLineName = demo.line;
    record.ModelNumber = demo.model;
    record.OcclusalDiameter = demo.occlusal;
    record.ApicalDiameter = demo.apical;
    record.ImplantLength = demo.length;
    record.ImplantColor = demo.colour;
    record.DataFilepath = plat::WidePath(model.string());
    if (library.AddImplant(&record) != 0) {
      error = "cannot add a demo implant to the library";
      return false;
    }
  }
  return true;
}

DefaultNaming NameDefaultImplant(const fs::path& folder, const fs::path& configFile,
                                 std::string& error) {
  const std::wstring config = plat::WidePath(configFile.string());
  // Asked first, so a settings file that names an implant is left as it is and the library is not
  // even opened.
  if (zect::zil::NamesDefaultImplant(config)) return DefaultNaming::AlreadyNamed;
  std::error_code fsError;
  // The model path is kept in the settings: absolute, whatever folder the program starts in.
  const fs::path library = fs::absolute(folder, fsError);
  zect::zil::CImplantLib implants;
  // A failed absolute path ends the test before Open is tried with it.
  if (fsError || implants.Open(plat::WidePath(library.string())) != 0) {
    error = "cannot open the implant library in " + folder.string();
    return DefaultNaming::Failed;
  }
  int count = 0;
  zect::zil::ImplantRecord* first = nullptr;
  if (implants.SearchImplants(count, first, 0, 0, 0, 0, 0, 0) != 0) {
    error = "cannot list the implant library in " + folder.string();
    return DefaultNaming::Failed;
  }
  // An empty library is an outcome of its own, and leaving here keeps the null first pointer from
  // being dereferenced below.
  if (count == 0) return DefaultNaming::NoImplant;
  zect::zil::WriteDefaultImplant(config, *first);
  return DefaultNaming::Named;
}
