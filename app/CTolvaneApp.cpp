#include "app/CTolvaneApp.h"

#include <filesystem>
#include <utility>

#include "app/DicomCodecs.h"
#include "app/DisplayCardInfo.h"
#include "app/FileAssociation.h"
#include "app/RunMainWindow.h"
#include "app/crash/CrashHandler.h"
#include "basics/AppConfig.h"
#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "basics/ui/InterfaceLanguage.h"
#include "app/launcher/LaunchEnvironment.h"
#include "data/VolumeMemory.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/SingleInstanceLock.h"
#include "platform/core/Trace.h"
#include "platform/ui/MessageBox.h"
#include "print/dicom/PrintSpoolFolders.h"
#include "views/text/vtkZeFreeTypeUtilities.h"

namespace {

CTolvaneApp* g_app = nullptr;

void Trace(std::wstring_view text) { plat::OutputDebugStringW(text); }

// What users start: the launcher beside this program when there is one (the file association
// should start the program as they do), else this program.
std::wstring StartedProgramPath() {
  const std::wstring self = plat::ExecutablePath();
  const std::wstring launcher = plat::ExecutableFolder() + plat::WidePath(launch::kLauncherName);
  std::error_code ignored;
  if (!self.empty() && self != launcher &&
      std::filesystem::is_regular_file(plat::NativePath(launcher), ignored))
    return launcher;
  return self;
}

// The box when memory runs out (CrashHandler), in the language of the settings once its file
// is chosen (empty before: the handler's English words).
MemoryShortWords MemoryShortBox() {
  if (LanguageFilePath.empty()) return {};
  const std::wstring text = LoadLangString(L"ID_MSG_MEMORY_SHORT");
  if (text == L"Not found") return {};
  return {plat::WideToUtf8(LoadLangString(L"IDD102_Title")), plat::WideToUtf8(text),
          InterfaceQtLocale()};
}

}  // namespace

AppServices AppServices::Default() {
  AppServices services;
  services.executablePath = StartedProgramPath();
  // A crashed session starts again as users start it.
  services.installCrashHandler = [started = services.executablePath] {
    CrashHandlerOptions options;
    options.restartProgram = plat::NativePath(started);
    options.memoryShortWords = MemoryShortBox;
    CrashHandler::Install(options);
  };
  services.associations = std::make_shared<XdgFileAssociationStore>(
      XdgFileAssociationStore::UserDataHome(), XdgFileAssociationStore::UserConfigHome());
  services.showInstanceMessage = [](const std::wstring& text) {
    plat::MessageBox(0, text, L"Tolvane", MB_OK);
  };
  services.startAdapterMemoryQuery = [] {
    auto query = std::make_shared<AdapterMemoryQuery>();
    return std::function<std::int64_t()>([query] { return query->Wait(); });
  };
  services.prepareDataRead = [](const std::wstring& folder) {
    zect::zd::PrepareVolumeMemory(folder);
  };
  services.runMainWindow = [] { RunMainWindow(); };
  return services;
}

CTolvaneApp::CTolvaneApp(AppServices services) : services_(std::move(services)) {
  if (services_.installCrashHandler) services_.installCrashHandler();
  g_app = this;
}

CTolvaneApp::~CTolvaneApp() {
  if (g_app == this) g_app = nullptr;
}

CTolvaneApp* CTolvaneApp::Get() { return g_app; }

int CTolvaneApp::InitInstance(const std::wstring& commandLine) {
  Trace(L"文件关联检测--CheckFileRelation()");
  // Without a known executable there is nothing an association could start.
  if (services_.associations && !services_.executablePath.empty())
    CheckFileRelation(*services_.associations, services_.executablePath);
  RegisterDicomCodecs();

  if (!ComputeInstallRoot()) {
    CleanupDicomCodecs();
    return kExitNormal;
  }
  Trace(L"读入初始化参数");
  ReadConfig();
  LoadLanguageFile(StudyInfo.LANGUAGE);
  // One overlay font for the whole run, by the language of the settings just read.
  vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(StudyInfo.LANGUAGE));
  if (!EnsureSingleInstance()) {
    CleanupDicomCodecs();
    return kExitAlreadyRunning;
  }
  InitDataFolder();
  // What a print killed midway left; running jobs hold theirs.
  print_spool::RemoveAbandoned();

  if (commandLine.empty())
    Trace(L"读取路径共享内存，并加载语言文件");
  else
    Trace(L"路径通过命令行传入！");
  DataFolderPath = DataFolderFromCommandLine(commandLine, GetSliceDataPath());
  Trace(L"文件关联，直接跳过ReadShareMemory()");

  // The adapter is asked by the main window beside its data read (StartDisplayCardQuery):
  // a GL context of its own costs the start-up time otherwise.
  Trace(L"QueryDisplayCardInfo（）查询显卡参数");
  Trace(L"dcm数据路径：");
  Trace(DataFolderPath);
  if (services_.prepareDataRead && !DataFolderPath.empty())
    services_.prepareDataRead(DataFolderPath);

  if (services_.runMainWindow) services_.runMainWindow();
  CleanupDicomCodecs();
  return kExitNormal;
}

