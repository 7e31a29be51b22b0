#pragma once
// The one application object: prepares the process, reads the configuration, enforces
// the single-instance option, picks the language and the data folder, then runs the main
// window, which has the graphics memory measured beside its data read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FileAssociationStore;
namespace plat {
class SingleInstanceLock;
}

/// What the start-up asks of its surroundings; tests replace each part.
struct AppServices {
  /// Installs the process's crash handler (at construction); tests leave it empty.
  std::function<void()> installCrashHandler;
  /// Full path of what users start (the launcher beside the running program when there is
  /// one): the file association starts it, and the install root is derived from it.
  std::wstring executablePath;
  /// Where the ".dcm" association is kept; null: the current user's desktop.
  std::shared_ptr<FileAssociationStore> associations;
  /// Shows the "already running" text; default: a message box with an OK button.
  std::function<void(const std::wstring& text)> showInstanceMessage;
  /// Starts asking the adapter's memory and returns what waits for the answer in MB (0
  /// unknown); default: OpenGL on a thread of its own, then DRM sysfs.
  std::function<std::function<std::int64_t()>()> startAdapterMemoryQuery;
  /// Starts making memory ready for the volume of the data folder while the window starts
  /// (the read begins at the start timer); default: PrepareVolumeMemory.
  std::function<void(const std::wstring& folder)> prepareDataRead;
  /// The main window's run; default: RunMainWindow.
  std::function<void()> runMainWindow;

  /// The services of the real program.
  static AppServices Default();
};

/// Exit codes of InitInstance.
constexpr int kExitNormal = 0;
constexpr int kExitAlreadyRunning = 0;

class CTolvaneApp {
 public:
  /// Installs the crash handler through the services.
  explicit CTolvaneApp(AppServices services = AppServices::Default());
  ~CTolvaneApp();
  CTolvaneApp(const CTolvaneApp&) = delete;
  CTolvaneApp& operator=(const CTolvaneApp&) = delete;

  /// The application object of the process (the last one constructed), or null.
  static CTolvaneApp* Get();

  /// Runs the whole start-up and the main window; commandLine is the text after the
  /// program name. Returns the process exit code.
  int InitInstance(const std::wstring& commandLine);

  /// Install root = parent of the executable's folder; false when it is empty or does not exist.
  bool ComputeInstallRoot();
  /// The data folder member = GetDataPath().
  void InitDataFolder();
  /// Fills LANGUAGE and the settings of StudyInfo from the configuration file.
  void ReadConfig();
  /// Writes them back (only on the user's save-and-quit answer), with the measured graphics
  /// memory.
  void WriteConfig();
  /// Sets LANGUAGE, LanguageFilePath and the language of Qt's own texts from a language
  /// index (UseInterfaceLanguage); an index outside 0..3 means English.
  void LoadLanguageFile(int languageIndex);
  /// With ONLY_ONE_INSTANCE set: false (after the message) when another instance runs.
  [[nodiscard]] bool EnsureSingleInstance();
  /// With a negative DISPLAY_MEMORY: starts asking the adapter, so the answer comes while
  /// other work goes on. UI thread.
  void StartDisplayCardQuery();
  /// A negative DISPLAY_MEMORY becomes the adapter's size in MB, else 128: the answer of the
  /// query started before (waited for), or of one asked now. UI thread.
  void QueryDisplayCardInfo();

  /// The text after the program name, as the file association passes one file: the arguments
  /// joined by blanks, their bytes kept whether or not they are UTF-8 (plat::WidePath).
  static std::wstring CommandLineOf(int argc, const char* const argv[]);

  /// DataFolderPath for a command line: the slice folder when it is empty, else the text
  /// before its last '/' with every double quote removed.
  static std::wstring DataFolderFromCommandLine(const std::wstring& commandLine,
                                                const std::wstring& sliceDataPath);

  std::wstring GetInstallRoot() const;
  std::wstring GetBinPath() const;
  std::wstring GetConfigPath() const;
  std::wstring GetConfigFilePath() const;
  std::wstring GetLanguagePath() const;
  std::wstring GetDataPath() const;
  std::wstring GetSliceDataPath() const;
  std::wstring GetPrintPath() const;
  std::wstring GetPrintCTPath() const;
  std::wstring GetDefaultPanPath() const;
  std::wstring GetDefault3DApPath() const;
  /// The data folder member (root + "/CT-DATA").
  std::wstring GetDataFolder() const { return dataFolder_; }

 private:
  AppServices services_;
  std::wstring dataFolder_;
  std::unique_ptr<plat::SingleInstanceLock> instanceLock_;
  std::function<std::int64_t()> pendingAdapterAnswer_;
};
