#include "support/DicomPrintPeer.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

DicomPrintPeer::DicomPrintPeer() = default;

DicomPrintPeer::~DicomPrintPeer() { Stop(); }

fs::path DicomPrintPeer::Program() { return FindSystemProgram("dcmprscp"); }

bool DicomPrintPeer::Start(const Options& options) {
  options_ = options;
  const fs::path root = folder_.Path();
  fs::create_directories(root / "db");
  fs::create_directories(root / "spool");
  const fs::path config = root / "dcmprscp.cfg";
  {
    std::ofstream out(config);
    out << "[[GENERAL]]\n[DATABASE]\nDirectory = " << (root / "db").string()
        << "\n[PRINT]\nDirectory = " << (root / "spool").string()
        << "\nDetailedLog = false\nBinaryLog = false\n"
        << "[[COMMUNICATION]]\n[PEER]\nType = LOCALPRINTER\nAetitle = " << options.aeTitle
        << "\nDescription = test printer\nHostname = localhost\nPort = " << options.port
        << "\nDisplayFormat = 1,1\nFilmSizeID = " << options.filmSizes
        << "\nMediumType = " << options.mediumTypes
        << "\nFilmDestination = " << options.destinations
        << "\nMagnificationType = " << options.magnifications
        << "\nResolutionID = " << options.resolutions
        << "\nBorderDensity = BLACK\\WHITE\nEmptyImageDensity = BLACK\\WHITE\n"
           "MaxDensity = 320\nMinDensity = 20\nMaxPDU = 32768\nImplicitOnly = false\n"
           "DisableNewVRs = false\nSupportsPresentationLUT = true\nSupportsTrim = true\n"
           "SupportsImageSize = true\nSupportsDecimateCrop = true\nSupports12Bit = true\n"
           "PresentationLUTMatchRequired = false\nPresentationLUTinFilmSession = false\n"
           "SmoothingType = NONE\n";
  }
  const fs::path program = Program();
  if (program.empty()) return false;
  if (!process_.Start({program.string(), "-c", config.string(), "-p", "PEER", "-v", "+d"},
                      root / "dcmprscp.log"))
    return false;
  // Its log says when it listens; a probe connection would count as a broken association.
  return WaitUntil([this] { return Dump().find("started") != std::string::npos || !process_.Running(); },
                   std::chrono::seconds(20)) &&
         process_.Running();
}

void DicomPrintPeer::Stop() {
  if (process_.Pid() > 0) kill(process_.Pid(), SIGCONT);
  process_.Stop(std::chrono::seconds(5));
}

void DicomPrintPeer::Freeze() {
  if (process_.Pid() > 0) kill(process_.Pid(), SIGSTOP);
}

std::string DicomPrintPeer::Dump() const {
  std::ifstream in(folder_.Path() / "dcmprscp.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> DicomPrintPeer::FiledObjects() const {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Path() / "db", error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name == "index.dat" || name.ends_with(".lck")) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) < fs::last_write_time(b);
  });
  return files;
}
