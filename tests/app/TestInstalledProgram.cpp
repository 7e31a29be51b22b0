// The installed program, started as users start it, from a folder whose name is not UTF-8: it
// opens a series named so on its command line, and a start that memory is too short for says so
// and ends, without a crash dump and without a restart.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "InstalledProgram.h"
#include "support/ScratchFolder.h"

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

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a file association passes: a file of the series, in a folder named in GBK, the program
// installed under a folder named in Latin-1 (its settings, language texts and icons read there).
TEST(InstalledProgram, OpensASeriesFromFoldersNamedInLatin1AndGbk) {
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  ScratchFolder scratch("tolvane-installed");
  InstalledProgram program(scratch.Path() / kLatin1Name);
  const fs::path series = scratch.Path() / kGbkName / "SLC";
  ASSERT_TRUE(WritePhantom(series));
  const fs::path file = series / "CT0001.dcm";
  ASSERT_TRUE(fs::exists(file));

  ASSERT_TRUE(program.Start({file.string()}));
  const std::string shown = "CT page: the three first slices are shown";
  // The read's failure ("The data folder cannot be opened.") waits for its box.
  EXPECT_EQ(program.WaitForTrace({shown, "读数据异常返回"}, std::chrono::seconds(90)), shown)
      << program.Output();
  EXPECT_FALSE(fs::exists(program.DumpFolder()));
}

// Every thread of the program's own is refused, as the kernel refuses them when the address
// space has no room for another stack (ulimit -v): the first one the start makes fails.
TEST(InstalledProgram, AStartShortOfMemorySaysSoAndEndsWithoutDumpOrRestart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#endif
  if (!DisplayPresent()) GTEST_SKIP() << "needs an X display";
  ScratchFolder scratch("tolvane-installed");
  InstalledProgram program(scratch.Path() / kLatin1Name);
  ASSERT_TRUE(WritePhantom(program.Root() / "CT-DATA/SLC"));

  ASSERT_TRUE(program.Start({}, {std::string("LD_PRELOAD=") + STD_THREAD_REFUSAL}));
  // The box is this program run again with the words; closing it ends the run.
  pid_t box = -1;
  const std::vector<std::string> arguments =
      program.WaitForChild("--memory-short-message", std::chrono::seconds(60), &box);
  ASSERT_EQ(arguments.size(), 4u) << program.Output();
  EXPECT_EQ(arguments[2], "Tolvane - ");
  const std::string text =
      "Not enough memory to run the program. Close other programs or raise the memory limit, "
      "then start the program again.";
  EXPECT_EQ(arguments[3], text);
  kill(box, SIGTERM);

  const int status = program.WaitForEnd(std::chrono::seconds(30));
  ASSERT_TRUE(WIFEXITED(status)) << status << program.Output();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(program.WaitForDescendants(std::chrono::seconds(20)));
  EXPECT_NE(program.Output().find(text), std::string::npos) << program.Output();
  // One start, no dump.
  EXPECT_EQ(Count(program.Trace(), "CheckFileRelation"), 1u) << program.Trace();
  EXPECT_FALSE(fs::exists(program.DumpFolder()));
}

}  // namespace
