// Importing implant library packages with the real 7-Zip: packages made here from library
// folders, merged by names, repeated without duplicates, refused when unsafe or incomplete,
// nothing merged from an extraction cut short by its time-out, damaged stores refused within
// the time-out, and a merge kept whole or not at all.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <vtkCallbackCommand.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "data/archive/PrivateFolder.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/mdb/SqliteHandles.h"
#include "implant/CImplantLib.h"
#include "implant/ImplantLibSchema.h"
#include "implant/vtkZeSTLReader.h"
#include "platform/core/HeldFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "StlTestFiles.h"
#include "support/AccessFixture.h"
#include "support/ScratchFolder.h"
#include "tools/DemoImplantLibrary.h"
#include "tools/StlFacets.h"

namespace fs = std::filesystem;
using namespace zect::zil;

namespace {

constexpr const char* kPassword = "KQWP73958061";

struct Row {
  std::wstring brand, line, model;
  double length;
  double diameter = 4;  ///< occlusal; the apical one an eighth less
};

fs::path SevenZip() { return SevenZipArchiver::FindProgram({}); }

/// A binary STL model of random triangles in the box of an implant of these sizes (the length
/// along z), `bytes` long or a little shorter (whole facets); the first triangle spans the box.
std::string RandomModel(size_t bytes, std::mt19937& random, double diameter, double length) {
  const float r = static_cast<float>(diameter / 2), h = static_cast<float>(length / 2);
  std::uniform_real_distribution<float> across(-r, r), along(-h, h);
  std::vector<StlFacet> facets(std::max<size_t>(1, (std::max<size_t>(bytes, 84) - 84) / 50));
  for (StlFacet& facet : facets)
    for (int i = 3; i < 12; ++i) facet[i] = i % 3 == 2 ? along(random) : across(random);
  facets[0] = {0, 0, 1, -r, -r, -h, r, r, -h, r, -r, h};
  return BinaryStlBytes(facets, static_cast<uint32_t>(facets.size()));
}

/// A library folder with these implants, each with a small model file (or a large one) of its
/// sizes.
void MakeLibrary(const fs::path& folder, const std::vector<Row>& rows, size_t modelBytes = 200) {
  fs::create_directories(folder);
  ASSERT_TRUE(CreateEmptyLibraryStore(plat::WidePath(folder.string())));
  CImplantLib library;
  ASSERT_EQ(library.Open(plat::WidePath(folder.string())), 0);
  std::mt19937 random(7);
  for (const Row& row : rows) {
    const fs::path model = folder / "model.stl";
    ASSERT_TRUE(WriteBytes(model, RandomModel(modelBytes, random, row.diameter, row.length)));
    ImplantRecord record;
    record.ProductLine.Manufacturer.ManufacturerName = row.brand;
    record.ProductLine.ProductLineName = row.line;
    record.ModelNumber = row.model;
    record.OcclusalDiameter = row.diameter;
    record.ApicalDiameter = row.diameter * 0.875;
    record.ImplantLength = row.length;
    record.ImplantColor = 0x00FF00;
    record.DataFilepath = plat::WidePath(model.string());
    ASSERT_EQ(library.AddImplant(&record), 0);
    fs::remove(model);
  }
}

/// Packs the library folder's store (or the named file) and data tree as a package with the
/// password.
fs::path Pack(const fs::path& library, const fs::path& package, const std::string& password = kPassword,
              const std::string& store = kLibraryStoreName, bool encryptNames = true) {
  const auto run = SevenZipArchiver(SevenZip()).Run(
      {"a", "-t7z", "-mx0", encryptNames ? "-mhe=on" : "-mhe=off", "-p" + password, "-bd", "--",
       package.string(), store, "data"},
      library);
  EXPECT_EQ(run.exitCode, 0);
  return package;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Fingerprint(const std::string& bytes) {
  return std::to_string(bytes.size()) + " bytes #" +
         std::to_string(std::hash<std::string>{}(bytes));
}

/// Every implant row ("brand/model") with its model file's size and hash ("missing" without
/// one).
std::map<std::wstring, std::string> ModelFiles(CImplantLib& library) {
  int count = 0;
  ImplantRecord* first = nullptr;
  std::map<std::wstring, std::string> models;
  EXPECT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  for (int i = 0; i < count; ++i) {
    std::error_code error;
    models[first[i].ProductLine.Manufacturer.ManufacturerName + L"/" + first[i].ModelNumber] =
        fs::is_regular_file(first[i].DataFilepath, error)
            ? Fingerprint(ReadBytes(first[i].DataFilepath))
            : "missing";
  }
  return models;
}

std::map<std::wstring, std::string> ModelFiles(const fs::path& folder) {
  CImplantLib library;
  EXPECT_EQ(library.Open(plat::WidePath(folder.string()) + L"/"), 0);
  return ModelFiles(library);
}

bool HasStagedFile(const fs::path& data) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(data, error), end; !error && it != end;
       it.increment(error))
    if (it->path().extension() == ".merging") return true;
  return false;
}

std::vector<std::wstring> Models(CImplantLib& library) {
  int count = 0;
  ImplantRecord* first = nullptr;
  std::vector<std::wstring> models;
  if (library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0) != 0) return models;
  for (int i = 0; i < count; ++i)
    models.push_back(first[i].ProductLine.Manufacturer.ManufacturerName + L"/" + first[i].ModelNumber);
  return models;
}

/// Writes these bytes as the model files of the library's implants of these model numbers.
void ReplaceModels(const fs::path& folder, const std::map<std::wstring, std::string>& models) {
  CImplantLib library;
  ASSERT_EQ(library.Open(plat::WidePath(folder.string()) + L"/"), 0);
  int count = 0;
  ImplantRecord* first = nullptr;
  ASSERT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  int written = 0;
  for (int i = 0; i < count; ++i)
    if (const auto model = models.find(first[i].ModelNumber); model != models.end()) {
      ASSERT_TRUE(WriteBytes(first[i].DataFilepath, model->second));
      ++written;
    }
  ASSERT_EQ(written, static_cast<int>(models.size()));
}

class PackageImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SevenZip().empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
    target_ = scratch_.Path() / "Implant";
    MakeLibrary(target_, {{L"ACME", L"4.0", L"A-1", 10}});
    ASSERT_EQ(library_.Open(target_.wstring() + L"/"), 0);
    library_.SetWorkFolder(target_.wstring());
    ASSERT_TRUE(library_.ClearTempFolder());
  }
  int Import(const fs::path& package, int timeoutMs = 60000, const std::string& password = kPassword,
             const fs::path& sevenZip = SevenZip()) {
    return library_.ImportPackage(sevenZip.wstring(), package.wstring(), timeoutMs, password);
  }
  /// A stand-in for 7-Zip: a shell script of these lines, made executable.
  fs::path Script(const std::string& name, const std::string& body) const {
    const fs::path script = scratch_.Path() / name;
    std::ofstream(script) << "#!/bin/sh\n" << body;
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  bool ScratchRootEmpty() const { return fs::is_empty(target_ / "temp"); }

  ScratchFolder scratch_{"tolvane-package"};
  fs::path target_;
  CImplantLib library_;
};

