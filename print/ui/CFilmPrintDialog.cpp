/*
 * Runs the film page of the program: it turns film size, resolution, layout, direction and texts
 * into a sheet on canvas_ and puts images into its cells. ApplyFilmSetup does the building, either
 * from the settings saved for the data kind or from the controls. A new data kind marks a setup as
 * pending; it is applied when the page is visible or before it is next used, so the methods that
 * place images or hand out the page call ApplyPendingFilmSetup first. Choices made with Adjust are
 * kept in settings_ and written to settingsFile_ at destruction.
 */
#include "print/ui/CFilmPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/CfgFile.h"
#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "print/FilmFiles.h"
#include "print/FilmPrintJob.h"
#include "print/ui/CFilmPrint.h"

namespace {
QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

// Left edge of the controls beside the canvas, and their widths.
constexpr int kColumnX = 580;
constexpr int kLabelWidth = 80;
constexpr int kFieldWidth = 130;
constexpr int kRowHeight = 24;

template <class Control>
Control* WithId(Control* control, int controlId) {
  plat::SetControlId(control, controlId);
  return control;
}

/// The per-kind key of the data kind (0 CT, 1 PA, 2 CE, 3 other).
std::size_t KindIndex(int dataKind) {
  // Clamped so that the per-kind settings are not indexed outside their range: -1 becomes 0 and a
  // value too large becomes the last kind.
  return static_cast<std::size_t>(std::clamp(dataKind, 0, kFilmKindCount - 1));
}

/// The patient line of the film header; exam and number captions as given.
std::wstring PatientLine(const wchar_t* examCaption, const wchar_t* numberCaption) {
  std::wstring text = StudyInfo.PatientName + L"/" + StudyInfo.PatientID + L"/" +
                      StudyInfo.PatientSex + examCaption + StudyInfo.SeriesDate;
  if (!AccessionNumber.empty()) text += numberCaption + AccessionNumber + L" ";
  return text;
}
}  // namespace

// Members are initialised in the order the class declares them, so printCTPath_ must stand before
// layoutFolder_, filmFile_ and settingsFile_, which are built from it.
CFilmPrintDialog::CFilmPrintDialog(FilmPrintSettings* settings, plat::WindowBase* parent)
    : TabPageDialog(IDD, parent),
      printPath_(AppPaths::GetPrintPath()),
      printCTPath_(AppPaths::GetPrintCTPath()),
      layoutFolder_(printCTPath_ + L"layout/"),
      filmFile_(printCTPath_ + L"film.dcm"),
      settingsFile_(printCTPath_ + L"config/params.cfg"),
      canvas_(std::make_unique<CFilmPrint>()),
      settings_(settings) {
  BuildControls();
  MapMessage(UM_FILM_DATA_KIND, [this](WPARAM wParam, LPARAM) {
    return OnDataKind(static_cast<int>(wParam));
  });
  MapMessage(UM_DICOM_PRINT_DONE, [this](WPARAM wParam, LPARAM) {
    return OnPrintResult(static_cast<int>(wParam));
  });
  MapCommand(kAdjust, [this] { OnAdjust(); });
  MapCommand(kImportLayout, [this] { OnImportLayout(); });
  MapCommand(kDicomPrint, [this] { OnDicomPrint(); });
  MapCommand(kPrint, [this] { OnPrint(); });
  MapCommand(kExport, [this] { OnExport(); });
  MapCommand(kImportDicom, [this] { OnImportDicom(); });
}

CFilmPrintDialog::~CFilmPrintDialog() {
  // A print worker posts to this page: the program is closing, so its job is cancelled
  // rather than waited for (up to the sum of its time-outs).
  TheFilmPrintJob().Cancel();
  TheFilmPrintJob().JoinFor(std::chrono::seconds(5));
  if (settings_) SaveSettingsFile(settingsFile_, *settings_);
}

int CFilmPrintDialog::SaveSettingsFile(const std::wstring& path,
                                       const FilmPrintSettings& settings) {
  CfgFile file(path);
  return WriteFilmPrintSettings(file, settings);
}

