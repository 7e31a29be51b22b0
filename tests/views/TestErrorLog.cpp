// The VTK error log: messages appended to the log file across runs, and the rule that
// turns a GPU volume mapper failure into UM_GPU_MEMORY_FAILED.
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Process.h"
#include "platform/core/ThreadMessageBus.h"
#include "support/ScratchFolder.h"
#include "views/GpuFailureText.h"
#include "views/vtkZeErrorLogWindow.h"

namespace {

// Reports VTK messages under a chosen class name, as the mappers do.
class NamedReporter : public vtkObject {
 public:
  // Written by hand in place of VTK's usual macro, so it has to call InitializeObjectBase itself,
  // as VTK expects of any New.
  static NamedReporter* New() {
    auto* r = new NamedReporter;
    r->InitializeObjectBase();
    return r;
  }
  void Error(const char* text) { vtkErrorMacro(<< text); }
  void Warning(const char* text) { vtkWarningMacro(<< text); }
  std::string name = "vtkImageReslice";

 protected:
  // The error and warning macros put the class name into the message, so changing name makes the
  // text look as if another class had reported it.
  const char* GetClassNameInternal() const override { return name.c_str(); }
};

// Counts the GPU failure messages that reach the main window. They are posted, so the count is up
// to date after PumpMessages has run.
class MainWindowStub : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    if (message == UM_GPU_MEMORY_FAILED) ++gpuFailures;
    return 0;
  }
  int gpuFailures = 0;
};

// A file that cannot be opened gives an empty string, so the searches in the tests fail with a
// plain mismatch.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ErrorLog : public ::testing::Test {
 protected:
  void SetUp() override { plat::InstallMessageBus(&bus); }
  void TearDown() override {
    // Taken out first, while the bus and the main window the log refers to still exist.
    vtkOutputWindow::SetInstance(nullptr);
    plat::InstallMessageBus(nullptr);
  }
  // The file name and the receiver are set before Install, so the first message VTK reports
  // already has both.
  vtkSmartPointer<vtkZeErrorLogWindow> MakeLog() {
    auto log = vtkSmartPointer<vtkZeErrorLogWindow>::New();
    log->SetFileName(logPath.c_str());
    log->SetMainWindow(mainWindow.GetSafeHwnd());
    log->Install();
    return log;
  }
  plat::ThreadMessageBus bus;
  MainWindowStub mainWindow;
  ScratchFolder scratch{"tolvane-errlog"};
  // Must stay below scratch: members are initialised in the order of their declaration, and this
  // one uses it.
  std::filesystem::path logPath = scratch.Path() / "err.log";
};

}  // namespace

