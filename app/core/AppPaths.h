#pragma once
// Folders of the installation. The install root is the parent of the executable's folder
// (the program lives in <root>/Bin/). Every part builds its paths from these getters.
// Only the two CT-DATA getters come without a trailing separator.
#include <string>
#include <string_view>

class AppPaths {
public:
  /// Install root of an executable path: cut at the last '/', then again at the last '/';
  /// empty when a cut finds no '/' or finds it at the first position.
  static std::wstring InstallRootFromExecutable(std::wstring_view executablePath);

  /// Full path of the running executable (/proc/self/exe).
  static std::wstring ExecutablePath();
  /// The executable's folder, ending with '/' (crash files, error log, temporary files).
  static std::wstring ExecutableFolder();

  /// Fixes the install root (at start, or a test's temporary root). Until it is set the
  /// root is computed from the running executable.
  static void SetInstallRoot(std::wstring root);

  static std::wstring GetInstallRoot();
  static std::wstring GetBinPath();          ///< root + "/Bin/"
  static std::wstring GetConfigPath();       ///< root + "/Config/"
  static std::wstring GetConfigFilePath();   ///< root + "/Config/Tolvane.cfg"
  static std::wstring GetLanguagePath();     ///< root + "/Config/Language/"
  static std::wstring GetDataPath();         ///< root + "/CT-DATA"
  static std::wstring GetSliceDataPath();    ///< root + "/CT-DATA/SLC/"
  static std::wstring GetPrintPath();        ///< root + "/Print/"
  static std::wstring GetPrintCTPath();      ///< root + "/Print/CT/"
  static std::wstring GetDefaultPanPath();   ///< root + "/Resource/DefaultPan/"
  static std::wstring GetDefault3DApPath();  ///< root + "/Resource/Default3DApParams/"
};
