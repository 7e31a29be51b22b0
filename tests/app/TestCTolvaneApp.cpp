/*
 * Runs the application's start-up inside a temporary installation and checks the process-wide
 * state, files and trace it leaves. A test writes the settings first, because InitInstance reads
 * them, then builds the app from services whose callbacks record into the fixture. The main window
 * is such a callback, called from within InitInstance, so checks placed in it see the state in the
 * middle of a start, and those after the return see the end. Two further tests need no
 * installation and call the static command-line functions directly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <QCoreApplication>

#include "app/CTolvaneApp.h"
#include "app/FileAssociation.h"
#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/AppTestFolder.h"
#include "basics/CfgFile.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/HeldFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"
#include "support/QtTranslations.h"

namespace fs = std::filesystem;

namespace {

// One installation per test under temp_. The app publishes its results in globals (StudyInfo,
// LanguageFilePath, DataFolderPath), so SetUp clears them; otherwise a check could pass on what an
// earlier test left.
class CTolvaneAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StudyInfo = StudyInfoRecord{};
    LanguageFilePath.clear();
    DataFolderPath.clear();
    // The runtime folder is the test's own, so an instance running on the desktop does not meet
    // this one. The XDG rules want it accessible to its owner alone, hence the permissions below.
    setenv("XDG_RUNTIME_DIR", (temp_ / "run").c_str(), 1);
    fs::create_directories(temp_ / "run");
    fs::permissions(temp_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Each language file holds a different text ("running cn", "running jp"), so a message shows
    // which file it was read from.
    for (const char* name : {"cn", "en", "jp", "tw"})
      AppTestFolder::WriteFile(
          Root() / "Config/Language" / (std::string("Tolvane_") + name + ".ini"),
          std::string("[String]\nID_MESSAGE_INSTANCE_ALREADY_RUN=running ") + name + "\n");
    ASSERT_TRUE(plat::SetTraceLogFile((temp_ / "trace.log").wstring()));
  }
  // The trace file and the install root belong to the process, not to the fixture, and must not
  // keep pointing into a folder of a finished test.
  void TearDown() override {
    (void)plat::SetTraceLogFile(L"");
    AppPaths::SetInstallRoot(L"");
  }

  // The installation's folder. It depends on rootName_, which must have its final value before
  // SetUp writes the first file.
  fs::path Root() const { return temp_ / rootName_; }
  void WriteConfig(const std::string& text) {
    AppTestFolder::WriteFile(Root() / "Config/Tolvane.cfg", text);
  }

  // Services that record instead of acting. The callbacks capture the fixture, and file
  // associations go to folders under temp_, so the user's own stay untouched.
  AppServices Services(const std::wstring& exe) {
    AppServices services;
    services.executablePath = exe;
    services.associations =
        std::make_shared<XdgFileAssociationStore>(temp_ / "data-home", temp_ / "config-home");
    services.showInstanceMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    // Asking has two steps: the call is counted at once, while the size is read from adapterMB_
    // when the returned function runs.
    services.startAdapterMemoryQuery = [this] {
      ++adapterQueries_;
      return std::function<std::int64_t()>([this] { return adapterMB_; });
    };
    services.runMainWindow = [this] { ++mainWindowRuns_; };
    return services;
  }
  // The usual launcher path. SetUp writes no such file: the install root is worked out from the
  // path's text, two levels up.
  AppServices Services() { return Services(plat::WidePath((Root() / "Bin/tolvane").string())); }

  // The trace so far, one entry per line, for comparing both the texts and their order.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(AppTestFolder::ReadFile(temp_ / "trace.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  AppTestFolder temp_;
  std::string rootName_ = "Prog";
  std::vector<std::wstring> messages_;
  std::int64_t adapterMB_ = 0;
  int adapterQueries_ = 0;
  int mainWindowRuns_ = 0;
};

TEST_F(CTolvaneAppTest, StartUpSequence) {
  WriteConfig("[Initialize]\nLANGUAGE=0\n[CT3DView]\nDISPLAY_MEMORY=-1\nNET_SHARE_PWD=hunter2\n");
  adapterMB_ = 3072;
  // The adapter is not asked before the main window: it asks beside its data read.
  int memoryAtWindow = 0;
  int queriesAtWindow = -1;
  std::vector<std::wstring> prepared;  // the data folder's volume memory, before the window
  AppServices services = Services();
  services.prepareDataRead = [&](const std::wstring& folder) { prepared.push_back(folder); };
  // Replaces the fixture's callback, so it has to count the run itself. The memory size and query
  // count are copied here because both change before InitInstance returns.
  services.runMainWindow = [&] {
    EXPECT_EQ(prepared, std::vector<std::wstring>{L"/cases/p1"});
    ++mainWindowRuns_;
    memoryAtWindow = StudyInfo.Settings.DISPLAY_MEMORY;
    queriesAtWindow = adapterQueries_;
    // The first call starts the query and the second takes its answer: one query counted, and
    // DISPLAY_MEMORY goes from -1 to 3072.
    CTolvaneApp::Get()->StartDisplayCardQuery();
    CTolvaneApp::Get()->QueryDisplayCardInfo();
  };
  CTolvaneApp app(std::move(services));
  EXPECT_EQ(CTolvaneApp::Get(), &app);
  EXPECT_EQ(app.InitInstance(L"\"/cases/p1/img001.dcm\""), 0);
  EXPECT_EQ(mainWindowRuns_, 1);
  EXPECT_EQ(memoryAtWindow, -1);
  EXPECT_EQ(queriesAtWindow, 0);
  EXPECT_EQ(adapterQueries_, 1);
  EXPECT_EQ(app.GetInstallRoot(), Root().wstring());
  // Two different folders: GetDataFolder is the installation's own CT-DATA, DataFolderPath the
  // folder of the series named on the command line.
  EXPECT_EQ(app.GetDataFolder(), Root().wstring() + L"/CT-DATA");
  EXPECT_EQ(DataFolderPath, L"/cases/p1");
  EXPECT_EQ(LanguageFilePath, (Root() / "Config/Language/Tolvane_cn.ini").wstring());
  EXPECT_EQ(StudyInfo.Settings.DISPLAY_MEMORY, 3072);  // 3 GiB is not taken for 128 MB
  EXPECT_EQ(StudyInfo.Settings.NET_SHARE_PWD, L"hunter2");
  EXPECT_TRUE(messages_.empty());
  // A new store on the same two folders finds the type, so the start wrote the association to disk
  // and did not just keep it in its own object.
  EXPECT_EQ(XdgFileAssociationStore(temp_ / "data-home", temp_ / "config-home").TypeNameOf(L".dcm"),
            kDcmTypeName);

  const std::vector<std::string> expected = {"文件关联检测--CheckFileRelation()",
                                             "读入初始化参数",
                                             (Root() / "Config/Tolvane.cfg").string(),
                                             "路径通过命令行传入！",
                                             "文件关联，直接跳过ReadShareMemory()",
                                             "QueryDisplayCardInfo（）查询显卡参数",
                                             "dcm数据路径：",
                                             "/cases/p1"};
  EXPECT_EQ(TraceLines(), expected);
  // The share password was read, as checked above, but must not reach the trace.
  EXPECT_EQ(AppTestFolder::ReadFile(temp_ / "trace.log").find("hunter2"), std::string::npos);
}

// An installation under a folder named in Latin-1 ("Programme café", not UTF-8) reads its
// settings and its language file there.
class CTolvaneAppUnderLatin1Root : public CTolvaneAppTest {
 protected:
  // Set in the constructor since SetUp, which runs after it, already writes files below Root().
  CTolvaneAppUnderLatin1Root() { rootName_ = "Programme caf\xe9"; }
};

TEST_F(CTolvaneAppUnderLatin1Root, ReadsItsSettingsAndTexts) {
  WriteConfig("[Initialize]\nLANGUAGE=0\n[CT3DView]\nDISPLAY_MEMORY=512\n");
  CTolvaneApp app(Services());
  EXPECT_EQ(app.InitInstance(L""), 0);
  EXPECT_EQ(mainWindowRuns_, 1);
  // Compared as native bytes: the name is not valid UTF-8, so the path cannot simply be turned
  // into wide text with wstring().
  EXPECT_EQ(plat::NativePath(app.GetInstallRoot()), Root().string());
  EXPECT_EQ(StudyInfo.Settings.DISPLAY_MEMORY, 512);
  EXPECT_EQ(StudyInfo.LANGUAGE, 0);
  EXPECT_EQ(plat::NativePath(LanguageFilePath),
            (Root() / "Config/Language/Tolvane_cn.ini").string());
  // Looking up a text shows that the language file can be opened under this name, not merely that
  // its path is right.
  EXPECT_EQ(LoadLangString(L"ID_MESSAGE_INSTANCE_ALREADY_RUN"), L"running cn");
  EXPECT_EQ(plat::NativePath(DataFolderPath), (Root() / "CT-DATA/SLC/").string());
  // Saved there at the end.
  app.WriteConfig();
  // The key was not in the settings written above, so finding it shows that this very file was
  // rewritten.
  EXPECT_NE(AppTestFolder::ReadFile(Root() / "Config/Tolvane.cfg").find("SHOW_3D_MODEL="),
            std::string::npos);
}

TEST_F(CTolvaneAppTest, WithoutACommandLineTheSliceFolderIsRead) {
  WriteConfig("[CT3DView]\nDISPLAY_MEMORY=512\n");
  // Differs from the configured 512, so a size wrongly taken from the adapter would show.
  adapterMB_ = 1024;
  CTolvaneApp app(Services());
  EXPECT_EQ(app.InitInstance(L""), 0);
  EXPECT_EQ(DataFolderPath, Root().wstring() + L"/CT-DATA/SLC/");
  EXPECT_EQ(StudyInfo.Settings.DISPLAY_MEMORY, 512);
  // The fourth entry is where a start with a command line reports the path it was given; here it
  // reports the other source.
  EXPECT_EQ(TraceLines().at(3), "读取路径共享内存，并加载语言文件");
  // A configured size is never asked of the adapter.
  app.StartDisplayCardQuery();
  app.QueryDisplayCardInfo();
  EXPECT_EQ(StudyInfo.Settings.DISPLAY_MEMORY, 512);
  EXPECT_EQ(adapterQueries_, 0);
}

TEST_F(CTolvaneAppTest, MissingInstallRootEndsSilently) {
  // No second separator, one at the first position, or a root that does not exist.
  for (const fs::path exe : {fs::path("tolvane"), fs::path("/tolvane"), fs::path("/Bin/tolvane"),
                             temp_ / "nowhere/Bin/tolvane"}) {
    CTolvaneApp app(Services(exe.wstring()));
    // The result is 0 as after a normal start, so the window count and the paths still empty from
    // SetUp are what show that the start stopped early.
    EXPECT_EQ(app.InitInstance(L""), 0) << exe;
    EXPECT_EQ(mainWindowRuns_, 0) << exe;
    EXPECT_TRUE(DataFolderPath.empty()) << exe;
    EXPECT_TRUE(LanguageFilePath.empty()) << exe;
  }
}

TEST_F(CTolvaneAppTest, LanguageChoice) {
  struct {
    int language;
    const char* file;
    int index;
  } cases[] = {{0, "Tolvane_cn.ini", 0}, {1, "Tolvane_en.ini", 1}, {2, "Tolvane_jp.ini", 2},
               {3, "Tolvane_tw.ini", 3}, {7, "Tolvane_en.ini", 7}, {-1, "Tolvane_en.ini", -1}};
  CTolvaneApp app(Services());
  // LoadLanguageFile is called here without InitInstance, so the install root it looks under has
  // to be computed first.
  ASSERT_TRUE(app.ComputeInstallRoot());
  for (auto c : cases) {
    app.LoadLanguageFile(c.language);
    EXPECT_EQ(LanguageFilePath, (Root() / "Config/Language" / c.file).wstring()) << c.language;
    // A number outside 0 to 3 loads the English file but is kept as it is: 7 stays 7 and -1 stays
    // -1.
    EXPECT_EQ(StudyInfo.LANGUAGE, c.index) << c.language;
  }
  // Removed after the table, whose case 2 needs the file. With it gone, language 2 falls back to
  // English too.
  fs::remove(Root() / "Config/Language/Tolvane_jp.ini");
  app.LoadLanguageFile(2);
  EXPECT_EQ(LanguageFilePath, (Root() / "Config/Language/Tolvane_en.ini").wstring());
}

// The start gives Qt's own texts (standard buttons, file and print dialogs) the language of
// the settings; Qt's English when that language's file is missing, as the program's texts are.
TEST_F(CTolvaneAppTest, QtsOwnTextsSpeakTheLanguageOfTheStart) {
  if (!testsupport::QtTranslationsInstalled()) GTEST_SKIP() << testsupport::kNoQtTranslations;
  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
  // locals that outlive it.
  int argc = 1;
  char name[] = "TestCTolvaneApp";
  char* argv[] = {name, nullptr};
  // One application serves all the starts, so each start must replace the texts of the one before:
  // language 7, coming after 3, has to give "Close" again.
  QCoreApplication qt(argc, argv);
  const struct {
    int language;
    bool languageFileThere;
    const char* close;  // Qt's "Close" button
  } cases[] = {{0, true, "关闭"}, {1, true, "Close"}, {2, true, "閉じる"},
               {3, true, "關閉"}, {7, true, "Close"}, {3, false, "Close"}};
  for (const auto& c : cases) {
    // The file stays away once removed, which is why this case comes last.
    if (!c.languageFileThere) fs::remove(Root() / "Config/Language/Tolvane_tw.ini");
    WriteConfig("[Initialize]\nLANGUAGE=" + std::to_string(c.language) +
                "\n[CT3DView]\nDISPLAY_MEMORY=512\n");
    CTolvaneApp app(Services());
    EXPECT_EQ(app.InitInstance(L""), 0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Close").toStdWString(),
              QString::fromUtf8(c.close).toStdWString())
        << "LANGUAGE " << c.language << (c.languageFileThere ? "" : " without its file");
  }
}

TEST_F(CTolvaneAppTest, SaveWritesTheDetectedDisplayMemory) {
  // Also when the main window never asked (no data was read).
  WriteConfig("[CT3DView]\nDISPLAY_MEMORY=-1\n");
  adapterMB_ = 1024;
  CTolvaneApp app(Services());
  app.InitInstance(L"");
  EXPECT_EQ(adapterQueries_, 0);
  app.WriteConfig();
  // Saving asks the adapter itself when the size is still -1, so the file gets 1024 rather than
  // the placeholder.
  EXPECT_EQ(adapterQueries_, 1);
  CfgFile file((Root() / "Config/Tolvane.cfg").wstring());
  file.ReadString(L"CT3DView", L"DISPLAY_MEMORY");
  EXPECT_EQ(file.Value(), L"1024");
}

// The arguments main passes on, as a file association gives them: a folder whose name is not
// UTF-8 (Latin-1 "café", GBK "病人") keeps its bytes, so the series there can be opened.
TEST(CommandLineOf, KeepsTheBytesOfEveryName) {
  const struct {
    std::vector<const char*> argv;
    std::string folder;  // the data folder's bytes
  } cases[] = {
      {{"tolvane", "/data/caf\xe9/SLC/CT0001.dcm"}, "/data/caf\xe9/SLC"},
      {{"tolvane", "/data/\xb2\xa1\xc8\xcb/CT0001.dcm"}, "/data/\xb2\xa1\xc8\xcb"},
      {{"tolvane", "/data/\xe7\x97\x85\xe4\xba\xba/"}, "/data/\xe7\x97\x85\xe4\xba\xba"},
      {{"tolvane", "/data/my", "caf\xe9/a.dcm"}, "/data/my caf\xe9"},
      {{"tolvane"}, "/r/CT-DATA/SLC/"},
  };
  for (const auto& c : cases) {
    // The program name is dropped and the other arguments are joined with a space, so an unquoted
    // path that was split at its blank becomes one path again: "/data/my" and the next argument
    // give a folder starting with "/data/my ".
    const std::wstring commandLine =
        CTolvaneApp::CommandLineOf(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(
        plat::NativePath(CTolvaneApp::DataFolderFromCommandLine(commandLine, L"/r/CT-DATA/SLC/")),
        c.folder)
        << c.argv.back();
  }
  // The wide text itself is compared here, since the round trip above would also pass if valid
  // UTF-8 were merely escaped in some reversible way.
  const char* utf8[] = {"tolvane", "/data/\xe7\x97\x85\xe4\xba\xba/"};
  EXPECT_EQ(CTolvaneApp::CommandLineOf(2, utf8), L"/data/\u75c5\u4eba/");  // readable text
}

// The folder is what stands before the last '/', without quotes: "/cases/p1/" gives "/cases/p1", a
// bare file name gives nothing. The default is taken for an empty command line, not for one
// without a folder.
TEST(DataFolderFromCommandLine, Table) {
  const std::wstring slc = L"/r/CT-DATA/SLC/";
  struct {
    const wchar_t* commandLine;
    const wchar_t* folder;
  } cases[] = {{L"", L"/r/CT-DATA/SLC/"},
               {L"\"/cases/p1/img001.dcm\"", L"/cases/p1"},
               {L"/cases/p1/img001.dcm", L"/cases/p1"},
               {L"/cases/p1", L"/cases"},  // a folder must end with '/' to name itself
               {L"/cases/p1/", L"/cases/p1"},
               {L"\"/my cases/p 1/a.dcm\"", L"/my cases/p 1"},
               {L"img001.dcm", L""},
               {L"\"", L""}};
  for (auto c : cases)
    EXPECT_EQ(CTolvaneApp::DataFolderFromCommandLine(c.commandLine, slc), c.folder)
        << c.commandLine;
}

/// What a second instance, run in a child process while this one is "in its main
/// window", reports: its exit code, the message it showed and whether its window ran.
struct SecondInstance {
  // Stays -1 when no second instance ran or it was ended by a signal, which the check for 0 then
  // catches.
  int exitCode = -1;
  // Events in the order they came, each closed by ';', so an extra message or window would also
  // break the comparison.
  std::string report;
};

TEST_F(CTolvaneAppTest, SecondInstanceShowsTheMessageAndEndsWithZero) {
  struct {
    const char* onlyOne;
    bool refused;
  } cases[] = {{"1", true}, {"0", false}};
  for (auto c : cases) {
    WriteConfig(std::string("[Initialize]\nLANGUAGE=2\n[CT3DView]\nONLY_ONE_INSTANCE=") +
                c.onlyOne + "\nDISPLAY_MEMORY=0\n");
    SecondInstance second;
    AppServices services = Services();
    // The second instance starts from inside the first one's main window, while the first is still
    // within InitInstance and counts as running.
    services.runMainWindow = [&] {
      int pipeFds[2];
      ASSERT_EQ(pipe(pipeFds), 0);
      const pid_t child = fork();
      if (child == 0) {
        close(pipeFds[0]);
        std::string report;
        // The child has its own copy of the memory: what it put into messages_ would not be seen
        // by the parent, so its callbacks build a report that is sent through the pipe.
        AppServices childServices = Services();
        childServices.showInstanceMessage = [&](const std::wstring& text) {
          report += "message:" + plat::WideToUtf8(text) + ";";
        };
        childServices.runMainWindow = [&] { report += "window;"; };
        CTolvaneApp childApp(childServices);
        const int code = childApp.InitInstance(L"");
        (void)!write(pipeFds[1], report.data(), report.size());
        // Leaves without running the exit handlers and destructors copied from the parent, which
        // would clean up the test's folder and state a second time.
        _exit(code);
      }
      // The parent's copy of the write end must go, or the read loop would wait for an end of file
      // that cannot come.
      close(pipeFds[1]);
      char buffer[256];
      ssize_t got;
      while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) second.report.append(buffer, got);
      close(pipeFds[0]);
      int status = 0;
      // Waited for after the pipe is drained, so the child cannot be stuck writing while the
      // parent waits for its end.
      waitpid(child, &status, 0);
      second.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    CTolvaneApp app(services);
    EXPECT_EQ(app.InitInstance(L""), 0);
    EXPECT_EQ(second.exitCode, 0) << c.onlyOne;
    // The exit code is 0 in both cases, so the report alone tells a refused start from a permitted
    // one. The text "running jp" also shows that the language is loaded before the refusal.
    EXPECT_EQ(second.report, c.refused ? "message:running jp;" : "window;") << c.onlyOne;
  }
}

// A print killed midway leaves its film image in a spool folder: the next start removes it,
// and keeps a running job's folder and everything else.
TEST_F(CTolvaneAppTest, AStartRemovesWhatAKilledPrintLeft) {
  WriteConfig("[Initialize]\nLANGUAGE=1\n[CT3DView]\nDISPLAY_MEMORY=0\n");
  const fs::path tmp = temp_ / "tmp";
  // A folder with the spool prefix that nothing holds, as a killed print leaves it.
  fs::create_directories(tmp / "tolvane-print-Ab12Cd");
  AppTestFolder::WriteFile(tmp / "tolvane-print-Ab12Cd" / "PrtHG", "film");
  // Holds its folder until the test ends, which makes it a job still running when the app starts.
  const plat::HeldFolder running(tmp, "tolvane-print-");
  ASSERT_FALSE(running.Path().empty());
  AppTestFolder::WriteFile(running.Path() / "PrtHG", "film");
  // Has the spool prefix but is a plain file: the name alone must not lead to removal.
  AppTestFolder::WriteFile(tmp / "tolvane-print-notes.txt", "kept");
  // Directs the start's search for spool folders to the test's folder. It is unset right after the
  // start so that later tests get the usual one.
  setenv("TMPDIR", tmp.c_str(), 1);
  CTolvaneApp app(Services());
  EXPECT_EQ(app.InitInstance(L""), 0);
  unsetenv("TMPDIR");
  EXPECT_FALSE(fs::exists(tmp / "tolvane-print-Ab12Cd"));
  EXPECT_TRUE(fs::is_regular_file(running.Path() / "PrtHG"));
  EXPECT_TRUE(fs::is_regular_file(tmp / "tolvane-print-notes.txt"));
}

}  // namespace