void CFilmPrintDialog::BuildControls() {
  // Every control is a direct child of the page, so the language texts reach it.
  auto* group = WithId(new QGroupBox(QString::fromUtf8("排版 && 文字"), this), kGroupBox);
  // y is the running row position, shared by the helpers by reference. label leaves it alone and
  // field moves it on, so a label and its field share a row: Layout sits at 30, its 180-high list
  // moves y to 216, and the import button there moves it to 246.
  int y = 30;
  auto label = [this, &y](int id, const char* text) {
    AddStatic(this, id, QString::fromUtf8(text))->setGeometry(kColumnX + 10, y, kLabelWidth, 20);
  };
  auto field = [&y](QWidget* control, int height = kRowHeight) {
    control->setGeometry(kColumnX + 10 + kLabelWidth, y, kFieldWidth, height);
    y += height + 6;
  };
  auto button = [this, &y](int id, const char* text) {
    AddButton(this, id, QString::fromUtf8(text))
        ->setGeometry(kColumnX + 10, y, kLabelWidth + kFieldWidth, kRowHeight);
    y += kRowHeight + 6;
  };
  label(kLayoutLabel, "Layout:");
  layoutList_ = WithId(new QListWidget(this), kLayoutList);
  field(layoutList_, 180);
  connect(layoutList_, &QListWidget::currentRowChanged, this, [this] { OnLayoutSelChange(); });
  button(kImportLayout, "导入布局");
  redirection_ = WithId(new QCheckBox(QString::fromUtf8("切换方向"), this), kRedirection);
  redirection_->setGeometry(kColumnX + 10, y, kLabelWidth + kFieldWidth, 20);
  y += 26;
  label(kSizeLabel, "Size:");
  filmSize_ = WithId(new QComboBox(this), kFilmSize);
  filmSize_->setEditable(true);
  field(filmSize_);
  label(kResolutionLabel, "Resolution:");
  resolution_ = WithId(new QComboBox(this), kResolution);
  resolution_->setEditable(true);
  field(resolution_);
  label(kTitleLabel, "Title:");
  title_ = WithId(new QLineEdit(this), kTitle);
  field(title_);
  label(kInfoLabel, "Info:");
  info_ = WithId(new QPlainTextEdit(this), kInfo);
  field(info_, 70);
  button(kAdjust, "调整");
  button(kExport, "导出");
  button(kImportDicom, "导入DICOM");
  group->setGeometry(kColumnX, 5, kLabelWidth + kFieldWidth + 20, y);
  // The box is a sibling of the controls, not their parent, so it must stay at the bottom of the
  // stacking order or it would cover them.
  group->lower();
  y += 15;
  AddStatic(this, kPrinterLabel, QStringLiteral("DICOM Printer:"))
      ->setGeometry(kColumnX + 10, y, kLabelWidth + kFieldWidth, 20);
  y += 22;
  printer_ = WithId(new QComboBox(this), kPrinter);
  printer_->setGeometry(kColumnX + 10, y, kLabelWidth + kFieldWidth, kRowHeight);
  y += kRowHeight + 6;
  button(kDicomPrint, "胶片打印");
  button(kPrint, "打印");
}

void CFilmPrintDialog::OnInitDialog() {
  // Must come first: CreateFilmCanvas takes the canvas height from the page's height.
  if (auto* host = dynamic_cast<IPageHost*>(GetParentWindow())) setGeometry(host->PageArea());
  ApplyDialogLanguage(this, IDD);
  if (CreateFilmCanvas()) {
    FillControls();
    const AppSettings& settings = StudyInfo.Settings;
    SetInvertedBackground(StudyInfo.DataKind == kDataKindCT ? settings.PRINT_REVERSE_BG
                                                            : settings.PRINT_REVERSE_BG_2D);
  } else {
    FilmBusy = true;
    setEnabled(false);
  }
}

bool CFilmPrintDialog::CreateFilmCanvas() {
  // The canvas keeps a margin of 20 and ends at 740 at most. QRect takes inclusive corners, hence
  // the - 1: a page 800 high gives a canvas from 20,20 to 559,739, that is 540 by 720 pixels.
  const int bottom = std::min(height() - 20, 740);
  if (bottom <= 20) return false;
  canvasMade_ = canvas_->Create(QRect(QPoint(20, 20), QPoint(560 - 1, bottom - 1)), this,
                                CFilmPrint::kControlId);
  return canvasMade_ && canvas_->LoadLayoutFolder(layoutFolder_);
}