TEST_F(PackageImportTest, ImportingTwiceGivesTheSameRowsAndOtherLetterCaseMerges) {
  MakeLibrary(scratch_.Path() / "pkg", {{L"acme", L"4.0", L"A-2", 12}, {L"Beta", L"3.5", L"B-1", 8}});
  const fs::path package = Pack(scratch_.Path() / "pkg", scratch_.Path() / "lib.ilp");
  ASSERT_EQ(Import(package), 0);
  const std::vector<std::wstring> once = Models(library_);
  EXPECT_EQ(once, (std::vector<std::wstring>{L"ACME/A-1", L"ACME/A-2", L"Beta/B-1"}));
  ASSERT_EQ(Import(package), 0);
  EXPECT_EQ(Models(library_), once);
  int count = 0;
  ManufacturerRecord* brands = nullptr;
  ASSERT_EQ(library_.ListManufacturers(count, brands), 0);
  EXPECT_EQ(count, 2);
  // The model files now live in this library's tree under its own IDs.
  int rows = 0;
  ImplantRecord* first = nullptr;
  ASSERT_EQ(library_.SearchImplants(rows, first, 0, 0, 0, 0, 0, 0), 0);
  for (int i = 0; i < rows; ++i) {
    EXPECT_TRUE(fs::is_regular_file(first[i].DataFilepath)) << first[i].ModelNumber.size();
    EXPECT_EQ(fs::path(first[i].DataFilepath).parent_path().parent_path().parent_path(), target_ / "data");
  }
  EXPECT_TRUE(ScratchRootEmpty());
}

TEST_F(PackageImportTest, AWrongPasswordOrAMissingFileMergesNothing) {
  MakeLibrary(scratch_.Path() / "pkg", {{L"Beta", L"3.5", L"B-1", 8}});
  const fs::path package = Pack(scratch_.Path() / "pkg", scratch_.Path() / "lib.ilp");
  EXPECT_EQ(Import(package, 60000, "wrong"), 1);
  EXPECT_EQ(library_.LastFailure(), CImplantLib::Failure::NotExtracted);  // no time-out
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  EXPECT_EQ(Import(scratch_.Path() / "none.ilp"), 3);
  EXPECT_EQ(library_.ImportPackage(L"/nonexistent/7z", package.wstring(), 60000, kPassword), 3);
  EXPECT_TRUE(ScratchRootEmpty());
}

/// The command line of a process, empty when it has ended meanwhile (a stream's read of a
/// vanished process's file throws through istreambuf_iterator).
std::string CommandLineOf(const fs::path& process) {
  std::string line;
  const int fd = ::open((process / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return line;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, n);
  ::close(fd);
  return line;
}

/// True while some process's command line names `text`.
bool ProcessMentions(const std::string& text) {
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error))
    if (CommandLineOf(it->path()).find(text) != std::string::npos) return true;
  return false;
}

// The package password is no argument of any program the import starts (other users of the
// machine can read those): checked by a 7-Zip stand-in that logs its arguments and runs the
// real one, and by watching every command line while the import runs. With names encrypted
// the listing needs the password too.
TEST_F(PackageImportTest, ThePasswordIsOnNoCommandLine) {
  const std::string password = "Trace-Z9q4-" + std::to_string(getpid());
  const fs::path log = scratch_.Path() / "args.log";
  const fs::path recording =
      Script("7zz-recording", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.string() +
                                  "'; done\nexec '" + SevenZip().string() + "' \"$@\"\n");
  MakeLibrary(scratch_.Path() / "pkg", {{L"Beta", L"3.5", L"B-1", 8}});
  for (const bool encryptNames : {true, false}) {
    SCOPED_TRACE(encryptNames ? "names encrypted" : "names plain");
    const fs::path package = Pack(scratch_.Path() / "pkg", scratch_.Path() / "lib.ilp", password,
                                  kLibraryStoreName, encryptNames);
    fs::remove(log);
    std::atomic<bool> done{false};
    std::atomic<bool> seen{false};
    std::thread watcher([&] {
      while (!done)
        if (ProcessMentions(password)) seen = true;
    });
    const int wrong = Import(package, 60000, password + "x", recording);
    const int right = Import(package, 60000, password, recording);
    done = true;
    watcher.join();
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(right, 0);
    EXPECT_FALSE(seen);
    const std::string arguments = ReadBytes(log);  // one a line
    EXPECT_NE(arguments.find("\nx\n"), std::string::npos) << "7-Zip extracted";
    EXPECT_EQ(arguments.find(password), std::string::npos) << arguments;
    EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Beta/B-1"}));
    EXPECT_TRUE(ScratchRootEmpty());
  }
}

// A 7-Zip that hangs at the listing (a damaged package, a stuck disk) is ended at the import's
// time-out with what it started, and nothing is merged.
TEST_F(PackageImportTest, A7ZipThatHangsIsEndedAtTheTimeOut) {
  MakeLibrary(scratch_.Path() / "pkg", {{L"Beta", L"3.5", L"B-1", 8}});
  const fs::path package = Pack(scratch_.Path() / "pkg", scratch_.Path() / "lib.ilp");
  const fs::path pidFile = scratch_.Path() / "hanging.pid";
  // The helper is known by its command line (an ended one has none, reaped or not).
  const std::string helper = "hanging-helper-" + std::to_string(getpid());
  const fs::path hanging =
      Script("7zz-hanging",
             "echo $$ > '" + pidFile.string() + "'\nsh -c 'sleep 60; : " + helper + "' &\nwait\n");
  // TimedOut only where the time-out ended 7-Zip: a wait for the hanging one would end in
  // its own exit instead.
  EXPECT_EQ(Import(package, 1000, kPassword, hanging), 1);
  EXPECT_EQ(library_.LastFailure(), CImplantLib::Failure::TimedOut);
  std::ifstream in(pidFile);
  pid_t pid = 0;
  ASSERT_TRUE(in >> pid);
  EXPECT_NE(kill(pid, 0), 0) << "still running";
  for (int i = 0; i < 500 && ProcessMentions(helper); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessMentions(helper)) << "the helper it started lives on";
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  EXPECT_TRUE(ScratchRootEmpty());
}

// Every extraction ended at its time-out is told as one, the failure a longer wait may mend,
// however close to the deadline 7-Zip was ended: the wait handed to it is cut to whole
// milliseconds, and the clock read after the kill can still be short of the import's deadline.
TEST_F(PackageImportTest, EveryExtractionEndedAtItsTimeOutIsToldAsOne) {
  const fs::path package = scratch_.Path() / "any.ilp";  // the stand-in never reads it
  ASSERT_TRUE(WriteBytes(package, "x"));
  const fs::path hanging = Script("7zz-sleeping", "exec sleep 60\n");
  std::vector<int> toldOtherwise;
  for (int timeoutMs = 40; timeoutMs < 70; ++timeoutMs) {
    EXPECT_EQ(Import(package, timeoutMs, kPassword, hanging), 1);
    if (library_.LastFailure() != CImplantLib::Failure::TimedOut)
      toldOtherwise.push_back(timeoutMs);
  }
  EXPECT_EQ(toldOtherwise, std::vector<int>{}) << "time-outs (ms) told as a refusal";
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  EXPECT_TRUE(ScratchRootEmpty());
}