TEST(GpuFailureText, ClassNameOfVtk9Messages) {
  // In the usual message form the class on the second line decides, not the source path on the
  // first. The third row names the mapper's file but is reported by vtkOpenGLRenderWindow, so it
  // is no GPU failure.
  struct {
    const char* text;
    bool gpu;
  } cases[] = {
      {"ERROR: In /build/vtk9/Rendering/VolumeOpenGL2/vtkOpenGLGPUVolumeRayCastMapper.cxx, "
       "line 2531\nvtkOpenGLGPUVolumeRayCastMapper (0x55d0c3a0): Failed to allocate texture\n\n",
       true},
      {"Warning: In /usr/src/Rendering/vtkOpenGLGPUVolumeRayCastMapper.cxx, line 9\n"
       "vtkOpenGLGPUVolumeRayCastMapper (0x1): low memory\n\n",
       true},
      {"ERROR: In /build/Rendering/VolumeOpenGL2/vtkOpenGLGPUVolumeRayCastMapper.cxx, line 1\n"
       "vtkOpenGLRenderWindow (0x1): GL error\n\n",
       false},
      // Old-style text without the file line: the rule reads the text itself.
      {"vtkOpenGLGPUVolumeRayCastMapper: out of memory", true},
      {"GPU ran out of memory", false},  // P is one, not three, after G
      {"", false},
      {"Generic Warning: In /x/y.cxx, line 3\nsomething", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsGpuFailureText(c.text), c.gpu) << c.text;
  // The class name is the word after the line break, up to the space before the object's address.
  EXPECT_EQ(VtkMessageClassName("ERROR: In /a.cxx, line 1\nvtkFoo (0x1): bar"), "vtkFoo");
}

TEST_F(ErrorLog, GpuMapperErrorPostsTheMessageOthersDoNot) {
  auto log = MakeLog();
  vtkNew<NamedReporter> reporter;
  reporter->Error("an ordinary failure");
  reporter->name = "vtkOpenGLGPUVolumeRayCastMapper";
  reporter->Error("could not allocate the 3D texture");
  reporter->Warning("close to the memory limit");
  plat::PumpMessages();
  // The mapper's error and its warning both count; the first error, under the name
  // vtkImageReslice, does not.
  EXPECT_EQ(mainWindow.gpuFailures, 2);

  log->SetMainWindow(0);  // no receiver yet: the failure is only logged
  reporter->Error("no main window to tell");
  plat::PumpMessages();
  EXPECT_EQ(mainWindow.gpuFailures, 2);

  // The log is still installed and open here, so each message must have been flushed as it was
  // written.
  const std::string text = ReadText(logPath);
  EXPECT_NE(text.find("an ordinary failure"), std::string::npos) << text;
  EXPECT_NE(text.find("could not allocate the 3D texture"), std::string::npos);
  EXPECT_NE(text.find("close to the memory limit"), std::string::npos);
  EXPECT_NE(text.find("no main window to tell"), std::string::npos);
}

TEST_F(ErrorLog, AppendsAcrossRunsAndThreads) {
  std::ofstream(logPath) << "from an earlier run\n";
  {
    auto first = MakeLog();
    vtkNew<NamedReporter> reporter;
    reporter->Error("first run message");
  }
  // Drops VTK's own reference to the first log, so that the second one starts as it would in a new
  // process.
  vtkOutputWindow::SetInstance(nullptr);
  {
    auto second = MakeLog();  // the next start of the program
    // Four threads write 20 lines each through one log, and all 80 lines must arrive whole.
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
      workers.emplace_back([i] {
        vtkNew<NamedReporter> reporter;
        for (int k = 0; k < 20; ++k) {
          reporter->Warning(("worker " + std::to_string(i) + " line " + std::to_string(k)).c_str());
        }
      });
    }
    // The threads must have ended before the log goes out of scope and the file is read.
    for (auto& worker : workers) worker.join();
  }
  const std::string text = ReadText(logPath);
  // rfind with position 0 looks at the start of the text alone, so this checks that the earlier
  // content was neither overwritten nor moved.
  EXPECT_EQ(text.rfind("from an earlier run", 0), 0u);
  EXPECT_LT(text.find("from an earlier run"), text.find("first run message"));
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 20; ++k) {
      EXPECT_NE(text.find("worker " + std::to_string(i) + " line " + std::to_string(k) + "\n"),
                std::string::npos);
    }
  }
}

// Run by the test below as a separate program start: one error into the given log.
TEST(ErrorLogChild, WriteOneRun) {
  // The variable names the log file and also marks the process as a child; in a normal run it is
  // unset and the test skips itself.
  const char* path = std::getenv("TOLVANE_ERRLOG_CHILD");
  if (!path) GTEST_SKIP() << "only as a child of ErrorLog.TwoProgramStartsAppend";
  auto log = vtkSmartPointer<vtkZeErrorLogWindow>::New();
  log->SetFileName(path);
  log->Install();
  vtkNew<NamedReporter> reporter;
  // The process id makes the entry unique to this run, so the parent can look for it.
  reporter->Error(("run of process " + std::to_string(::getpid())).c_str());
  vtkOutputWindow::SetInstance(nullptr);
}

TEST_F(ErrorLog, TwoProgramStartsAppend) {
  ::setenv("TOLVANE_ERRLOG_CHILD", logPath.c_str(), 1);
  // Starts this same test program twice, filtered down to the child test, with the log path handed
  // over through the environment. The ids found here are the ones the children write.
  std::vector<int> pids;
  for (int run = 0; run < 2; ++run) {
    // Waits for each child to end before the next one starts, which fixes the order of the two
    // entries in the file.
    const plat::ProcessResult result =
        plat::RunProcess(L"/proc/self/exe", {L"--gtest_filter=ErrorLogChild.WriteOneRun"},
                         plat::ProcessOptions{L"", true}, plat::kWaitForever);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    pids.push_back(result.processId);
  }
  ::unsetenv("TOLVANE_ERRLOG_CHILD");
  const std::string text = ReadText(logPath);
  const auto first = text.find("run of process " + std::to_string(pids[0]));
  const auto second = text.find("run of process " + std::to_string(pids[1]));
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
}

TEST_F(ErrorLog, DefaultsBesideTheExecutable) {
  // Not installed and given no name, so these are the values from the constructor.
  vtkNew<vtkZeErrorLogWindow> log;
  EXPECT_EQ(log->GetFlush(), 1);
  EXPECT_EQ(log->GetAppend(), 1);
  // /proc/self/exe is a link; canonical resolves it to the real path of the program, whose folder
  // must hold the log by default.
  const std::filesystem::path expected =
      std::filesystem::canonical("/proc/self/exe").parent_path() / "err.log";
  EXPECT_EQ(std::filesystem::path(log->GetFileName()), expected);
}
