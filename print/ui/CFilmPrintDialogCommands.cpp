// The film print page's commands of layout import, export, printing and DICOM import, and its
// DICOM print job: FilmPageCommands does the work; the page answers with its controls, its
// message boxes and its file dialogs.
#include "print/ui/CFilmPrintDialog.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>

#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/ui/LanguageMessageBox.h"
#include "platform/core/Process.h"
#include "platform/ui/MessageBox.h"
#include "print/FilmPageCommands.h"
#include "print/FilmPrintJob.h"
#include "print/ui/CFilmPrint.h"

// What the commands ask of the page.
class CFilmPrintDialog::CommandHost : public FilmCommandHost {
 public:
  // A command works on the data kind's page, even when its setup still waits.
  explicit CommandHost(CFilmPrintDialog& page) : page_(page) { page_.ApplyPendingFilmSetup(); }

  std::optional<std::wstring> AskLayoutFile() override { return Ask(FilmFileQuestion::Layout, {}); }
  std::optional<std::wstring> AskExportFile(const std::wstring& proposedName) override {
    return Ask(FilmFileQuestion::Export, proposedName);
  }
  std::optional<std::wstring> AskDicomFile() override { return Ask(FilmFileQuestion::Dicom, {}); }
  void Warn(const std::wstring& text) override { Box(text, MB_OK | MB_ICONWARNING); }
  void Inform(const std::wstring& text) override { Box(text, MB_OK | MB_ICONINFORMATION); }
  bool AskYesNo(const std::wstring& text) override {
    // Anything but IDYES counts as no, so a box that ends without a clear Yes declines the
    // question.
    return Box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
  void ShowText(const std::wstring& text) override { Box(text, MB_OK); }
  FilmPage* Canvas() override { return page_.Canvas(); }
  void AppendLayoutName(const std::wstring& name) override {
    // Goes to the end of the list, so positions 0 to 14 stay the built-in grids; the first name
    // added after those 15 lands at kFirstNamedLayout.
    page_.layoutList_->addItem(QString::fromStdWString(name));
  }
  bool SelectLayoutStartingWith(const std::wstring& name) override {
    return page_.SelectLayoutStartingWith(name);
  }
  void Adjust() override { page_.OnAdjust(); }
  std::wstring TitleText() override { return page_.TitleText(); }
  void SetInfoText(const std::wstring& text) override { page_.SetInfoText(text); }
  void SetHeader(const std::wstring& title, const std::wstring& subtitle) override {
    // Redraws only when the canvas answers true to the new header. canvas_ is used directly, so it
    // must exist before a command sets a header.
    if (page_.canvas_->SetHeader(title, subtitle)) page_.canvas_->RenderScreen();
  }
  bool AddFilmImage(const FilmImageItem& item) override { return page_.AddFilmImage(item); }
  bool PrintToPrinter() override { return page_.canvas_->PrintToPrinter(); }
  void OpenWithDesktop(const std::wstring& path) override {
    plat::ProcessOptions options;
    options.hidden = true;
    (void)plat::RunProcess(L"xdg-open", {path}, options, 0);
  }
  std::wstring FilmFile() override { return page_.filmFile_; }
  // Qt gives -1 when the box has no current entry; max(0, -1) makes it 0, which the caller cannot
  // tell from the first printer.
  int SelectedPrinter() override { return std::max(0, page_.printer_->currentIndex()); }
  int FilmKind() override { return page_.dataKind_; }
  // The page's own settings, not a copy: what a command changes here is what the page's destructor
  // writes to the settings file.
  FilmPrintSettings& Settings() override { return *page_.settings_; }
  HWND PageWindow() override { return page_.GetSafeHwnd(); }
  // Flag and widget state change together: IsFilmBusy answers from the flag, while disabling the
  // page also disables its child controls, so no button starts a second command meanwhile.
  void SetFilmBusy(bool busy) override {
    page_.FilmBusy = busy;
    page_.setEnabled(!busy);
  }

 private:
  std::optional<std::wstring> Ask(FilmFileQuestion question, const std::wstring& proposedName) {
    // An asker given to SetFileAsker takes precedence, and then no dialog opens.
    if (page_.fileAsker_) return page_.fileAsker_(question, proposedName);
    return AskFilmFile(&page_, question, proposedName);
  }
  int Box(const std::wstring& text, UINT type) {
    return LanguageMessageBox(page_.GetSafeHwnd(), text, std::wstring(), type);
  }
  CFilmPrintDialog& page_;
};

void CFilmPrintDialog::OnImportLayout() {
  CommandHost host(*this);
  FilmPageCommands(host).ImportLayout();
}

// The host lives on this stack frame, so a job that outlasts the call must not keep a reference to
// it; the result comes later to OnPrintResult, which builds its own host.
void CFilmPrintDialog::OnDicomPrint() {
  CommandHost host(*this);
  FilmPageCommands(host).DicomPrint();
}

void CFilmPrintDialog::OnPrint() {
  CommandHost host(*this);
  FilmPageCommands(host).Print();
}

void CFilmPrintDialog::OnExport() {
  CommandHost host(*this);
  FilmPageCommands(host).Export();
}

void CFilmPrintDialog::OnImportDicom() {
  CommandHost host(*this);
  FilmPageCommands(host).ImportDicom();
}

// Returns 1 whatever the result was; the outcome itself goes to PrintResult.
LRESULT CFilmPrintDialog::OnPrintResult(int result) {
  CommandHost host(*this);
  FilmPageCommands(host).PrintResult(result);
  return 1;
}