void CFilmPrintDialog::FillControls() {
  FillLayoutList();
  title_->setText(Q(settings_->Title));
  filmSize_->clear();
  for (const char* size : {"8INX10IN", "10INX12IN", "10INX14IN", "11INX14IN", "11INX17IN",
                           "14INX14IN", "14INX17IN", "24CMX24CM", "24CMX30CM", "A3", "A4"})
    filmSize_->addItem(QString::fromLatin1(size));
  filmSize_->setCurrentIndex(0);
  resolution_->clear();
  for (const char* dpi : {"STANDARD", "PROCESSOR", "75 DPI", "100 DPI", "150 DPI", "200 DPI",
                          "300 DPI", "600 DPI"})
    resolution_->addItem(QString::fromLatin1(dpi));
  resolution_->setCurrentIndex(0);
  printer_->clear();
  for (int i = 0; i < kFilmPrinterCount; ++i)
    printer_->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(
        Q(settings_->Description[static_cast<std::size_t>(i)])));
  printer_->setCurrentIndex(std::clamp(settings_->CURRENT_PRINTER_ID, 0, kFilmPrinterCount - 1));
}

void CFilmPrintDialog::FillLayoutList() {
  // Clearing the list and selecting a row would otherwise fire currentRowChanged and start a
  // preview.
  const QSignalBlocker quiet(layoutList_);
  layoutList_->clear();
  // The order matters: ApplyLayout tells grid names from named layouts by row number alone, so the
  // built-in names must come first.
  for (const std::wstring& name : FilmLayoutNames) layoutList_->addItem(Q(name));
  for (const std::wstring& name : canvas_->GetLayoutNames()) layoutList_->addItem(Q(name));
  layoutList_->setCurrentRow(0);
}

bool CFilmPrintDialog::ApplyLayout(int position, const std::wstring& name, bool preview) {
  if (position >= kFirstNamedLayout) return canvas_->ApplyLayoutByName(name, preview);
  int columns = 0, rows = 0;
  // The name gives columns first, the call wants rows first: "3 X 4" becomes rows 4, columns 3.
  std::swscanf(name.c_str(), L"%d X %d", &columns, &rows);
  return canvas_->ApplyGridLayout(rows, columns, preview);
}

void CFilmPrintDialog::OnLayoutSelChange() {
  const int position = layoutList_->currentRow();
  if (position < 0 || !canvasMade_) return;
  const std::wstring name = layoutList_->item(position)->text().toStdWString();
  if (name.empty()) return;
  if (position < kFirstNamedLayout) {
    int columns = 0, rows = 0;
    if (std::swscanf(name.c_str(), L"%d X %d", &columns, &rows) != 2) return;
  }
  ApplyLayout(position, name, true);  // a preview only: the page changes on Adjust
}

bool CFilmPrintDialog::SelectLayoutStartingWith(const std::wstring& name) {
  const QString wanted = Q(name);
  for (int i = 0; i < layoutList_->count(); ++i) {
    // The first row that begins with the name wins, whatever the case. Selecting it under the
    // blocker starts no preview; the caller applies the layout itself.
    if (layoutList_->item(i)->text().startsWith(wanted, Qt::CaseInsensitive)) {
      const QSignalBlocker quiet(layoutList_);
      layoutList_->setCurrentRow(i);
      return true;
    }
  }
  return false;
}

