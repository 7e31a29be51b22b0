/*
 * Runs dcmprscp as a child process in a scratch folder, either with a configuration written here
 * or with one printer of the installed file. Both ways of starting fill options_ and database_
 * first and then go through Run, which waits for the port in options_ to listen. The server's log
 * is the source for Dump and Received, while FiledObjects looks at the files under database_.
 * Freeze suspends the process, and Stop, which the destructor also calls, wakes it before ending
 * it.
 */
#include "support/DicomPrintPeer.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "support/PrivateNetwork.h"

namespace fs = std::filesystem;

namespace {

// Whether a socket of this network namespace listens on the TCP port (IPv4 or IPv6).
bool ListensOn(int port) {
  const auto sockets = TcpSockets();
  // The state has to be compared as well as the port, because accepted connections share the
  // listener's local port.
  return std::any_of(sockets.begin(), sockets.end(), [port](const TcpSocket& socket) {
    return socket.state == kTcpListen && socket.localPort == port;
  });
}

}  // namespace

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
    // The enclosing block closes the stream, so the whole configuration is on disk before the
    // server reads it.
    std::ofstream out(config);
    // A backslash separates the values of a list, so the strings from options go in as they are,
    // such as STANDARD\HIGH for two resolutions.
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
  database_ = root / "db";
  // The name after -p must match the [PEER] section written above.
  return Run({"-c", config.string(), "-p", "PEER"});
}

fs::path DicomPrintPeer::StockConfiguration() {
  const fs::path file = "/etc/dcmtk/dcmpstat.cfg";
  std::error_code error;
  // With the error code, a missing or unreadable path counts as absent instead of throwing.
  return fs::is_regular_file(file, error) ? file : fs::path();
}

bool DicomPrintPeer::StartStock(const std::string& printer) {
  const fs::path config = StockConfiguration();
  if (config.empty()) return false;
  // The printer's own title and port, from its section of the file.
  std::ifstream in(config);
  std::string line;
  bool inSection = false;
  options_ = Options{};
  // The defaults of Options would hide a missing entry, so title and port start out empty and are
  // checked after the loop.
  options_.aeTitle.clear();
  options_.port = 0;
  // Takes the text after the first equals sign without surrounding blanks or a carriage return:
  // "Port = 104" gives "104". A value of blanks alone becomes empty. The caller makes sure the
  // line has an equals sign.
  auto valueOf = [](const std::string& text) {
    const std::size_t equals = text.find('=');
    std::string value = text.substr(equals + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r") + 1);
    return value;
  };
  while (std::getline(in, line)) {
    if (line.starts_with("[")) {
      // Any line starting with a bracket ends the section before it, including double-bracket
      // headings. The second comparison accepts files with CRLF line ends, since getline leaves
      // the carriage return in place.
      inSection = line == "[" + printer + "]" || line == "[" + printer + "]\r";
      continue;
    }
    if (!inSection || line.find('=') == std::string::npos) continue;
    const std::string key = line.substr(0, line.find_first_of(" =\t"));
    if (key == "Aetitle") options_.aeTitle = valueOf(line);
    // atoi gives 0 for text without leading digits, which the check after the loop rejects.
    if (key == "Port") options_.port = std::atoi(valueOf(line).c_str());
  }
  if (options_.aeTitle.empty() || options_.port <= 0) return false;
  const fs::path root = folder_.Path();
  // The installed configuration names its folders relative to the server's working folder, so they
  // are created under the root that Run hands to the process.
  for (const char* folder : {"database", "spool", "log"}) fs::create_directories(root / folder);
  database_ = root / "database";
  return Run({"-c", config.string(), "-p", printer});
}

// Expects options_.port to be set already, as the wait looks for that port. The wait also ends
// when the process exits early; the last Running() check turns that case into false.
bool DicomPrintPeer::Run(const std::vector<std::string>& arguments) {
  const fs::path program = Program();
  if (program.empty()) return false;
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These switches make the server write the message dumps that Received searches for.
  argv.insert(argv.end(), {"-v", "+d"});
  const fs::path root = folder_.Path();
  if (!process_.Start(argv, root / "dcmprscp.log", root)) return false;
  // It logs "started" before it binds its port: a job or a freeze right after the log line
  // would meet no listener. The kernel's socket table says when it listens; a probe connection
  // would count as a broken association.
  return WaitUntil([this] { return ListensOn(options_.port) || !process_.Running(); },
                   std::chrono::seconds(20)) &&
         process_.Running();
}

void DicomPrintPeer::Stop() {
  // A suspended process does not act on a catchable signal such as SIGTERM until it is continued.
  // The pid check matters because kill with pid 0 would signal the test's own process group.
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

std::string DicomPrintPeer::Received(const std::string& dump) {
  std::string received;
  const std::string begin = "INCOMING DIMSE MESSAGE", end = "END DIMSE MESSAGE";
  // Collects the stretches from each incoming marker up to the next end marker, leaving out what
  // the server sent. The end marker itself is not copied.
  for (std::size_t at = dump.find(begin); at != std::string::npos; at = dump.find(begin, at + 1)) {
    const std::size_t stop = dump.find(end, at);
    // A message still being written has no end marker yet; the rest of the dump is then taken.
    received += dump.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
  }
  return received;
}

std::vector<fs::path> DicomPrintPeer::FiledObjects() const {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error code, a database folder that does not exist gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::recursive_directory_iterator(database_, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // The database's index and its lock files are bookkeeping, not received objects.
    if (name == "index.dat" || name.ends_with(".lck")) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) < fs::last_write_time(b);
  });
  return files;
}