// What an import killed midway leaves: model files staged beside their targets and the
// import's private folders under "temp". The next opening removes them, and only them: a
// running import's folder, a running merge's staged files and anything else stay.
TEST_F(PackageImportTest, TheNextOpeningRemovesWhatAKilledImportLeft) {
  int count = 0;
  ImplantRecord* first = nullptr;
  ASSERT_EQ(library_.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(count, 1);
  const fs::path model = first[0].DataFilepath;
  const fs::path temp = target_ / "temp";
  const std::vector<fs::path> killedRun = {
      model.string() + ".merging", model.parent_path().parent_path() / "9" / "12.merging",
      temp / ".tolvane-Ab12Cd" / "tmp.ilp", temp / ".tolvane-Ab12Cd" / ".tolvane-Ef34Gh" / "data" / "1"};
  for (const fs::path& file : killedRun) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "left";
  }
  const PrivateFolder running(temp);
  ASSERT_TRUE(running.Valid());
  const std::vector<fs::path> kept = {model, running.Path() / "tmp.ilp", temp / "notes.txt",
                                      temp / ".tolvane-longer-name" / "file"};
  for (const fs::path& file : kept) {
    fs::create_directories(file.parent_path());
    if (file != model) std::ofstream(file) << "kept";
  }
  const auto reopen = [&] {
    CImplantLib next;
    next.SetWorkFolder(target_.wstring());
    return next.Open(target_.wstring() + L"/");
  };
  {
    // While a merge runs its staged files are no leftovers.
    const plat::FolderLock merging(target_ / "data", plat::FolderLock::Kind::Shared);
    ASSERT_TRUE(merging.Held());
    ASSERT_EQ(reopen(), 0);
    EXPECT_TRUE(fs::exists(killedRun[0]));
    EXPECT_FALSE(fs::exists(temp / ".tolvane-Ab12Cd"));
  }
  ASSERT_EQ(reopen(), 0);
  for (const fs::path& file : killedRun) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  // Emptying "temp" spares the running import's folder too.
  EXPECT_TRUE(library_.ClearTempFolder());
  EXPECT_TRUE(fs::is_regular_file(running.Path() / "tmp.ilp"));
  EXPECT_FALSE(fs::exists(temp / "notes.txt"));
}

