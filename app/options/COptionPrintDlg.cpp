/*
 * Edits film printer entries, which the settings hold as parallel arrays, one index per printer.
 * entry_ says which printer the controls stand for: LoadEntry fills them from that index and
 * StoreSettings writes them back to it. When the user picks another printer, OnEntryChosen stores
 * or drops the edits, moves entry_ and loads again. Until stored, edits exist only in the
 * controls.
 */
#include "app/options/COptionPrintDlg.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QIntValidator>
#include <QLineEdit>

#include "basics/AppSettings.h"
#include "basics/LanguageText.h"
#include "app/options/PageControls.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/ui/LanguageMessageBox.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kEntryCombo = 1458;
constexpr int kDescription = 1001, kAec = 1002, kHostname = 1003, kPort = 1004, kCopies = 1006;
constexpr int kMediumType = 1020, kDestination = 5124, kMagnification = 5126;
constexpr int kOrientation = 5128, kTrim = 5127;
constexpr int kMinDensity = 1008, kMaxDensity = 1009, kEmptyDensity = 1010, kBorderDensity = 5131;
// Captions of the fields, in the order of the grid.
constexpr int kCaptionBase = 1600;

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring W(const QString& text) { return text.toStdWString(); }

/// The signed number of a number edit (0 when it holds none).
int NumberOf(const QLineEdit* edit) { return edit->text().toInt(); }
}  // namespace

// film_ points into settings, so settings must not be null and must outlive the page.
COptionPrintDlg::COptionPrintDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent), film_(&settings->FilmPrint) {
  auto* layout = new QGridLayout(this);
  int row = 0;
  // The caption takes its id from the row before the row is counted up: Printer gets 1600,
  // Description 1601. A row inserted in the middle shifts the ids of the captions after it, and
  // language texts are matched by id.
  auto addRow = [&](const char* caption, QWidget* control) {
    layout->addWidget(AddStatic(this, kCaptionBase + row, QString::fromLatin1(caption)), row, 0);
    layout->addWidget(control, row, 1);
    ++row;
  };
  QStringList entries;
  // The list shows numbers from 1 while the arrays count from 0, so the item "3" is index 2.
  for (int i = 1; i <= kFilmPrinterCount; ++i) entries << QString::number(i);
  entryCombo_ = AddCombo(this, kEntryCombo, entries, false);
  addRow("Printer", entryCombo_);
  description_ = AddEdit(this, kDescription);
  addRow("Description", description_);
  aec_ = AddEdit(this, kAec);
  addRow("AE title", aec_);
  hostname_ = AddEdit(this, kHostname);
  addRow("Host", hostname_);
  port_ = AddEdit(this, kPort);
  // Without a range the validator only keeps the text to whole numbers that fit an int. An empty
  // edit is still possible and is stored as 0.
  port_->setValidator(new QIntValidator(port_));
  addRow("Port", port_);
  copies_ = AddEdit(this, kCopies);
  copies_->setValidator(new QIntValidator(copies_));
  addRow("Copies", copies_);
  // Editable combos are loaded and stored by their text, so a value outside this list is kept as
  // typed.
  mediumType_ = AddCombo(this, kMediumType, {"PAPER", "CLEAR FILM", "BLUE FILM"}, true);
  addRow("Medium type", mediumType_);
  destination_ = AddCombo(this, kDestination, {"MAGAZINE", "PROCESSOR"}, true);
  addRow("Film destination", destination_);
  magnification_ = AddCombo(this, kMagnification, {"BILINEAR", "CUBIC", "REPLICATE", "NONE"}, true);
  addRow("Magnification", magnification_);
  // Fixed combos are stored by index, so the item order is part of the settings: portrait is 0,
  // landscape 1, default 2. Reordering the items would change the meaning of stored values.
  orientation_ = AddCombo(this, kOrientation, {"portrait", "landscape", "default"}, false);
  addRow("Orientation", orientation_);
  trim_ = AddCombo(this, kTrim, {"NO", "YES", "default"}, false);
  addRow("Trim", trim_);
  minDensity_ = AddEdit(this, kMinDensity);
  addRow("Min density", minDensity_);
  maxDensity_ = AddEdit(this, kMaxDensity);
  addRow("Max density", maxDensity_);
  emptyDensity_ = AddEdit(this, kEmptyDensity);
  addRow("Empty image density", emptyDensity_);
  borderDensity_ = AddCombo(this, kBorderDensity, {"BLACK", "WHITE"}, true);
  addRow("Border density", borderDensity_);
  layout->setVerticalSpacing(2);
  // Only the user's choice asks; LoadSettings selects without a question.
  connect(entryCombo_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { OnEntryChosen(index); });
}

void COptionPrintDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  // Keeps the array index valid: -1 opens the first printer, and a number past the end opens the
  // last.
  entry_ = std::clamp(film_->CURRENT_PRINTER_ID, 0, kFilmPrinterCount - 1);
  LoadEntry();
}

void COptionPrintDlg::LoadEntry() {
  const size_t i = static_cast<size_t>(entry_);
  entryCombo_->setCurrentIndex(entry_);
  description_->setText(Q(film_->Description[i]));
  aec_->setText(Q(film_->Aec[i]));
  hostname_->setText(Q(film_->Hostname[i]));
  port_->setText(QString::number(film_->Port[i]));
  copies_->setText(QString::number(film_->Copies[i]));
  mediumType_->setCurrentText(Q(film_->MediumType[i]));
  destination_->setCurrentText(Q(film_->FilmDestination[i]));
  magnification_->setCurrentText(Q(film_->MagnificationType[i]));
  orientation_->setCurrentIndex(film_->Orientation[i]);
  trim_->setCurrentIndex(film_->Trim[i]);
  minDensity_->setText(Q(film_->MinDensity[i]));
  maxDensity_->setText(Q(film_->MaxDensity[i]));
  emptyDensity_->setText(Q(film_->EmptyImageDensity[i]));
  borderDensity_->setCurrentText(Q(film_->BorderDensity[i]));
}

// Writes to entry_, not to the index shown in the combo; during OnEntryChosen the combo already
// shows the new printer while the controls still hold the old one's values.
void COptionPrintDlg::StoreSettings() {
  const size_t i = static_cast<size_t>(entry_);
  film_->Description[i] = W(description_->text());
  film_->Aec[i] = W(aec_->text());
  film_->Hostname[i] = W(hostname_->text());
  film_->MediumType[i] = W(mediumType_->currentText());
  film_->FilmDestination[i] = W(destination_->currentText());
  film_->MagnificationType[i] = W(magnification_->currentText());
  film_->MinDensity[i] = W(minDensity_->text());
  film_->MaxDensity[i] = W(maxDensity_->text());
  film_->EmptyImageDensity[i] = W(emptyDensity_->text());
  film_->BorderDensity[i] = W(borderDensity_->currentText());
  film_->Port[i] = NumberOf(port_);
  film_->Copies[i] = NumberOf(copies_);
  film_->Orientation[i] = orientation_->currentIndex();
  film_->Trim[i] = trim_->currentIndex();
}

void COptionPrintDlg::OnEntryChosen(int index) {
  // activated also fires when the same printer is picked again; returning here keeps its unsaved
  // edits and asks nothing.
  if (index < 0 || index >= kFilmPrinterCount || index == entry_) return;
  const int answer =
      LanguageMessageBox(GetSafeHwnd(), LoadLangString(L"ID_MESSAGE_PRINTER_KEEP_EDITS"),
                         std::wstring(), MB_YESNO | MB_ICONQUESTION);
  // Must run before entry_ moves, or the edits of printer 1 would land in the printer just chosen.
  // After any other answer LoadEntry overwrites the controls and the edits are gone. A Yes changes
  // the film settings at once.
  if (answer == IDYES) StoreSettings();
  entry_ = index;
  LoadEntry();
}
