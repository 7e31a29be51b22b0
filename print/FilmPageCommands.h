#pragma once
// What the film print page's file and printer buttons do: import a layout file, export the
// page as BMP or DICOM, print it, import a DICOM image as a film image, and start the DICOM
// print job and report its result. The page supplies its controls, boxes and file dialogs
// through FilmCommandHost, so the commands run (and are tested) without the page.
#include <optional>
#include <string>

#include "platform/core/WinTypes.h"

class FilmPage;
class FilmPrintJob;
struct FilmImageItem;
struct FilmPrintSettings;

class FilmCommandHost {
 public:
  virtual ~FilmCommandHost() = default;
  // File dialogs: the chosen path, nullopt when cancelled.
  /// Open, filter "Layout Files (*.fpl)|*.fpl||".
  virtual std::optional<std::wstring> AskLayoutFile() = 0;
  /// Save, default extension ".bmp", filter "BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||",
  /// asking before overwriting.
  virtual std::optional<std::wstring> AskExportFile(const std::wstring& proposedName) = 0;
  /// Open, default extension ".dcm", proposed name "*.dcm", filter "DICOM file (*.dcm)|*.dcm||".
  virtual std::optional<std::wstring> AskDicomFile() = 0;

  // Boxes.
  virtual void Warn(const std::wstring& text) = 0;
  virtual void Inform(const std::wstring& text) = 0;
  virtual bool AskYesNo(const std::wstring& text) = 0;
  /// A plain box with an OK button.
  virtual void ShowText(const std::wstring& text) = 0;

  // The page.
  /// The film sheet, or null while it is not made.
  virtual FilmPage* Canvas() = 0;
  virtual void AppendLayoutName(const std::wstring& name) = 0;
  /// Selects the first layout list item that begins with name (any case); false when none.
  virtual bool SelectLayoutStartingWith(const std::wstring& name) = 0;
  virtual void Adjust() = 0;
  virtual std::wstring TitleText() = 0;
  virtual void SetInfoText(const std::wstring& text) = 0;
  /// Renders title and subtitle into the film header and shows it.
  virtual void SetHeader(const std::wstring& title, const std::wstring& subtitle) = 0;
  virtual bool AddFilmImage(const FilmImageItem& item) = 0;
  /// Asks for a printer and prints; the result is not reported.
  virtual bool PrintToPrinter() = 0;
  virtual void OpenWithDesktop(const std::wstring& path) = 0;
  /// The film file written for DICOM printing.
  virtual std::wstring FilmFile() = 0;
  /// Printer combo 1459's selection, 0..6.
  virtual int SelectedPrinter() = 0;
  /// Index of the loaded data's film entries (FilmDataKind).
  virtual int FilmKind() = 0;
  virtual FilmPrintSettings& Settings() = 0;
  /// Where UM_DICOM_PRINT_DONE goes.
  virtual HWND PageWindow() = 0;
  /// A job runs: the page refuses images and all its controls are disabled.
  virtual void SetFilmBusy(bool busy) = 0;
};

class FilmPageCommands {
 public:
  /// job: the print job record and worker (the process-wide one by default).
  explicit FilmPageCommands(FilmCommandHost& host, FilmPrintJob* job = nullptr);

  void ImportLayout();                      ///< command 1272
  void Export();                            ///< command 1307
  void Print();                             ///< command 1277
  void ImportDicom();                       ///< command 1308
  void DicomPrint();                        ///< command 1274
  void PrintResult(int result);             ///< UM_DICOM_PRINT_DONE

  FilmPrintJob& Job() { return *job_; }

 private:
  FilmCommandHost& host_;
  FilmPrintJob* job_;
};

/// How the export writes a path: by its ending, any case.
enum class FilmExportKind { None, Bmp, Dicom };
FilmExportKind FilmExportKindOf(const std::wstring& path);
