// tolvane-implantlib: writes an implant library folder, empty (as installed) or with the demo
// implants; or names a library's first implant as the default implant in a settings file.
#include <iostream>
#include <string>
#include <vector>

#include "tools/DemoImplantLibrary.h"

namespace {
constexpr const char* kUsage =
    "usage: tolvane-implantlib --out FOLDER [--demo]\n"
    "       tolvane-implantlib --default-of FOLDER --config FILE\n"
    "  --out FOLDER         the library folder (made when missing; must not hold a library yet)\n"
    "  --demo               add the demo implants: two brands, eight implants with their models\n"
    "  --default-of FOLDER  name the first implant the library in FOLDER lists as the default\n"
    "                       implant in the settings FILE, unless FILE names one already\n";

// Turns the outcome into a message and an exit code. An empty library or a file that already has
// its default counts as success, 0. Failed leaves the switch for the shared error output and
// returns 1; it is the one outcome that fills in the error text.
int NameDefault(const std::string& library, const std::string& config) {
  std::string error;
  switch (NameDefaultImplant(library, config, error)) {
    case DefaultNaming::Named:
      std::cout << "Default implant named in " << config << "\n";
      return 0;
    case DefaultNaming::AlreadyNamed:
      std::cout << config << " names its default implant already\n";
      return 0;
    case DefaultNaming::NoImplant:
      std::cout << "The implant library in " << library << " holds no implant to name\n";
      return 0;
    case DefaultNaming::Failed: break;
  }
  std::cerr << "tolvane-implantlib: " << error << "\n";
  return 1;
}
}  // namespace

// Parses all arguments before acting, then runs one of two modes. Exit code 0 means done or help
// shown, 1 that the work failed, and 2 that the command line was wrong.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string folder, library, config;
  bool demo = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // An option that needs a value but comes last fails this test and ends up in the
    // unknown-argument branch, so a lone --out gives exit code 2.
    const bool valued = i + 1 < arguments.size();
    if (arguments[i] == "--out" && valued) {
      // Stepping the index consumes the value, whatever it looks like: "--out --demo" names a
      // folder called --demo. A repeated option keeps its last value.
      folder = arguments[++i];
    } else if (arguments[i] == "--default-of" && valued) {
      library = arguments[++i];
    } else if (arguments[i] == "--config" && valued) {
      config = arguments[++i];
    } else if (arguments[i] == "--demo") {
      demo = true;
    } else if (arguments[i] == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "tolvane-implantlib: unknown argument " << arguments[i] << "\n" << kUsage;
      return 2;
    }
  }
  // Either option selects the naming mode, which then needs both and refuses --out and --demo. An
  // option given an empty value counts as not given.
  if (!library.empty() || !config.empty()) {
    if (library.empty() || config.empty() || !folder.empty() || demo) {
      std::cerr << "tolvane-implantlib: --default-of goes with --config alone\n" << kUsage;
      return 2;
    }
    return NameDefault(library, config);
  }
  if (folder.empty()) {
    std::cerr << "tolvane-implantlib: --out is missing\n" << kUsage;
    return 2;
  }
  std::string error;
  if (!WriteImplantLibrary(folder, demo, error)) {
    std::cerr << "tolvane-implantlib: " << error << "\n";
    return 1;
  }
  std::cout << (demo ? "Demo implant library written to " : "Empty implant library written to ")
            << folder << "\n";
  return 0;
}
