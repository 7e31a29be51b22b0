#pragma once
// What the film print page remembers between runs: title, per-kind film setup and the
// seven DICOM film printers. Lives inside AppSettings; read and written through CfgFile.
#include <array>
#include <string>

class CfgFile;

/// Index of the per-kind film entries.
enum FilmDataKind : int { FilmKindCT = 0, FilmKindPA = 1, FilmKindCE = 2, FilmKindDEF = 3 };

constexpr int kFilmKindCount = 4;
constexpr int kFilmPrinterCount = 7;
/// Texts are read into a buffer of this many characters (terminator included): 31 kept.
constexpr int kFilmTextCapacity = 32;

struct FilmPrintSettings {
  template <class T>
  using PerKind = std::array<T, kFilmKindCount>;
  template <class T>
  using PerPrinter = std::array<T, kFilmPrinterCount>;

  int CURRENT_PRINTER_ID = 0;  ///< printer chosen last, 0..6; always 0 after a read
  std::wstring Title;
  PerKind<std::wstring> Layout;        ///< grid name such as "3 X 3" or a layout file's name
  PerKind<bool> Redirection{};         ///< 0 or 1 in the file
  PerKind<std::wstring> FilmSizeID;    ///< for instance "14INX17IN"
  PerKind<std::wstring> ResolutionID;  ///< for instance "200 DPI"

  // Printer entries 0..6 (shown as 1..7); passed unchanged to the print client.
  PerPrinter<std::wstring> Description;
  PerPrinter<std::wstring> Hostname;
  PerPrinter<std::wstring> Aec;  ///< the printer's application entity title
  PerPrinter<std::wstring> Aet;  ///< our own application entity title
  PerPrinter<std::wstring> MediumType;
  PerPrinter<std::wstring> FilmDestination;
  PerPrinter<std::wstring> MagnificationType;
  PerPrinter<std::wstring> SmoothingType;
  PerPrinter<std::wstring> MinDensity;
  PerPrinter<std::wstring> MaxDensity;
  PerPrinter<std::wstring> BorderDensity;
  PerPrinter<std::wstring> EmptyImageDensity;
  PerPrinter<int> Port{};
  PerPrinter<int> MaxPDU{};
  PerPrinter<int> ImplicitOnly{};
  PerPrinter<int> Copies{};
  PerPrinter<int> Orientation{};  ///< 0 portrait, 1 landscape, 2 printer default
  PerPrinter<int> Trim{};         ///< 0 on, 1 off, 2 printer default
  PerPrinter<int> SupportsPresentationLUT{};
  PerPrinter<int> SupportsAnnotation{};
  PerPrinter<int> Supports12bit{};
  PerPrinter<int> PLUTinFilmSession{};
  PerPrinter<int> RequiresMatchingLUT{};
  PerPrinter<int> PreferSCPLUTRendering{};
};

/// Reads section "CTFilmPrint" (title, per-kind keys, printer 1) and "CTFilmPrint2".."7";
/// sets CURRENT_PRINTER_ID to 0 and writes 0 into the file. Orientation and Trim outside
/// 0..2 become 2. Returns 0.
int ReadFilmPrintSettings(CfgFile& file, FilmPrintSettings& settings);

/// Writes every field back to the same keys and sections. Returns 0.
int WriteFilmPrintSettings(CfgFile& file, const FilmPrintSettings& settings);