// Works through the steps below and stops at the first that fails; what earlier steps changed
// stays, and neither the settings nor the screen image are updated. With fromSettings the controls
// are filled from the data kind's saved choices, otherwise they are read as they stand.
bool CFilmPrintDialog::ApplyFilmSetup(bool fromSettings) {
  if (!canvasMade_) return false;
  const std::size_t kind = KindIndex(dataKind_);
  // 1-2: film size.
  if (fromSettings) filmSize_->setEditText(Q(settings_->FilmSizeID[kind]));
  const FilmSizeInches size = ParseFilmSize(filmSize_->currentText().toStdWString());
  // The parser's own spelling goes back into the box even when the size is refused; step 11 saves
  // the size from the box.
  if (Q(size.shownText) != filmSize_->currentText()) filmSize_->setEditText(Q(size.shownText));
  if (!size.ok) return false;
  // 3-4: resolution and pixels.
  if (fromSettings) resolution_->setEditText(Q(settings_->ResolutionID[kind]));
  std::wstring shownResolution;
  const int dpi = ParseFilmResolution(resolution_->currentText().toStdWString(), &shownResolution);
  if (Q(shownResolution) != resolution_->currentText()) resolution_->setEditText(Q(shownResolution));
  int width = FilmPixels(dpi, size.width);
  int height = FilmPixels(dpi, size.height);
  if (width < 1 || height < 1) return false;
  // 5-6: layout and orientation.
  std::wstring name;
  bool redirected = false;
  if (fromSettings) {
    name = settings_->Layout[kind];
    if (name.empty() || !SelectLayoutStartingWith(name)) return false;
    redirected = settings_->Redirection[kind];
    redirection_->setChecked(redirected);
  } else {
    if (layoutList_->currentRow() < 0) return false;
    name = layoutList_->currentItem()->text().toStdWString();
    if (name.empty()) return false;
    redirected = redirection_->isChecked();
  }
  // The swapped numbers are also what currentWidth_ and currentHeight_ keep, so turning 800 x 1000
  // into 1000 x 800 counts as a new size and makes a new page.
  if (redirected) std::swap(width, height);
  // 7-9: a new page only for a new size, the layout only for a new name.
  const bool sameSize = width == currentWidth_ && height == currentHeight_;
  if (!sameSize && !canvas_->CreatePage(width, height, dpi)) {
    // Width and height are at least 1 here, so the zeros match no later request and the next try
    // makes the page again.
    currentWidth_ = currentHeight_ = 0;
    return false;
  }
  // A new page needs its layout even when the name is unchanged. With size and name both unchanged
  // neither call runs, so only the texts and the screen image are renewed.
  if (!sameSize || name != currentLayout_) {
    currentWidth_ = width;
    currentHeight_ = height;
    if (!ApplyLayout(layoutList_->currentRow(), name, false)) {
      // The page is kept, but the empty name differs from any that gets this far, so the next try
      // applies the layout again.
      currentLayout_.clear();
      return false;
    }
    currentLayout_ = name;
  }
  // 10: header and footer.
  if (!canvas_->SetHeader(TitleText(), InfoText())) return false;
  if (!canvas_->SetFooter(L"", L"Varnholt Inc.", L"Tolvane 2.0 ")) return false;
  // 11: what the user chose is kept for the data kind.
  if (!fromSettings) {
    settings_->Title = TitleText();
    settings_->Redirection[kind] = redirected;
    settings_->FilmSizeID[kind] = filmSize_->currentText().toStdWString();
    settings_->ResolutionID[kind] = resolution_->currentText().toStdWString();
    settings_->Layout[kind] = name;
  }
  canvas_->RenderScreen();
  return true;
}

void CFilmPrintDialog::OnAdjust() {
  // A setup still waiting is settled first, so that it does not run later over the page made here.
  ApplyPendingFilmSetup();
  if (ApplyFilmSetup(false)) {
    LayoutChanged = true;
  } else {
    plat::MessageBox(GetSafeHwnd(), LoadLangString(L"IDD207_0007"), std::wstring(),
                     MB_OK | MB_ICONWARNING);
  }
}

LRESULT CFilmPrintDialog::OnDataKind(int dataKind) {
  dataKind_ = (dataKind >= 0 && dataKind <= 2) ? dataKind : FilmKindDEF;
  PrepareStudyTemplate(std::wstring());
  setupPending_ = true;
  // The template and info text are ready before this, so the header made by the setup carries the
  // new patient. A hidden page waits for showEvent or the next use.
  if (isVisible()) ApplyPendingFilmSetup();
  return 1;
}

void CFilmPrintDialog::ApplyPendingFilmSetup() {
  if (!setupPending_) return;
  // Cleared before the work, so a setup runs once per request, and a failed one is not repeated
  // but leaves the print buttons disabled.
  setupPending_ = false;
  SetPrintButtonsEnabled(ApplyFilmSetup(true));
}

void CFilmPrintDialog::showEvent(QShowEvent* event) {
  ApplyPendingFilmSetup();
  TabPageDialog::showEvent(event);
}

