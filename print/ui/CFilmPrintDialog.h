#pragma once
// The print tab's page (dialog 207): the film canvas and, beside it, the layout list, film
// size, resolution, orientation, title and patient information, the printer choice and the
// buttons that adjust, import, export and print. The composers of view images hand their
// images to AddFilmImage; the per-kind film setup lives in the film print settings.
#include <functional>
#include <memory>
#include <string>

#include "ports/FilmPort.h"
#include "ports/TabPageDialog.h"
#include "print/FilmSetup.h"
#include "print/ui/FilmFileDialogs.h"

class CFilmPrint;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct FilmPrintSettings;

class CFilmPrintDialog : public TabPageDialog, public IFilmPage {
 public:
  static constexpr UINT IDD = IDD_FILM_PAGE;
  // Controls.
  static constexpr int kGroupBox = 1275;
  static constexpr int kLayoutLabel = 1268;
  static constexpr int kLayoutList = 4269;
  static constexpr int kImportLayout = 1272;
  static constexpr int kRedirection = 1066;
  static constexpr int kSizeLabel = 1269;
  static constexpr int kFilmSize = 1021;
  static constexpr int kResolutionLabel = 1271;
  static constexpr int kResolution = 5123;
  static constexpr int kTitleLabel = 1297;
  static constexpr int kTitle = 1296;
  static constexpr int kInfoLabel = 1270;
  static constexpr int kInfo = 1293;
  static constexpr int kAdjust = 1273;
  static constexpr int kExport = 1307;
  static constexpr int kImportDicom = 1308;
  static constexpr int kPrinterLabel = 1276;
  static constexpr int kPrinter = 1459;
  static constexpr int kDicomPrint = 1274;
  static constexpr int kPrint = 1277;
  /// Layout list positions 0..14 are the built-in grids; named layouts follow.
  static constexpr int kFirstNamedLayout = 15;

  /// settings: the film block of the configuration (kept, not owned).
  CFilmPrintDialog(FilmPrintSettings* settings, plat::WindowBase* parent);
  /// Writes the settings to the settings file.
  ~CFilmPrintDialog() override;

  /// Opens a configuration file on path and writes the settings into it; 0 on success.
  static int SaveSettingsFile(const std::wstring& path, const FilmPrintSettings& settings);

  // IFilmPage
  void SetInvertedBackground(bool on) override;
  void ApplyLanguage() override;
  bool IsFilmBusy() const override { return FilmBusy; }
  void UpdatePatientInfo() override;
  bool AddFilmImage(const FilmImageItem& item) override;
  FilmLinkedCells* LinkedCells() override { return &links_; }
  FilmPage* Canvas() override;
  bool TakeLayoutChanged() override;
  void SetColorPlacement(bool on) override;
  void SetGrayDisplay(bool on) override;
  void SetColorSource(FilmColorSource&& source) override;

  /// Film size, resolution, orientation and layout from the data kind's settings (true) or
  /// from the controls (false), applied to the canvas; false when any of them is refused.
  bool ApplyFilmSetup(bool fromSettings);
  /// Command 1273.
  void OnAdjust();
  /// UM_FILM_DATA_KIND: the kind of the loaded data (StudyInfo's DataKind). Its film setup
  /// is applied at once on a shown page, else when the page is shown or first used (the page
  /// buffers are tens of MB: not made while the program starts).
  LRESULT OnDataKind(int dataKind);
  /// A data kind's film setup waits for the page to be shown or used.
  bool FilmSetupPending() const { return setupPending_; }
  /// The patient line into the info box, then the header of the study's DICOM file (file, or
  /// with an empty one the loaded series' first file) written as the film file, its template
  /// (WriteStudyTemplate). False, with no film file left, when that fails.
  bool PrepareStudyTemplate(const std::wstring& file);
  /// UM_DICOM_PRINT_DONE: the page enabled again and the print result shown.
  LRESULT OnPrintResult(int result);
  /// Stands in for the file dialogs of the commands (tests); empty: the dialogs.
  void SetFileAsker(FilmFileAsker asker) { fileAsker_ = std::move(asker); }
  /// Where PrepareStudyTemplate finds the loaded series' first file.
  void SetStudyFileSource(std::function<std::wstring()> source) { studyFile_ = std::move(source); }

  // State the main window and the tests read.
  CFilmPrint* FilmCanvas() const { return canvas_.get(); }
  int CurrentWidth() const { return currentWidth_; }
  int CurrentHeight() const { return currentHeight_; }
  const std::wstring& CurrentLayout() const { return currentLayout_; }
  int DataKind() const { return dataKind_; }
  const std::wstring& FilmFile() const { return filmFile_; }
  const std::wstring& SettingsFile() const { return settingsFile_; }
  const std::wstring& LayoutFolder() const { return layoutFolder_; }

  /// A DICOM print job runs, or the canvas was not made.
  bool FilmBusy = false;
  /// Set after each successful adjustment; read and cleared by the main window.
  bool LayoutChanged = false;

 protected:
  void OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
  /// Escape never reaches the page's default handling.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  bool CreateFilmCanvas();
  void FillControls();
  void FillLayoutList();
  void OnLayoutSelChange();
  /// Selects the first list item that begins with name (any case); false when none.
  bool SelectLayoutStartingWith(const std::wstring& name);
  bool ApplyLayout(int position, const std::wstring& name, bool preview);
  std::wstring InfoText() const;
  void SetInfoText(const std::wstring& text);
  std::wstring TitleText() const;
  void SetPrintButtonsEnabled(bool enabled);
  /// The data kind's film setup, when it waits.
  void ApplyPendingFilmSetup();

  // The commands of import, export and printing (CFilmPrintDialogCommands.cpp).
  class CommandHost;
  void OnImportLayout();
  void OnDicomPrint();
  void OnPrint();
  void OnExport();
  void OnImportDicom();

  FilmLinkedCells links_;
  std::wstring printPath_;
  std::wstring printCTPath_;
  std::wstring layoutFolder_;
  std::wstring filmFile_;
  std::wstring settingsFile_;
  std::unique_ptr<CFilmPrint> canvas_;
  bool canvasMade_ = false;
  FilmPrintSettings* settings_;
  int currentWidth_ = 0;
  int currentHeight_ = 0;
  std::wstring currentLayout_;
  int dataKind_ = 0;
  bool setupPending_ = false;
  std::function<std::wstring()> studyFile_;
  FilmFileAsker fileAsker_;

  QListWidget* layoutList_ = nullptr;
  QCheckBox* redirection_ = nullptr;
  QComboBox* filmSize_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QComboBox* printer_ = nullptr;
};
