// The installed program, started as users start it, from a folder whose name is not UTF-8: it
// opens a series named so on its command line, and one under a locale with a decimal comma; a
// start that memory is too short for says so and ends, without a crash dump and without a
// restart. A crash sets the plan it was opened with aside, and the restart opens the data set
// without it.
#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "InstalledProgram.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/archive/SolutionSaver.h"
#include "platform/core/TextCodec.h"
#include "support/ScratchFolder.h"
#include "tests/data/archive/FakeSolutionModels.h"
#include "views/ViewIds.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

// Folder names as a Latin-1 and a GBK system write them (neither is UTF-8): "café" and "病人".
const std::string kLatin1Name = "Programme caf\xe9";
const std::string kGbkName = "patient \xb2\xa1\xc8\xcb";

bool DisplayPresent() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

bool WritePhantom(const fs::path& folder) {
  const std::string out = folder.string();
  const char* argv[] = {
      TOLVANE_PHANTOM_EXE, "--out", out.c_str(), "--size", "96", "96", "40", nullptr};
  pid_t pid = -1;
  char** arguments = const_cast<char**>(argv);
  if (posix_spawn(&pid, TOLVANE_PHANTOM_EXE, nullptr, nullptr, arguments, environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A text attribute of a DICOM file (the phantom's are ASCII or UTF-8); empty when missing.
std::string TextOf(const fs::path& file, const DcmTagKey& tag) {
  DcmFileFormat dicom;
  OFString text;
  if (dicom.loadFile(file.c_str()).bad() || dicom.getDataset()->findAndGetOFString(tag, text).bad())
    return {};
  return text.c_str();
}

/// Gives every file of the series the patient's name (UTF-8).
bool RenamePatient(const fs::path& series, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(series)) {
    DcmFileFormat dicom;
    if (dicom.loadFile(entry.path().c_str()).bad() || dicom.loadAllDataIntoMemory().bad())
      return false;
    DcmDataset& data = *dicom.getDataset();
    if (data.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192").bad() ||
        data.putAndInsertString(DCM_PatientName, name.c_str()).bad() ||
        dicom.saveFile(entry.path().c_str()).bad())
      return false;
  }
  return true;
}

/// A Japanese patient's name with its readings, "YAMADA^TAROU=山田^太郎=やまだ^たろう" with the
/// reading repeated while whole characters fit and "X" after, that gives the archive of the
/// series seriesUid a name of bytes bytes.
std::string JapaneseNameForArchiveOf(size_t bytes, const std::string& seriesUid) {
  const size_t length = bytes - seriesUid.size() - std::string(" Implant Project.IMPdata").size();
  std::string name = "YAMADA^TAROU=山田^太郎=やまだ^たろう";
  const std::string reading = "やまだたろう";
  for (size_t at = 0; name.size() + 3 <= length; at = (at + 3) % reading.size())
    name.append(reading, at, 3);
  return name + std::string(length - name.size(), 'X');
}

/// Saves, as File > Save does, a plan of one distance in the axial view for the phantom series
/// in the install root; its archive, empty when the save failed.
fs::path SavePlanWithADistance(const fs::path& root, const fs::path& seriesFile) {
  SolutionPlace place;
  place.installRoot = root;
  place.binFolder = root / "Bin";
  place.seriesInstanceUid = plat::Utf8ToWide(TextOf(seriesFile, DCM_SeriesInstanceUID));
  place.patientName = plat::Utf8ToWide(TextOf(seriesFile, DCM_PatientName));
  if (place.seriesInstanceUid.empty()) return {};
  FakeProject plan;
  SMeaData distance;
  distance.MeasurementTypeCode = 0;
  distance.ViewId = IDC_VIEW_AXIAL;
  distance.Name = "Distance 1";
  plan.measurements.measurements.push_back({distance, MakePolyline(2, 0)});
  RecordingUi ui;
  if (SolutionSaver(place, {}, ui).Save(plan.Sources()) != SolutionSaveResult::Saved) return {};
  return place.ArchivePath();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

/// Starts the program on file (a file of a series) and expects the series shown without a crash.
void ExpectSeriesShown(InstalledProgram& program, const fs::path& file,
                       const std::vector<std::string>& environment = {}) {
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(program.Start({file.string()}, environment));
  const std::string shown = "CT page: the three first slices are shown";
  // The read's failure ("The data folder cannot be opened.") waits for its box.
  EXPECT_EQ(program.WaitForTrace({shown, "读数据异常返回"}), shown) << program.Output();
  EXPECT_FALSE(fs::exists(program.DumpFolder()));
}

/// Builds the C library's locale of input (as "de_DE") in UTF-8 into folder, for LOCPATH: its
/// name there, or empty when the locale sources or localedef are missing.
std::string BuildLocale(const fs::path& folder, const std::string& input) {
  const std::string name = input + ".UTF-8";
  const std::string out = (folder / name).string();
  const char* argv[] = {"localedef", "-i", input.c_str(), "-f", "UTF-8", out.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return {};
  int status = 0;
  waitpid(pid, &status, 0);
  // localedef may end with 1 for warnings and still have written the locale.
  return fs::exists(folder / name / "LC_NUMERIC") ? name : std::string();
}

// What a file association passes: a file of the series, in a folder named in GBK, the program
// installed under a folder named in Latin-1 (its settings, language texts and icons read there).
TEST(InstalledProgram, OpensASeriesFromFoldersNamedInLatin1AndGbk) {
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  ScratchFolder scratch("tolvane-installed");
  InstalledProgram program(scratch.Path() / kLatin1Name);
  const fs::path series = scratch.Path() / kGbkName / "SLC";
  ASSERT_TRUE(WritePhantom(series));
  ExpectSeriesShown(program, series / "CT0001.dcm");
}

// A user whose locale writes numbers with a decimal comma: the headers' "0.25" is still a
// quarter of a millimetre (it read as 0, and no series opened: "no pixel spacing").
TEST(InstalledProgram, OpensASeriesUnderALocaleWithADecimalComma) {
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  ScratchFolder scratch("tolvane-installed");
  const std::string locale = BuildLocale(scratch.Path(), "de_DE");
  if (locale.empty()) GTEST_SKIP() << "the German locale cannot be built (package locales)";
  InstalledProgram program(scratch.Path() / "Tolvane");
  const fs::path series = scratch.Path() / "SLC";
  ASSERT_TRUE(WritePhantom(series));
  ExpectSeriesShown(program, series / "CT0001.dcm",
                    {"LOCPATH=" + scratch.Path().string(), "LC_ALL=" + locale});
}

// Every thread of the program's own is refused, as the kernel refuses them when the address
// space has no room for another stack (ulimit -v): the first one the start makes fails.
TEST(InstalledProgram, AStartShortOfMemorySaysSoAndEndsWithoutDumpOrRestart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#endif
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  // The box speaks the settings' language, its OK button too (the shower's Qt translation).
  const struct {
    const char* language;
    std::string text;
    std::string qtLocale;
  } cases[] = {
      {"1",
       "Not enough memory to run the program. Close other programs or raise the memory limit, "
       "then start the program again.",
       ""},
      {"0", "内存不足，无法运行程序。请关闭其他程序或提高内存限制，然后重新启动程序。", "zh_CN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ScratchFolder scratch("tolvane-installed");
    InstalledProgram program(scratch.Path() / kLatin1Name);
    ASSERT_TRUE(WritePhantom(program.Root() / "CT-DATA/SLC"));
    const fs::path settings = program.Root() / "Config/Tolvane.cfg";
    std::string text = FileText(settings);
    const size_t language = text.find("\nLANGUAGE=");
    ASSERT_NE(language, std::string::npos);
    text.replace(language + 10, 1, c.language);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;

    ASSERT_TRUE(program.Start({}, {std::string("LD_PRELOAD=") + STD_THREAD_REFUSAL}));
    // The box is this program run again with the words; closing it ends the run.
    pid_t box = -1;
    const std::vector<std::string> arguments =
        program.WaitForChild("--memory-short-message", &box);
    ASSERT_EQ(arguments.size(), 5u) << program.Output();
    EXPECT_EQ(arguments[2], "Tolvane - ");
    EXPECT_EQ(arguments[3], c.text);
    EXPECT_EQ(arguments[4], c.qtLocale);
    kill(box, SIGTERM);

    const int status = program.WaitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status << program.Output();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    program.WaitForDescendants();
    EXPECT_NE(program.Output().find(c.text), std::string::npos) << program.Output();
    // One start, no dump.
    EXPECT_EQ(Count(program.Trace(), "CheckFileRelation"), 1u) << program.Trace();
    EXPECT_FALSE(fs::exists(program.DumpFolder()));
  }
}

/// Opens the phantom in the default data folder with a plan saved (its patient renamed to make
/// the archive name archiveNameBytes long unless 0), crashes the program and checks what the
/// crash and the restart leave.
void CrashWithThePlanOpen(size_t archiveNameBytes) {
  ScratchFolder scratch("tolvane-installed");
  InstalledProgram program(scratch.Path() / "Tolvane");
  const fs::path series = program.Root() / "CT-DATA/SLC";  // the default data folder
  ASSERT_TRUE(WritePhantom(series));
  const fs::path firstFile = series / "CT0001.dcm";
  if (archiveNameBytes > 0)
    ASSERT_TRUE(RenamePatient(
        series,
        JapaneseNameForArchiveOf(archiveNameBytes, TextOf(firstFile, DCM_SeriesInstanceUID))));
  const fs::path archive = SavePlanWithADistance(program.Root(), firstFile);
  ASSERT_FALSE(archive.empty());
  if (archiveNameBytes > 0) ASSERT_EQ(archive.filename().string().size(), archiveNameBytes);
  const std::string saved = FileText(archive);
  const std::string planLine = "Implant project " + archive.filename().string() + ": ";

  ASSERT_TRUE(program.Start({}));
  ASSERT_TRUE(program.WaitForTraceCount(planLine, 1)) << program.Trace() << program.Output();
  EXPECT_NE(program.Trace().find(planLine + "loaded, measurements: 1\n"), std::string::npos)
      << program.Trace();

  ASSERT_EQ(kill(program.Pid(), SIGSEGV), 0);
  const int status = program.WaitForEnd();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  // The restart opens the same data set: its project line follows the crashed run's.
  ASSERT_TRUE(program.WaitForTraceCount(planLine, 2)) << program.Trace();
  const std::string trace = program.Trace();
  EXPECT_NE(trace.find(planLine + "none, measurements: 0\n", trace.rfind(planLine)),
            std::string::npos)
      << trace;

  // The plan is kept whole beside, under a name the program does not load; the dump names it.
  EXPECT_FALSE(fs::exists(archive));
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(archive.parent_path()))
    if (entry.path().filename().string().find(".crashed-") != std::string::npos)
      aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  if (archiveNameBytes == 0)  // the name as it always was
    EXPECT_TRUE(aside[0].filename().string().starts_with(archive.filename().string() + ".crashed-"))
        << aside[0];
  EXPECT_EQ(FileText(aside[0]), saved);
  std::string dumps;
  std::error_code noDumps;
  for (const auto& entry : fs::directory_iterator(program.DumpFolder(), noDumps))
    if (entry.path().extension() == ".dmp") dumps += FileText(entry.path());
  EXPECT_EQ(Count(dumps, "\nproject archive: moved to " + aside[0].string() + "\n"), 1u) << dumps;
}

// The fault: the crash left the archive under its own name, and the restart opened the data set
// with the plan it had crashed with (a plan that crashes the program would crash it forever).
// An archive name of 255 bytes (a long patient's name in Japanese with its readings) had no room
// for the stamp of the set-aside name, and stayed so too.
TEST(InstalledProgram, ACrashSetsTheOpenPlanAsideAndTheRestartOpensTheDataSetWithout) {
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  struct {
    const char* name;
    size_t archiveNameBytes;  ///< 0: the phantom's patient
  } cases[] = {{"the phantom's patient", 0}, {"a 255-byte archive name", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashWithThePlanOpen(c.archiveNameBytes);
  }
}

}  // namespace