void CFilmPrintDialog::SetPrintButtonsEnabled(bool enabled) {
  for (int id : {kPrint, kDicomPrint, kExport})
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(enabled);
}

bool CFilmPrintDialog::PrepareStudyTemplate(const std::wstring& file) {
  SetInfoText(PatientLine(L" \r\nExamDate: ", L" \r\nNo.: "));
  // Without a file: the loaded series' own first file (the first entry of the slice folder
  // may belong to another study or be no DICOM file at all).
  const std::wstring source = !file.empty() ? file : (studyFile_ ? studyFile_() : std::wstring());
  // Only its header: the film gets its own pixels, one frame, in an uncompressed syntax. A
  // study without a template leaves none, never the last patient's.
  return WriteStudyTemplate(source, filmFile_);
}

void CFilmPrintDialog::UpdatePatientInfo() {
  ApplyPendingFilmSetup();
  SetInfoText(PatientLine(L" \r\nExamDate:", L" \r\nNo.:"));
  if (canvasMade_) canvas_->SetHeader(TitleText(), InfoText());
}

bool CFilmPrintDialog::AddFilmImage(const FilmImageItem& item) {
  if (FilmBusy || !canvasMade_) return false;
  // Applied before placing: a setup that ran afterwards could make a new page and lose the image.
  ApplyPendingFilmSetup();
  if (!canvas_->PlaceImageInSelectedCell(item)) return false;
  canvas_->RenderScreen();
  FilmPage& page = canvas_->Model();
  const int selected = static_cast<int>(page.SelectedCell());
  const int cells = static_cast<int>(page.FilmCells().size());
  // Read before AfterPlacement, which may change the links. selected is still the cell just
  // filled, and that cell becomes the pan base.
  const bool panBaseArrives = links_.PanBasePending;
  const int next = links_.AfterPlacement(selected, cells);
  if (panBaseArrives) page.PanBaseCell = static_cast<std::uint16_t>(selected);
  if (next >= 0) canvas_->SelectCell(static_cast<std::size_t>(next));
  return true;
}

// Gives null until the canvas is made. The pending setup runs first so that it does not rebuild
// the page under the caller; the object stays the dialog's.
FilmPage* CFilmPrintDialog::Canvas() {
  if (!canvasMade_) return nullptr;
  ApplyPendingFilmSetup();
  return &canvas_->Model();
}

bool CFilmPrintDialog::TakeLayoutChanged() {
  const bool changed = LayoutChanged;
  LayoutChanged = false;
  return changed;
}

void CFilmPrintDialog::SetInvertedBackground(bool on) {
  if (!canvasMade_) return;
  // A waiting setup makes its page on this background later.
  canvas_->SetInverted(on);
  canvas_->RenderScreen();
}

void CFilmPrintDialog::SetColorPlacement(bool on) {
  if (canvasMade_) canvas_->SetColorPlacement(on);
}

void CFilmPrintDialog::SetGrayDisplay(bool on) {
  if (canvasMade_) canvas_->SetGrayDisplay(on);
}

void CFilmPrintDialog::SetColorSource(FilmColorSource&& source) {
  // source is moved from only when there is a canvas; otherwise the caller's object stays as it
  // was.
  if (canvasMade_) canvas_->SetColorSource(std::move(source));
}

void CFilmPrintDialog::ApplyLanguage() { ApplyDialogLanguage(this, IDD); }

void CFilmPrintDialog::keyPressEvent(QKeyEvent* event) {
  // In Qt, Escape closes a QDialog; a tab page has to stay, so the key ends here.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  TabPageDialog::keyPressEvent(event);
}

std::wstring CFilmPrintDialog::TitleText() const { return title_->text().toStdWString(); }

std::wstring CFilmPrintDialog::InfoText() const {
  // The box shows line feeds; the film bands break lines at "\r\n".
  QString text = info_->toPlainText();
  // Turning existing pairs into plain line feeds first keeps the next line from making "\r\r\n" of
  // them.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return text.toStdWString();
}

void CFilmPrintDialog::SetInfoText(const std::wstring& text) {
  QString shown = Q(text);
  // The reverse of InfoText, so a text set here comes back with its "\r\n" breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  info_->setPlainText(shown);
}
