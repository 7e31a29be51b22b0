// tolvane-implantlib: writes an implant library folder, empty (as installed) or with the demo
// implants.
#include <iostream>
#include <string>
#include <vector>

#include "tools/DemoImplantLibrary.h"

namespace {
constexpr const char* kUsage =
    "usage: tolvane-implantlib --out FOLDER [--demo]\n"
    "  --out FOLDER  the library folder (made when missing; must not hold a library yet)\n"
    "  --demo        add the demo implants: two brands, eight implants with their models\n";
}

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string folder;
  bool demo = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--out" && i + 1 < arguments.size()) {
      folder = arguments[++i];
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
