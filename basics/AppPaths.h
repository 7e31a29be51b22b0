#pragma once
// Folders of the installation. The install root is the parent of the executable's folder
// (the program lives in <root>/Bin/). Every part builds its paths from these getters.
// Only the two CT-DATA getters come without a trailing separator.
#include <string>

class AppPaths {
 public:
  /// The executable's folder, ending with '/' (crash files, error log, temporary files).
  static std::wstring ExecutableFolder();

  /// Fixes the install root (at start, or a test's temporary root). Until it is set the
  /// root is the parent of the running executable's folder (empty when there is none).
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