// A real merge killed at each of its steps: while it stages model files, just after its
// commit, midway through moving the files in. The next opening leaves no staged file and every
// row with its model: the library as it was when the rows were not committed, else every
// package implant with the package's model (the one it overwrote included).
TEST_F(PackageImportTest, AMergeKilledAtAnyStepLosesNoModel) {
  const fs::path package = scratch_.Path() / "big";
  std::vector<Row> rows{{L"ACME", L"4.0", L"A-1", 14}};  // staged first (model order)
  for (int i = 0; i < 200; ++i) rows.push_back({L"Big", L"4.0", L"B-" + std::to_wstring(i), 10});
  MakeLibrary(package, rows, 300);
  const auto packageModels = ModelFiles(package);
  ASSERT_EQ(packageModels.size(), rows.size());
  using Step = CImplantLib::MergeStep;
  const struct {
    const char* name;
    Step step;
    int count;
    bool committed;
  } cases[] = {
      {"staging", Step::Staged, 100, false},
      {"after the commit", Step::Committed, 0, true},
      {"midway through the moves", Step::MovedIn, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_.Path() / c.name;
    MakeLibrary(folder, {{L"ACME", L"4.0", L"A-1", 10}});
    const auto ownModels = ModelFiles(folder);
    const pid_t merger = fork();
    ASSERT_GE(merger, 0);
    if (merger == 0) {
      CImplantLib library;
      if (library.Open(plat::WidePath(folder.string()) + L"/") != 0) _exit(2);
      library.WatchMergeSteps([&c](Step step, int count) {
        if (step == c.step && count == c.count) raise(SIGKILL);
      });
      _exit(library.ImportLibraryFolder(plat::WidePath(package.string()) + L"/"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(merger, &status, 0), merger);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the merge was not killed";
    ASSERT_TRUE(HasStagedFile(folder / "data"));

    EXPECT_EQ(ModelFiles(folder), c.committed ? packageModels : ownModels);
    EXPECT_FALSE(HasStagedFile(folder / "data"));
    // Finished once: a further opening and merge find nothing left to do.
    EXPECT_EQ(ModelFiles(folder), c.committed ? packageModels : ownModels);
    CImplantLib library;
    ASSERT_EQ(library.Open(plat::WidePath(folder.string()) + L"/"), 0);
    EXPECT_EQ(library.ImportLibraryFolder(plat::WidePath(package.string()) + L"/"), 0);
    EXPECT_EQ(ModelFiles(library), packageModels);
    EXPECT_FALSE(HasStagedFile(folder / "data"));
  }
}

TEST_F(PackageImportTest, AMissingModelFailsThatImplantAndAddsTheRest) {
  const fs::path folder = scratch_.Path() / "pkg";
  MakeLibrary(folder, {{L"Beta", L"3.5", L"B-1", 8}, {L"Beta", L"3.5", L"B-2", 10},
                       {L"Beta", L"4.0", L"B-3", 12}, {L"Gamma", L"5.0", L"G-1", 9}});
  fs::remove(folder / "data" / "1" / "2" / "3");  // B-3 (manufacturer 1, line 2, implant 3)
  const fs::path package = Pack(folder, scratch_.Path() / "lib.ilp");
  EXPECT_EQ(Import(package), 3);
  EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Beta/B-1", L"Beta/B-2", L"Gamma/G-1"}));
  EXPECT_EQ(library_.LastMerge().imported, 3);
  EXPECT_EQ(library_.LastMerge().withoutModel, 1);
  EXPECT_EQ(library_.LastMerge().badSizes, 0);
}

// Model files the STL reader makes no surface of are left out as missing ones are (planted,
// they would be tubes); ASCII, plain and scrambled binary models are taken.
TEST_F(PackageImportTest, ModelFilesThatAreNoStlAreLeftOut) {
  const std::vector<StlFacet> cube = UnitCubeFacets();
  StlFacet notANumber = cube[0];
  notANumber[4] = std::numeric_limits<float>::quiet_NaN();
  const StlKey key = {0x5a, 0x13, 0xc7, 0x88, 0x21, 0x9e, 0x44, 0x0d, 0xb2, 0x6f, 0x30, 0xe9};
  const struct {
    std::wstring model;
    std::string bytes;
  } files[] = {
      {L"S-1", AsciiStlText(cube, "cube")},
      {L"S-2", BinaryStlBytes(cube, 0, key, true)},
      {L"S-3", BinaryStlBytes(cube, static_cast<uint32_t>(cube.size()))},
      {L"X-1", ""},
      {L"X-2", "A text file, no model.\n"},
      {L"X-3", "solid empty\nendsolid empty\n"},
      {L"X-4", std::string(60, '\x01')},  // binary, shorter than a header
      {L"X-5", BinaryStlBytes({cube[1], notANumber}, 2)},
  };
  const fs::path folder = scratch_.Path() / "pkg";
  std::vector<Row> rows;
  // Rows of the unit cube's size.
  for (const auto& file : files) rows.push_back({L"Beta", L"3.5", file.model, 1, 1});
  MakeLibrary(folder, rows);
  std::map<std::wstring, std::string> models;
  for (const auto& file : files) models[file.model] = file.bytes;
  ReplaceModels(folder, models);
  EXPECT_EQ(Import(Pack(folder, scratch_.Path() / "lib.ilp")), 3);
  EXPECT_EQ(Models(library_),
            (std::vector<std::wstring>{L"ACME/A-1", L"Beta/S-1", L"Beta/S-2", L"Beta/S-3"}));
  EXPECT_EQ(library_.LastMerge().imported, 3);
  EXPECT_EQ(library_.LastMerge().withoutModel, 5);
  EXPECT_EQ(library_.LastMerge().badSizes, 0);
}

// A package whose model files only look like STL, under the names of implants the library has:
// random bytes (a count of about 1.5 billion; or just as many as whole facets take), a count
// beyond the bytes, bytes after the facets, corners that are no number or far beyond any head.
// Those implants are left out and the library keeps its models byte for byte; sound ASCII,
// plain and scrambled models under such names replace the library's.
TEST_F(PackageImportTest, ModelsThatOnlyLookLikeStlLeaveTheLibrarysModelsAsTheyWere) {
  const std::vector<StlFacet> cube = UnitCubeFacets();
  const auto withCorner = [&cube](float value) {
    std::vector<StlFacet> facets = cube;
    facets[5][7] = value;  // vertex 2, y
    return facets;
  };
  std::mt19937 random(70);
  const auto randomBytes = [&random](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
  };
  const std::string plainCube = BinaryStlBytes(cube, static_cast<uint32_t>(cube.size()));
  const StlKey key = {0x5a, 0x13, 0xc7, 0x88, 0x21, 0x9e, 0x44, 0x0d, 0xb2, 0x6f, 0x30, 0xe9};
  const std::map<std::wstring, std::string> sound = {
      {L"S-ascii", AsciiStlText(cube, "cube")},
      {L"S-plain", plainCube},
      {L"S-scrambled", BinaryStlBytes(cube, 0, key, true)},
  };
  const std::map<std::wstring, std::string> unsound = {
      {L"X-random-300", randomBytes(300)},
      {L"X-random-whole-facets", randomBytes(84 + 4 * 50)},
      {L"X-count-beyond-the-bytes", BinaryStlBytes(cube, 1500000000u) + std::string(16, '\0')},
      {L"X-cut-short", plainCube.substr(0, plainCube.size() - 30)},
      {L"X-bytes-after-the-facets", plainCube + std::string(10, '\0')},
      {L"X-infinite", BinaryStlBytes(withCorner(std::numeric_limits<float>::infinity()), 12)},
      {L"X-not-a-number", BinaryStlBytes(withCorner(std::numeric_limits<float>::quiet_NaN()), 12)},
      {L"X-far-binary", BinaryStlBytes(withCorner(1e37f), 12)},
      {L"X-far-ascii", AsciiStlText(withCorner(-1e37f), "far")},
  };
  const fs::path folder = scratch_.Path() / "pkg";
  std::vector<Row> rows;
  for (const auto* models : {&sound, &unsound})
    for (const auto& [model, bytes] : *models) rows.push_back({L"Beta", L"3.5", model, 1, 1});
  MakeLibrary(folder, rows, 300);
  ASSERT_EQ(Import(Pack(folder, scratch_.Path() / "first.ilp")), 0);
  const auto before = ModelFiles(library_);
  ASSERT_EQ(before.size(), rows.size() + 1);

  ReplaceModels(folder, sound);
  ReplaceModels(folder, unsound);
  EXPECT_EQ(Import(Pack(folder, scratch_.Path() / "second.ilp")), 3);
  EXPECT_EQ(library_.LastMerge().imported, static_cast<int>(sound.size()));
  // The far corners, and random bytes read as whole facets, reach beyond 100 mm: counted so.
  EXPECT_EQ(library_.LastMerge().beyondReach, 3);
  EXPECT_EQ(library_.LastMerge().withoutModel, static_cast<int>(unsound.size()) - 3);
  const auto after = ModelFiles(library_);
  for (const auto& [model, bytes] : unsound)
    EXPECT_EQ(after.at(L"Beta/" + model), before.at(L"Beta/" + model)) << plat::WideToUtf8(model);
  for (const auto& [model, bytes] : sound)
    EXPECT_EQ(after.at(L"Beta/" + model), Fingerprint(bytes)) << plat::WideToUtf8(model);
  EXPECT_FALSE(HasStagedFile(target_ / "data"));
}

namespace {

/// The facets of the cube with every corner moved by `corner`.
std::vector<StlFacet> CubeWithCorners(const std::function<std::array<float, 3>(int, int)>& corner) {
  std::vector<StlFacet> facets = UnitCubeFacets();
  for (int t = 0; t < static_cast<int>(facets.size()); ++t)
    for (int k = 0; k < 3; ++k) {
      const std::array<float, 3> xyz = corner(t, k);
      std::copy(xyz.begin(), xyz.end(), facets[t].begin() + 3 + 3 * k);
    }
  return facets;
}

/// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

/// The area of the surface the program's STL reader, as the library dialog draws with it (its
/// defaults: corners merged), reads from the file; 0 for none.
double DrawnArea(const std::wstring& path) {
  vtkNew<vtkZeSTLReader> reader;
  vtkNew<vtkCallbackCommand> quiet;
  reader->AddObserver(vtkCommand::ErrorEvent, quiet);
  reader->AddObserver(vtkCommand::WarningEvent, quiet);
  reader->SetFileName(plat::NativePath(path).c_str());
  reader->Update();
  if (reader->GetErrorCode() != 0 || reader->GetOutput()->GetNumberOfPolys() == 0) return 0;
  vtkNew<vtkMassProperties> mass;
  mass->SetInputData(reader->GetOutput());
  mass->Update();
  return mass->GetSurfaceArea();
}

}  // namespace

// Model files an implant could not be drawn from (its triangles of no area, or a model in metres:
// planted, it would be invisible), or that only the lenient reading of a number or a count makes
// a model of, under the names of implants the library has. The merge takes a file only when the
// program's own reading makes a surface with area of its row's size of it; the others are counted
// as left out and the library keeps its models byte for byte. What is taken draws with area.
TEST_F(PackageImportTest, OnlyModelsThatDrawWithAreaReplaceTheLibrarysModels) {
  const std::vector<StlFacet> cube = UnitCubeFacets();
  const auto onePoint = CubeWithCorners([](int, int) { return std::array<float, 3>{1, 2, 3}; });
  // Points k * (0.1, 0.2, 0.3): off their line by the floats' rounding only.
  const auto oneLine = CubeWithCorners([](int t, int k) {
    const float step = static_cast<float>(t + (k == 2 ? 3 * k : k));
    return std::array<float, 3>{0.1f * step, 0.2f * step, 0.3f * step};
  });
  const auto far = CubeWithCorners([&cube](int t, int k) {
    return std::array<float, 3>{900 * cube[t][3 + 3 * k], 900 * cube[t][4 + 3 * k],
                                900 * cube[t][5 + 3 * k]};
  });
  // A 4 mm cube written in metres: 4 µm read in mm.
  const auto metres = CubeWithCorners([&cube](int t, int k) {
    return std::array<float, 3>{0.004f * cube[t][3 + 3 * k], 0.004f * cube[t][4 + 3 * k],
                                0.004f * cube[t][5 + 3 * k]};
  });
  const std::vector<StlFacet> half(cube.begin(), cube.begin() + 6);
  const std::vector<StlFacet> sphere = SphereFacets(5, 12, 24);
  const std::string asciiCube = AsciiStlText(cube, "cube");
  const StlKey key = {0x5a, 0x13, 0xc7, 0x88, 0x21, 0x9e, 0x44, 0x0d, 0xb2, 0x6f, 0x30, 0xe9};
  const struct {
    std::wstring model;
    std::string bytes;
    bool taken;
    double size = 1;           ///< the row's diameter and length
    bool otherSize = false;    ///< left out as a model of another size than its row's
    bool beyondReach = false;  ///< left out as a model reaching beyond 100 mm
  } files[] = {
      {L"one-point-binary", BinaryStlBytes(onePoint, 12), false},
      {L"one-point-ascii", AsciiStlText(onePoint, "point"), false},
      {L"one-line-binary", BinaryStlBytes(oneLine, 12), false},
      {L"one-line-ascii", AsciiStlText(oneLine, "line"), false},
      {L"134-zero-bytes", std::string(134, '\0'), false},
      {L"count-12-facets-6", BinaryStlBytes(cube, 12).substr(0, 84 + 6 * 50), false},
      {L"900-mm-cube", BinaryStlBytes(far, 12), false, 1, false, true},
      {L"cube-in-metres", BinaryStlBytes(metres, 12), false, 4, true},
      {L"implant-in-metres", AsciiStlText(SphereFacets(0.002, 12, 24), "metres"), false, 4, true},
      {L"ascii-1..5", Replaced(asciiCube, "vertex 1 0 0", "vertex 1..5 0 0"), false},
      {L"ascii-0x10", Replaced(asciiCube, "vertex 1 0 0", "vertex 0x10 0 0"), false},
      {L"ascii-fourth-number", Replaced(asciiCube, "vertex 1 0 0", "vertex 1 0 0 7"), false},
      {L"binary-cube", BinaryStlBytes(cube, 12), true},
      {L"ascii-cube", asciiCube, true},
      {L"ascii-cube-other-forms", Replaced(asciiCube, "vertex 1 0 0", "vertex +1.0E+00 -0. .0e5"),
       true},
      {L"scrambled-half-cube", BinaryStlBytes(half, 0, key, true), true},
      {L"implant-sized", BinaryStlBytes(sphere, static_cast<uint32_t>(sphere.size())), true, 10},
  };
  const fs::path folder = scratch_.Path() / "pkg";
  std::vector<Row> rows;
  for (const auto& file : files)
    rows.push_back({L"Beta", L"3.5", file.model, file.size, file.size});
  MakeLibrary(folder, rows, 300);
  ASSERT_EQ(Import(Pack(folder, scratch_.Path() / "first.ilp")), 0);
  const auto before = ModelFiles(library_);
  ASSERT_EQ(before.size(), rows.size() + 1);

  std::map<std::wstring, std::string> models;
  int kept = 0, otherSize = 0, beyondReach = 0;
  for (const auto& file : files) {
    models[file.model] = file.bytes;
    kept += !file.taken;
    otherSize += file.otherSize;
    beyondReach += file.beyondReach;
  }
  ReplaceModels(folder, models);
  EXPECT_EQ(Import(Pack(folder, scratch_.Path() / "second.ilp")), 3);
  EXPECT_EQ(library_.LastMerge().withoutModel, kept - otherSize - beyondReach);
  EXPECT_EQ(library_.LastMerge().otherSize, otherSize);
  EXPECT_EQ(library_.LastMerge().beyondReach, beyondReach);
  EXPECT_EQ(library_.LastMerge().imported, static_cast<int>(std::size(files)) - kept);
  const auto after = ModelFiles(library_);
  int count = 0;
  ImplantRecord* first = nullptr;
  ASSERT_EQ(library_.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  std::map<std::wstring, std::wstring> paths;
  for (int i = 0; i < count; ++i) paths[first[i].ModelNumber] = first[i].DataFilepath;
  for (const auto& file : files) {
    SCOPED_TRACE(plat::WideToUtf8(file.model));
    const std::wstring name = L"Beta/" + file.model;
    EXPECT_EQ(after.at(name), file.taken ? Fingerprint(file.bytes) : before.at(name));
    if (file.taken) EXPECT_GT(DrawnArea(paths.at(file.model)), 0);
  }
  EXPECT_FALSE(HasStagedFile(target_ / "data"));
}

/// The facets with every corner scaled by the factor: a model written in another unit.
std::vector<StlFacet> Scaled(std::vector<StlFacet> facets, double factor) {
  for (StlFacet& facet : facets)
    for (int i = 3; i < 12; ++i) facet[i] = static_cast<float>(facet[i] * factor);
  return facets;
}

// A model is taken only when it fits its own row: its extent along z within a factor of 7 of the
// row's length, across within one of its diameter. A model in centimetres, inches or metres
// (listed at its row's size, it would plant too small to see), or 8 times its row, is left out
// and counted as such; one in micrometres reaches beyond 100 mm and is counted as that. One
// several times its row is taken: a short implant drawn with its mount (3.2 to 4.1 times its
// length), a mini implant with its housing (3.1 times across), a platform wider than the body,
// one exactly 7 times its row either way however its floats rounded (4.3 mm times 7 is
// 30.1000004 as floats); and so is every implant of the demo library.
TEST_F(PackageImportTest, AModelInAnotherUnitThanItsRowIsLeftOutAndCounted) {
  enum class Verdict { Taken, OtherSize, BeyondReach };
  const struct {
    const wchar_t* model;
    double diameter, length;  ///< the row's
    std::vector<StlFacet> facets;
    Verdict verdict;
  } cases[] = {
      {L"4.1x14-mm", 4.1, 14, DemoImplantFacets(4.1, 3.6, 14), Verdict::Taken},
      {L"4.1x14-cm", 4.1, 14, Scaled(DemoImplantFacets(4.1, 3.6, 14), 0.1), Verdict::OtherSize},
      {L"4.5x11.5-in", 4.5, 11.5, Scaled(DemoImplantFacets(4.5, 3.9, 11.5), 1 / 25.4),
       Verdict::OtherSize},
      {L"3.5x8-m", 3.5, 8, Scaled(DemoImplantFacets(3.5, 3, 8), 0.001), Verdict::OtherSize},
      // Only the length in another unit: the model is 1.4 mm long.
      {L"4.1x14-cm-long", 4.1, 14, DemoImplantFacets(4.1, 3.6, 1.4), Verdict::OtherSize},
      {L"4.1x10-um", 4.1, 10, Scaled(DemoImplantFacets(4.1, 3.6, 10), 1000), Verdict::BeyondReach},
      {L"5x10-with-mount", 5, 10, DemoImplantFacets(5, 4.4, 16), Verdict::Taken},
      {L"6x5-short-with-abutment", 6, 5, DemoImplantFacets(6, 5.2, 11), Verdict::Taken},
      {L"3.5x10-wide-platform", 3.5, 10, DemoImplantFacets(4.8, 3, 10), Verdict::Taken},
      {L"5x5-with-11mm-mount", 5, 5, DemoImplantFacets(5, 4.4, 16), Verdict::Taken},
      {L"5x4-with-10mm-mount", 5, 4, DemoImplantFacets(5, 4.4, 14), Verdict::Taken},
      {L"5x4-with-12.5mm-mount", 5, 4, DemoImplantFacets(5, 4.4, 16.5), Verdict::Taken},
      // A 1.8 mm mini implant with its 5.6 mm housing on top.
      {L"1.8x13-mini-with-housing", 1.8, 13, DemoImplantFacets(5.6, 1.8, 15), Verdict::Taken},
      {L"5x4-8-times-long", 5, 4, DemoImplantFacets(5, 4.4, 32), Verdict::OtherSize},
      {L"5x16-8-times-short", 5, 16, DemoImplantFacets(5, 4.4, 2), Verdict::OtherSize},
      // Exactly 7 times or a seventh, each size made in floats from the row's.
      {L"4.3x11.3-7-times", 4.3, 11.3, DemoImplantFacets(4.3 * 7, 3.7 * 7, 11.3 * 7),
       Verdict::Taken},
      {L"4.3x11.3-a-seventh", 4.3, 11.3, DemoImplantFacets(4.3 / 7, 3.7 / 7, 11.3 / 7),
       Verdict::Taken},
      {L"3.3x11.3-a-seventh", 3.3, 11.3, DemoImplantFacets(3.3 / 7, 2.9 / 7, 11.3 / 7),
       Verdict::Taken},
      {L"4.1x14-7-times", 4.1, 14, DemoImplantFacets(4.1 * 7, 3.6 * 7, 14 * 7), Verdict::Taken},
      {L"4.3x11.3-8-times-across", 4.3, 11.3, DemoImplantFacets(4.3 * 8, 3.7 * 8, 11.3),
       Verdict::OtherSize},
      {L"4.3x11.3-an-eighth-across", 4.3, 11.3, DemoImplantFacets(4.3 / 8, 3.7 / 8, 11.3),
       Verdict::OtherSize},
  };
  const fs::path folder = scratch_.Path() / "pkg";
  std::vector<Row> rows;
  std::map<std::wstring, std::string> files;
  std::vector<std::wstring> listed{L"ACME/A-1"};
  int otherSize = 0, beyondReach = 0;
  for (const auto& c : cases) {
    rows.push_back({L"Beta", L"4.0", c.model, c.length, c.diameter});
    files[c.model] = BinaryStlBytes(c.facets, static_cast<uint32_t>(c.facets.size()));
    if (c.verdict == Verdict::Taken) listed.push_back(std::wstring(L"Beta/") + c.model);
    otherSize += c.verdict == Verdict::OtherSize;
    beyondReach += c.verdict == Verdict::BeyondReach;
  }
  MakeLibrary(folder, rows);
  ReplaceModels(folder, files);
  EXPECT_EQ(library_.ImportLibraryFolder(plat::WidePath(folder.string()) + L"/"), 3);
  const std::vector<std::wstring> models = Models(library_);
  EXPECT_EQ(std::set<std::wstring>(models.begin(), models.end()),
            std::set<std::wstring>(listed.begin(), listed.end()));
  EXPECT_EQ(library_.LastMerge().imported, static_cast<int>(listed.size()) - 1);
  EXPECT_EQ(library_.LastMerge().otherSize, otherSize);
  EXPECT_EQ(library_.LastMerge().beyondReach, beyondReach);
  EXPECT_EQ(library_.LastMerge().withoutModel, 0);
  EXPECT_EQ(library_.LastMerge().badSizes, 0);

  const fs::path demo = scratch_.Path() / "demo";
  std::string error;
  ASSERT_TRUE(WriteImplantLibrary(demo, true, error)) << error;
  EXPECT_EQ(library_.ImportLibraryFolder(plat::WidePath(demo.string()) + L"/"), 0);
  EXPECT_EQ(library_.LastMerge().imported, 8);
  EXPECT_EQ(library_.LastMerge().LeftOut(), 0);
}

/// SQL that makes the table again with this definition, its rows kept (these columns, and any
/// rowid a rowid table gives them).
std::string Remade(const std::string& table, const std::string& definition,
                   const std::string& columns, const std::string& rowid = {}) {
  const std::string into = rowid.empty() ? columns : "rowid, " + columns;
  const std::string from = rowid.empty() ? columns : rowid + ", " + columns;
  return "CREATE TABLE Remade (" + definition + "; INSERT INTO Remade (" + into + ") SELECT " +
         from + " FROM " + table + "; DROP TABLE " + table + "; ALTER TABLE Remade RENAME TO " +
         table + ";";
}

// A library whose store keys its tables otherwise: WITHOUT ROWID tables keyed by a name or a
// model number, or a rowid table whose IDs are a column of their own. Such a store gives a new
// row no ID and its rowid is no ID: the merge writes every new row with its own ID, so that
// every maker, line and implant of a package of new ones is listed under its own IDs with its
// own model, the library's implant keeps its model, and a second import finds the same rows.
TEST_F(PackageImportTest, AStoreKeyedOtherwiseFilesEveryRowUnderItsOwnIds) {
  const std::string makers = "ManufacturerID, ManufacturerName";
  const std::string lines = "ProductLineID, ManufacturerID, ProductLineName";
  const std::string implants =
      "ImplantID, ManufacturerID, ProductLineID, ModelNumber, OcclusalDiameter, ApicalDiameter, "
      "ImplantLength, ImplantColor, DataFilepath";
  const std::string makersByName =
      Remade("ManufacturerT",
             "ManufacturerID INTEGER, ManufacturerName TEXT PRIMARY KEY) WITHOUT ROWID", makers);
  const std::string linesByName =
      Remade("ProductLineT",
             "ProductLineID INTEGER, ManufacturerID INTEGER, ProductLineName TEXT, "
             "PRIMARY KEY (ManufacturerID, ProductLineName)) WITHOUT ROWID",
             lines);
  const std::string implantsByModel =
      Remade("ImplantT",
             "ImplantID INTEGER, ManufacturerID INTEGER, ProductLineID INTEGER, ModelNumber TEXT "
             "PRIMARY KEY, OcclusalDiameter REAL, ApicalDiameter REAL, ImplantLength REAL, "
             "ImplantColor INTEGER, DataFilepath TEXT) WITHOUT ROWID",
             implants);
  const struct {
    const char* name;
    std::string librarySql;
  } cases[] = {
      {"implants keyed by their model number", implantsByModel},
      {"makers keyed by their name", makersByName},
      {"lines keyed by their maker and name", linesByName},
      {"every table WITHOUT ROWID", makersByName + linesByName + implantsByModel},
      // The library's implant 1 has rowid 5: a new row's rowid is 6.
      {"implant IDs a column of a rowid table",
       Remade("ImplantT",
              "ImplantID INTEGER, ManufacturerID INTEGER, ProductLineID INTEGER, ModelNumber "
              "TEXT, OcclusalDiameter REAL, ApicalDiameter REAL, ImplantLength REAL, ImplantColor "
              "INTEGER, DataFilepath TEXT)",
              implants, "5")},
  };
  const fs::path package = scratch_.Path() / "pkg";
  MakeLibrary(package, {{L"Beta", L"3.5", L"B-1", 8},
                        {L"Beta", L"3.5", L"B-2", 10},
                        {L"Beta", L"4.0", L"B-3", 12},
                        {L"Gamma", L"5.0", L"G-1", 9},
                        {L"Gamma", L"5.0", L"G-2", 11}});
  const auto packageModels = ModelFiles(package);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_.Path() / c.name;
    MakeLibrary(folder, {{L"ACME", L"4.0", L"A-1", 10}});
    auto expected = ModelFiles(folder);
    expected.insert(packageModels.begin(), packageModels.end());
    {
      sqlite::Database db =
          sqlite::Open((folder / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), c.librarySql, "test"));
    }
    for (const char* import : {"first import", "second import"}) {
      SCOPED_TRACE(import);
      CImplantLib library;
      ASSERT_EQ(library.Open(plat::WidePath(folder.string()) + L"/"), 0);
      EXPECT_EQ(library.ImportLibraryFolder(plat::WidePath(package.string()) + L"/"), 0);
      EXPECT_EQ(library.LastMerge().imported, 5);
      EXPECT_EQ(ModelFiles(library), expected);
      int count = 0;
      ImplantRecord* first = nullptr;
      ASSERT_EQ(library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
      std::set<std::wstring> files;
      std::set<std::pair<int, std::wstring>> makerIds;
      for (int i = 0; i < count; ++i) {
        EXPECT_GT(first[i].ImplantID, 0);
        files.insert(first[i].DataFilepath);
        makerIds.insert({first[i].ProductLine.Manufacturer.ManufacturerID,
                         first[i].ProductLine.Manufacturer.ManufacturerName});
      }
      EXPECT_EQ(files.size(), 6u) << "rows share a model file";
      EXPECT_EQ(makerIds.size(), 3u);
      int makerCount = 0;
      ManufacturerRecord* makerRows = nullptr;
      ASSERT_EQ(library.ListManufacturers(makerCount, makerRows), 0);
      EXPECT_EQ(makerCount, 3);
    }
  }
}

// A package whose store gave its rows no IDs of their own (keyed by model number, the IDs two
// rows share or none): their model files cannot be told apart, and those rows are left out and
// counted for it (not as rows without a model), not filed with another row's model; the row of
// its own is taken.
TEST_F(PackageImportTest, PackageRowsWithoutIdsOfTheirOwnAreLeftOut) {
  const fs::path folder = scratch_.Path() / "pkg";
  MakeLibrary(folder, {{L"Beta", L"3.5", L"B-1", 8},
                       {L"Beta", L"3.5", L"B-2", 10},
                       {L"Beta", L"3.5", L"B-3", 12},
                       {L"Beta", L"3.5", L"B-4", 9}});
  {
    sqlite::Database db =
        sqlite::Open((folder / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db && sqlite::Execute(
                          db.get(),
                          Remade("ImplantT",
                                 "ImplantID INTEGER, ManufacturerID INTEGER, ProductLineID "
                                 "INTEGER, ModelNumber TEXT PRIMARY KEY, OcclusalDiameter REAL, "
                                 "ApicalDiameter REAL, ImplantLength REAL, ImplantColor INTEGER, "
                                 "DataFilepath TEXT) WITHOUT ROWID",
                                 "ImplantID, ManufacturerID, ProductLineID, ModelNumber, "
                                 "OcclusalDiameter, ApicalDiameter, ImplantLength, ImplantColor, "
                                 "DataFilepath") +
                              "UPDATE ImplantT SET ImplantID=1 WHERE ModelNumber='B-2';"
                              "UPDATE ImplantT SET ImplantID=NULL WHERE ModelNumber='B-3';",
                          "test"));
  }
  EXPECT_EQ(library_.ImportLibraryFolder(plat::WidePath(folder.string()) + L"/"), 3);
  EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Beta/B-4"}));
  EXPECT_EQ(library_.LastMerge().imported, 1);
  EXPECT_EQ(library_.LastMerge().withoutOwnIds, 3);
  EXPECT_EQ(library_.LastMerge().withoutModel, 0);
  EXPECT_EQ(library_.LastMerge().LeftOut(), 3);
}

TEST_F(PackageImportTest, SizesThatAreNotFiniteFailTheirImplantsAndAddTheRest) {
  const fs::path folder = scratch_.Path() / "pkg";
  MakeLibrary(folder, {{L"Beta", L"3.5", L"B-1", 8}, {L"Beta", L"3.5", L"B-2", 10},
                       {L"Beta", L"3.5", L"B-3", 12}, {L"Beta", L"3.5", L"B-4", 9}});
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / kLibraryStoreName).string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE ImplantT SET ImplantLength=9e999 WHERE ModelNumber='B-2';"
                           "UPDATE ImplantT SET ImplantLength=-9e999 WHERE ModelNumber='B-3';"
                           "UPDATE ImplantT SET OcclusalDiameter=9e999 WHERE ModelNumber='B-4';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const fs::path package = Pack(folder, scratch_.Path() / "lib.ilp");
  EXPECT_EQ(Import(package), 3);
  EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Beta/B-1"}));
  EXPECT_EQ(library_.LastMerge().imported, 1);
  EXPECT_EQ(library_.LastMerge().LeftOut(), 3);
  EXPECT_EQ(library_.LastMerge().badSizes, 3);
}

TEST_F(PackageImportTest, AnExtractionPastItsTimeOutIsEndedAndMergesNothingUntilARetry) {
  MakeLibrary(scratch_.Path() / "pkg", {{L"Big", L"6.0", L"BIG-1", 10}}, 48u << 20);
  const fs::path package = Pack(scratch_.Path() / "pkg", scratch_.Path() / "big.ilp");
  EXPECT_EQ(Import(package, 1), 1);
  EXPECT_EQ(library_.LastFailure(), CImplantLib::Failure::TimedOut);
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  EXPECT_TRUE(ScratchRootEmpty());
  // The cut-short 7-Zip does not live on (it extracted below the scratch root).
  const std::string scratchRoot = (target_ / "temp").string();
  for (int i = 0; i < 200 && ProcessMentions(scratchRoot); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(ProcessMentions(scratchRoot));
  EXPECT_EQ(Import(package, 60000), 0);
  EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Big/BIG-1"}));
}

TEST_F(PackageImportTest, LinksAbsolutePathsAndParentPartsAreRefused) {
  const fs::path source = scratch_.Path() / "src";
  fs::create_directories(source / "inner");
  std::ofstream(source / "inner" / "file") << "x";
  fs::create_symlink("/etc/passwd", source / "link");
  const SevenZipArchiver zip(SevenZip());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"link.ilp", {"-snl", "link"}},
      {"absolute.ilp", {"-spf", (source / "inner" / "file").string()}},
      {"parent.ilp", {"-spf", "../inner/file"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> arguments{"a", "-t7z", "-p" + std::string(kPassword), "-bd",
                                             c.arguments[0], "--", (scratch_.Path() / c.name).string(),
                                             c.arguments[1]};
    ASSERT_EQ(zip.Run(arguments, c.name == std::string("parent.ilp") ? source / "inner" : source).exitCode, 0)
        << c.name;
    const fs::path into = scratch_.Path() / (std::string(c.name) + ".out");
    fs::create_directories(into);
    EXPECT_EQ(zip.UnpackTree(scratch_.Path() / c.name, into, kPassword, 60000), SevenZipResult::Refused)
        << c.name;
    EXPECT_TRUE(fs::is_empty(into)) << c.name;
    EXPECT_EQ(Import(scratch_.Path() / c.name), 1) << c.name;
  }
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  EXPECT_TRUE(ScratchRootEmpty());
}

// Damaged packages as found by fuzzing: a store whose implant table is a view over an endless
// query, and Access files on which the Access reader loops or crashes. Each is refused with the
// import's failure code within its time-out, and nothing is merged. Only the loop waits for its
// time-out, a short one; the others get a long one, so that a reader slowed down (a loaded
// machine, a sanitizer build) still reports what stopped it, not a time-out.
TEST_F(PackageImportTest, DamagedStoresAreRefusedWithinTheTimeOut) {
  const fs::path access = UnpackAccessFixture(scratch_.Path(), "fixture.mdb");
  constexpr int kShortMs = 3000;
  constexpr int kLongMs = 120000;
  struct Case {
    const char* name;
    std::function<bool(const fs::path& folder)> make;  ///< the store of the package folder
    std::string store;
    CImplantLib::Failure why;  ///< a time-out only where one ended the reading
    int timeoutMs;
  } cases[] = {
      {"view loop",
       [](const fs::path& folder) {
         if (!CreateEmptyLibraryStore(plat::WidePath(folder.string()))) return false;
         sqlite::Database db = sqlite::Open((folder / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
         return db && sqlite::Execute(
                          db.get(),
                          "INSERT INTO ManufacturerT VALUES (1, 'Loop');"
                          "INSERT INTO ProductLineT VALUES (1, 1, '4.0');"
                          "DROP TABLE ImplantT;"
                          "CREATE VIEW ImplantT AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                          "SELECT i + 1 FROM n) SELECT i AS ImplantID, 1 AS ManufacturerID, "
                          "1 AS ProductLineID, 'L-' || i AS ModelNumber, 4.0 AS OcclusalDiameter, "
                          "3.5 AS ApicalDiameter, 10.0 AS ImplantLength, 0 AS ImplantColor, "
                          "'' AS DataFilepath FROM n;",
                          "test");
       },
       kLibraryStoreName, CImplantLib::Failure::RunsOwnSql, kLongMs},
      // libmdb reads the catalog of this cut file round and round.
      {"truncated Access file",
       [&access](const fs::path& folder) {
         if (access.empty()) return false;
         fs::copy_file(access, folder / kLibraryAccessName);
         fs::resize_file(folder / kLibraryAccessName, 42736);
         return true;
       },
       kLibraryAccessName, CImplantLib::Failure::TimedOut, kShortMs},
      // Two bytes of the catalog's table definition make libmdb crash.
      {"Access file crashing the reader",
       [&access](const fs::path& folder) {
         if (access.empty()) return false;
         fs::copy_file(access, folder / kLibraryAccessName);
         std::fstream file(folder / kLibraryAccessName, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(4131);
         file.put('\x40');
         file.seekp(4148);
         file.put('\x80');
         return file.good();
       },
       kLibraryAccessName, CImplantLib::Failure::NoLibrary, kLongMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_.Path() / c.name;
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "placeholder") << "x";
    if (!c.make(folder)) {
      ADD_FAILURE() << "fixture not made (the Access fixture comes with fp-units-db)";
      continue;
    }
    const fs::path package = Pack(folder, scratch_.Path() / (std::string(c.name) + ".ilp"),
                                  kPassword, c.store);
    EXPECT_EQ(Import(package, c.timeoutMs), 1);
    EXPECT_EQ(library_.LastFailure(), c.why);
    // Bounded by the time-out, not by the damage: nothing the import started reads on.
    EXPECT_FALSE(ProcessMentions((target_ / "temp").string())) << "a reader outlives the import";
    EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
    EXPECT_TRUE(ScratchRootEmpty());
  }
}

// Refusals no longer wait would mend, each saying why: a package store that would run statements
// of its own (a trigger, a view), is an empty file or holds no implant, and a library whose store
// refuses the package's rows (a column of its own that must be filled, a check, a conflict rule
// of its own that would delete the library's row or drop the package's). Nothing is merged, the
// library's store keeps its bytes and no staged model is left.
TEST_F(PackageImportTest, RefusalsSayWhyAndLeaveTheLibrarysStoreAsItWas) {
  // The implant table made again with something of its own, its rows kept.
  const auto remakeImplants = [](const std::string& extra, const std::string& value) {
    return "CREATE TABLE Remade (ImplantID INTEGER PRIMARY KEY AUTOINCREMENT, ManufacturerID "
           "INTEGER, ProductLineID INTEGER, ModelNumber TEXT, OcclusalDiameter REAL, "
           "ApicalDiameter REAL, ImplantLength REAL, ImplantColor INTEGER, DataFilepath TEXT" +
           extra + ");INSERT INTO Remade SELECT *" + value +
           " FROM ImplantT; DROP TABLE ImplantT; ALTER TABLE Remade RENAME TO ImplantT;";
  };
  const struct {
    const char* name;
    std::string packageSql;  ///< run on the package's store; "empty" makes it an empty file
    std::string librarySql;  ///< run on the library's store
    CImplantLib::Failure why;
  } cases[] = {
      {"trigger in the package",
       "CREATE TRIGGER wipe AFTER INSERT ON ImplantT BEGIN DELETE FROM ImplantT; END;", "",
       CImplantLib::Failure::RunsOwnSql},
      {"view in the package", "CREATE VIEW Models AS SELECT ModelNumber FROM ImplantT;", "",
       CImplantLib::Failure::RunsOwnSql},
      {"empty file as the package's store", "empty", "", CImplantLib::Failure::NoLibrary},
      {"package without implants", "DELETE FROM ImplantT;", "", CImplantLib::Failure::NoImplants},
      {"library with a column that must be filled", "",
       remakeImplants(", Batch TEXT NOT NULL", ", 'lot 1'"), CImplantLib::Failure::RowsRefused},
      {"library with a check", "", remakeImplants(", CHECK (ModelNumber LIKE 'A-%')", ""),
       CImplantLib::Failure::RowsRefused},
      // Every row has the same empty path: each write collides with the library's row.
      {"library whose rule replaces the row a write collides with", "",
       remakeImplants(", UNIQUE (DataFilepath) ON CONFLICT REPLACE", ""),
       CImplantLib::Failure::RowsRefused},
      {"library whose rule drops a colliding write", "",
       remakeImplants(", UNIQUE (DataFilepath) ON CONFLICT IGNORE", ""),
       CImplantLib::Failure::RowsRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_.Path() / c.name;
    MakeLibrary(folder, {{L"Beta", L"3.5", L"B-1", 8}}, 300);
    if (c.packageSql == "empty") {
      std::ofstream(folder / kLibraryStoreName, std::ios::trunc);
    } else if (!c.packageSql.empty()) {
      sqlite::Database db = sqlite::Open((folder / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), c.packageSql, "test"));
    }
    const fs::path library = scratch_.Path() / (std::string(c.name) + " library");
    MakeLibrary(library, {{L"ACME", L"4.0", L"A-1", 10}});
    if (!c.librarySql.empty()) {
      sqlite::Database db = sqlite::Open((library / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
      ASSERT_TRUE(db && sqlite::Execute(db.get(), c.librarySql, "test"));
    }
    CImplantLib target;
    ASSERT_EQ(target.Open(plat::WidePath(library.string()) + L"/"), 0);
    target.SetWorkFolder(plat::WidePath(library.string()));
    const std::string before = ReadBytes(library / kLibraryStoreName);

    EXPECT_NE(target.ImportPackage(SevenZip().wstring(),
                                   Pack(folder, scratch_.Path() / (std::string(c.name) + ".ilp"))
                                       .wstring(),
                                   60000, kPassword),
              0);
    EXPECT_EQ(target.LastFailure(), c.why);
    EXPECT_EQ(target.LastMerge().imported, 0);
    EXPECT_EQ(Models(target), std::vector<std::wstring>{L"ACME/A-1"});
    EXPECT_TRUE(ReadBytes(library / kLibraryStoreName) == before) << "the library's store changed";
    EXPECT_FALSE(HasStagedFile(library / "data"));
  }
}

// A merge commits once: when one implant cannot be stored, the implants before it are taken out
// again with their model files, and an implant the merge had overwritten keeps its own model.
TEST_F(PackageImportTest, AMergeThatFailsMidwayLeavesTheLibraryAsItWas) {
  const fs::path folder = scratch_.Path() / "pkg";
  MakeLibrary(folder, {{L"ACME", L"4.0", L"A-1", 14}, {L"Beta", L"3.5", L"B-1", 8},
                       {L"Beta", L"3.5", L"B-2", 10}, {L"Gamma", L"5.0", L"G-1", 9}}, 300);
  int count = 0;
  ImplantRecord* first = nullptr;
  ASSERT_EQ(library_.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(count, 1);
  const fs::path ownModel = first[0].DataFilepath;
  const std::string ownBytes = ReadBytes(ownModel);
  {
    // The store refuses the third implant in model order (B-2).
    sqlite::Database db = sqlite::Open((target_ / kLibraryStoreName).string(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db);
    ASSERT_TRUE(sqlite::Execute(db.get(),
                                "CREATE TRIGGER refuse BEFORE INSERT ON ImplantT "
                                "WHEN NEW.ModelNumber = 'B-2' BEGIN SELECT RAISE(ABORT, 'full'); END;",
                                "test"));
  }
  EXPECT_NE(library_.ImportLibraryFolder(plat::WidePath(folder.string()) + L"/"), 0);
  EXPECT_EQ(Models(library_), std::vector<std::wstring>{L"ACME/A-1"});
  ASSERT_EQ(library_.SearchImplants(count, first, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(first[0].ImplantLength, 10);  // not the package's 14
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(target_ / "data"))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), target_ / "data").string());
  EXPECT_EQ(files, std::set<std::string>{fs::relative(ownModel, target_ / "data").string()});
  EXPECT_EQ(ReadBytes(ownModel), ownBytes);
}

// A package named in another script than Latin, and a library folder with an umlaut.
TEST_F(PackageImportTest, NonAsciiPackageAndLibraryPaths) {
  const fs::path folder = scratch_.Path() / "Bibliothek_ä";
  MakeLibrary(folder, {{L"Beta", L"3.5", L"B-1", 8}});
  const fs::path package = Pack(folder, scratch_.Path() / "种植体库_ü.ilp");
  EXPECT_EQ(library_.ImportPackage(plat::WidePath(SevenZip().string()),
                                   plat::WidePath(package.string()), 60000, kPassword),
            0);
  EXPECT_EQ(Models(library_), (std::vector<std::wstring>{L"ACME/A-1", L"Beta/B-1"}));
  EXPECT_EQ(library_.ImportLibraryFolder(plat::WidePath(folder.string()) + L"/"), 0);
}

}  // namespace