bool CTolvaneApp::ComputeInstallRoot() {
  const std::wstring root = plat::InstallRootOf(services_.executablePath);
  AppPaths::SetInstallRoot(root);
  if (root.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(plat::NativePath(root), ec);
}

void CTolvaneApp::StartDisplayCardQuery() {
  // Configured: the adapter is not asked.
  if (pendingAdapterAnswer_ || StudyInfo.Settings.DISPLAY_MEMORY >= 0) return;
  if (services_.startAdapterMemoryQuery)
    pendingAdapterAnswer_ = services_.startAdapterMemoryQuery();
}

void CTolvaneApp::QueryDisplayCardInfo() {
  StartDisplayCardQuery();
  const std::function<std::int64_t()> answer = std::exchange(pendingAdapterAnswer_, {});
  AppSettings& settings = StudyInfo.Settings;
  if (settings.DISPLAY_MEMORY >= 0) return;
  ApplyAdapterMemory(settings, answer ? answer() : 0);
}

void CTolvaneApp::InitDataFolder() { dataFolder_ = GetDataPath(); }

void CTolvaneApp::ReadConfig() { ReadAppConfig(GetConfigFilePath(), StudyInfo); }

void CTolvaneApp::WriteConfig() {
  // A negative value in the file is replaced by the detected size at the first save.
  QueryDisplayCardInfo();
  WriteAppConfig(GetConfigFilePath(), StudyInfo);
}

void CTolvaneApp::LoadLanguageFile(int languageIndex) {
  // The stored index stays as it is (it is written back unchanged); an index outside 0..3
  // names no file, so the English one is used.
  UseInterfaceLanguage(languageIndex, GetLanguagePath());
}

bool CTolvaneApp::EnsureSingleInstance() {
  if (StudyInfo.Settings.ONLY_ONE_INSTANCE == 0) return true;
  // Held for the whole run; the kernel releases it when the process ends.
  instanceLock_ = std::make_unique<plat::SingleInstanceLock>("Tolvane");
  if (instanceLock_->TryAcquire() != plat::InstanceLockResult::HeldByAnother) return true;
  if (services_.showInstanceMessage)
    services_.showInstanceMessage(LoadLangString(L"ID_MESSAGE_INSTANCE_ALREADY_RUN"));
  return false;
}

std::wstring CTolvaneApp::CommandLineOf(int argc, const char* const argv[]) {
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += L' ';
    commandLine += plat::WidePath(argv[i]);
  }
  return commandLine;
}

std::wstring CTolvaneApp::DataFolderFromCommandLine(const std::wstring& commandLine,
                                                    const std::wstring& sliceDataPath) {
  if (commandLine.empty()) return sliceDataPath;
  const auto slash = commandLine.rfind(L'/');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : commandLine.substr(0, slash);
  std::erase(folder, L'"');
  return folder;
}

std::wstring CTolvaneApp::GetInstallRoot() const { return AppPaths::GetInstallRoot(); }
std::wstring CTolvaneApp::GetBinPath() const { return AppPaths::GetBinPath(); }
std::wstring CTolvaneApp::GetConfigPath() const { return AppPaths::GetConfigPath(); }
std::wstring CTolvaneApp::GetConfigFilePath() const { return AppPaths::GetConfigFilePath(); }
std::wstring CTolvaneApp::GetLanguagePath() const { return AppPaths::GetLanguagePath(); }
std::wstring CTolvaneApp::GetDataPath() const { return AppPaths::GetDataPath(); }
std::wstring CTolvaneApp::GetSliceDataPath() const { return AppPaths::GetSliceDataPath(); }
std::wstring CTolvaneApp::GetPrintPath() const { return AppPaths::GetPrintPath(); }
std::wstring CTolvaneApp::GetPrintCTPath() const { return AppPaths::GetPrintCTPath(); }
std::wstring CTolvaneApp::GetDefaultPanPath() const { return AppPaths::GetDefaultPanPath(); }
std::wstring CTolvaneApp::GetDefault3DApPath() const { return AppPaths::GetDefault3DApPath(); }
