/*
 * Lets the user pick the current panoramic curve and edit the display settings of each one.
 * FillList copies the model's records into entries_, selecting a row loads its entry into the
 * controls, and edits go into the selected entry through SetFlag, OnColourChanged and OnHScroll.
 * WriteBack, shared by Apply and OK, copies the entries into the model and then runs the
 * showCurrentCurve link. List row, position in entries_ and model index are the same number, and
 * the code relies on that.
 */
#include "panorama/ui/CPanListDlg.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "basics/StudyInfo.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "panorama/PanCurveModel.h"
#include "panorama/ui/ListDialogControls.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

constexpr int kColourCaption = 1600, kSurfaceCaption = 1601, kBandCaption = 1602;
constexpr int kLengthCaption = 1603, kSpacingCaption = 1604, kRemarkCaption = 1605;

// Byte 0 lands in the lowest bits, so the bytes 0x10, 0x20, 0x30, 0 give 0x00302010.
int ColourOf(const SPanLineData& record) {
  int colour = 0;
  for (int i = 0; i < 4; ++i) colour |= static_cast<int>(record.SurfaceColor[i]) << (8 * i);
  return colour;
}

// The inverse of ColourOf: 0x00302010 is stored as 0x10, 0x20, 0x30, 0.
void SetColour(SPanLineData& record, int colour) {
  for (int i = 0; i < 4; ++i)
    record.SurfaceColor[i] =
        static_cast<uint8_t>((static_cast<unsigned>(colour) >> (8 * i)) & 0xFF);
}

// The records keep the edit's line breaks as CR LF.
QString RemarkForEdit(QString remark) {
  return remark.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Line breaks are widened before the length is measured, because maxUnits counts stored UTF-16
// units and each break takes two. With maxUnits 255, 254 letters and a break make 256 units; a cut
// at 255 would end on the CR, so only the 254 letters remain.
QString RemarkForRecord(const QString& edited, int maxUnits) {
  QString text = edited;
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (text.size() <= maxUnits) return text;
  int length = maxUnits;
  // Never keep half of a surrogate pair or of a line break.
  if (text.at(length - 1).isHighSurrogate() || text.at(length - 1) == QLatin1Char('\r')) --length;
  return text.left(length);
}

}  // namespace

CPanListDlg::CPanListDlg(plat::WindowBase* parent, PanCurveModel& model, PanListLinks links)
    : plat::Dialog(IDD, parent), model_(model), links_(std::move(links)) {
  setWindowTitle(QStringLiteral("Panoramic curve list"));
  auto* layout = new QGridLayout(this);
  list_ = new QListWidget(this);
  plat::SetControlId(list_, kListId);
  layout->addWidget(list_, 0, 0, 8, 1);

  layout->addWidget(AddStatic(this, kColourCaption, QStringLiteral("Curve surface colour")), 0, 1);
  colour_ = new plat::CXColourPicker(this, kColourId);
  layout->addWidget(colour_, 0, 2, 1, 2);
  layout->addWidget(AddStatic(this, kSurfaceCaption, QStringLiteral("Curve surface")), 1, 1);
  surface_ = AddRadioPair(this, kShowSurfaceId, QStringLiteral("Show"), kHideSurfaceId,
                          QStringLiteral("Hide"));
  layout->addWidget(surface_->button(kShowSurfaceId), 1, 2);
  layout->addWidget(surface_->button(kHideSurfaceId), 1, 3);
  layout->addWidget(AddStatic(this, kBandCaption, QStringLiteral("Band and editing line")), 2, 1);
  band_ =
      AddRadioPair(this, kShowBandId, QStringLiteral("Show"), kHideBandId, QStringLiteral("Hide"));
  layout->addWidget(band_->button(kShowBandId), 2, 2);
  layout->addWidget(band_->button(kHideBandId), 2, 3);

  layout->addWidget(AddStatic(this, kLengthCaption, QStringLiteral("Cross-section length (mm)")), 3,
                    1);
  length_ = AddTrackbar(this, kLengthId);
  lengthText_ = AddStatic(this, kLengthTextId, QString());
  layout->addWidget(length_, 3, 2);
  layout->addWidget(lengthText_, 3, 3);
  layout->addWidget(AddStatic(this, kSpacingCaption, QStringLiteral("Cross-section spacing (mm)")),
                    4, 1);
  spacing_ = AddTrackbar(this, kSpacingId);
  spacingText_ = AddStatic(this, kSpacingTextId, QString());
  layout->addWidget(spacing_, 4, 2);
  layout->addWidget(spacingText_, 4, 3);

  layout->addWidget(AddStatic(this, kRemarkCaption, QStringLiteral("Remark")), 5, 1);
  remark_ = new QPlainTextEdit(this);
  plat::SetControlId(remark_, kRemarkId);
  layout->addWidget(remark_, 6, 1, 1, 3);
  layout->addWidget(AddButton(this, kSaveRemarkId, QStringLiteral("Save remark")), 7, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, kApplyId, QStringLiteral("Apply")));
  buttons->addWidget(AddButton(this, IDOK, QStringLiteral("OK"), true));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Cancel")));
  layout->addLayout(buttons, 8, 0, 1, 4);

  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
  connect(length_, &QSlider::valueChanged, this, [this] { OnHScroll(); });
  connect(spacing_, &QSlider::valueChanged, this, [this] { OnHScroll(); });
  // Every change of the text enables the save button, also the one ShowEntry makes; OnSaveRemark
  // disables it again.
  connect(remark_, &QPlainTextEdit::textChanged, this,
          [this] { GetDlgItem(kSaveRemarkId)->setEnabled(true); });
  // The member pointer tells SetFlag which of the entry's two flags a radio button writes.
  MapCommand(kShowSurfaceId, [this] { SetFlag(&PanListEntry::showCurveSurface, 1); });
  MapCommand(kHideSurfaceId, [this] { SetFlag(&PanListEntry::showCurveSurface, 0); });
  MapCommand(kShowBandId, [this] { SetFlag(&PanListEntry::showBand, 1); });
  MapCommand(kHideBandId, [this] { SetFlag(&PanListEntry::showBand, 0); });
  MapCommand(kSaveRemarkId, [this] { OnSaveRemark(); });
  MapCommand(kApplyId, [this] { OnApply(); });
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM w, LPARAM l) { return OnColourChanged(w, l); });
}

CPanListDlg::~CPanListDlg() = default;

void CPanListDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  FillList();
  // A new range can move a slider's value; blocked, that move does not reach OnHScroll as if the
  // user had made it.
  const QSignalBlocker quietLength(length_);
  const QSignalBlocker quietSpacing(spacing_);
  length_->setRange(2, 100);
  spacing_->setRange(1, 30);
}

void CPanListDlg::FillList() {
  const QSignalBlocker quiet(list_);
  list_->clear();
  // With the list's signals blocked OnSelChange does not run, so the controls are disabled here;
  // clear() has left the current row at -1.
  EnableControls();
  entries_.clear();
  for (int i = 0; i < model_.totalPanCount; ++i) {
    const PanNode* pan = model_.GetPan(i);
    // Stopping, rather than skipping the curve, keeps row i, entries_[i] and model index i
    // together.
    if (!pan) break;
    const SPanLineData& record = pan->record;
    PanListEntry entry;
    entry.index = i;
    entry.showCurveSurface = record.ShowCurveSurface;
    entry.showBand = record.ShowBand;
    entry.crossSectionLength = record.CrossSectionLength;
    entry.crossSectionSpacing = record.CrossSectionSpacing;
    entry.colour = ColourOf(record);
    entry.remark = QString::fromStdU16String(record.Remark);
    entries_.push_back(entry);
    list_->addItem(LineLabel(i));
  }
}

// Default curves come first and both kinds count from 1: with two default curves, index 1 is
// DefaultPan_2 and index 2 is Pan_1 (2 - 2 + 1). The current curve gets a leading "#".
QString CPanListDlg::LineLabel(int index) const {
  const bool isDefault = index < model_.defaultPanCount;
  QString label = isDefault ? QStringLiteral("DefaultPan_%1").arg(index + 1)
                            : QStringLiteral("Pan_%1").arg(index - model_.defaultPanCount + 1);
  return index == model_.currentIndex ? QLatin1Char('#') + label : label;
}

void CPanListDlg::EnableControls() {
  const bool enabled = !entries_.empty() && list_->currentRow() >= 0;
  for (int id : {kColourId, kLengthId, kSpacingId, kShowSurfaceId, kHideSurfaceId, kShowBandId,
                 kHideBandId, kSaveRemarkId})
    GetDlgItem(id)->setEnabled(enabled);
}

void CPanListDlg::OnSelChange() {
  EnableControls();
  ShowEntry(list_->currentRow());
}

// The pointer leads into entries_, so it must not be kept across FillList, which rebuilds the
// vector. Null when no row is selected.
PanListEntry* CPanListDlg::SelectedEntry() {
  const int row = list_->currentRow();
  return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[row] : nullptr;
}

void CPanListDlg::ShowEntry(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  const PanListEntry& entry = entries_[row];
  // The picker gets the low 24 bits only; the entry keeps its fourth byte until another colour is
  // picked.
  colour_->SetColour(static_cast<COLORREF>(entry.colour) & 0xFFFFFF);
  surface_->button(entry.showCurveSurface ? kShowSurfaceId : kHideSurfaceId)->setChecked(true);
  band_->button(entry.showBand ? kShowBandId : kHideBandId)->setChecked(true);
  {
    // Without the blockers, setting the length would call OnHScroll, which stores both sliders.
    // The spacing slider would still stand at the previous row's value and overwrite this entry's
    // spacing before it was shown.
    const QSignalBlocker quietLength(length_);
    const QSignalBlocker quietSpacing(spacing_);
    length_->setValue(entry.crossSectionLength);
    spacing_->setValue(entry.crossSectionSpacing);
  }
  ShowSliderTexts();
  remark_->setPlainText(RemarkForEdit(entry.remark));
}

void CPanListDlg::SetFlag(unsigned char PanListEntry::*flag, unsigned char value) {
  if (PanListEntry* entry = SelectedEntry()) entry->*flag = value;
}

// Arrives as a message from the picker, with the colour in the first parameter; another picker's
// id is ignored.
LRESULT CPanListDlg::OnColourChanged(WPARAM colour, LPARAM pickerId) {
  PanListEntry* entry = SelectedEntry();
  if (entry && pickerId == kColourId) entry->colour = static_cast<int>(colour);
  return 0;
}

// Serves both sliders and stores both positions whichever one moved.
void CPanListDlg::OnHScroll() {
  PanListEntry* entry = SelectedEntry();
  if (!entry) return;
  entry->crossSectionLength = length_->value();
  entry->crossSectionSpacing = spacing_->value();
  ShowSliderTexts();
}

void CPanListDlg::ShowSliderTexts() {
  lengthText_->setText(QString::number(length_->value()));
  // The slider counts in units of the pixel spacing: at 0.25, position 4 reads 1.000000.
  spacingText_->setText(QString::asprintf("%f", spacing_->value() * StudyInfo.PixelSpacing[0]));
}

// Writes to the entry and the record together, since WriteBack leaves remarks out. The entry takes
// the converted and possibly shortened text, so selecting the row again shows what was stored.
void CPanListDlg::OnSaveRemark() {
  PanListEntry* entry = SelectedEntry();
  if (!entry) return;
  const QString remark = RemarkForRecord(remark_->toPlainText(), kRemarkUnits);
  entry->remark = remark;
  if (PanNode* pan = model_.GetPan(entry->index)) pan->record.Remark = remark.toStdU16String();
  GetDlgItem(kSaveRemarkId)->setEnabled(false);
}

bool CPanListDlg::WriteBack() {
  const PanListEntry* selected = SelectedEntry();
  if (model_.totalPanCount <= 0 || !selected) return false;
  // Must be set before showCurrentCurve runs, because that link shows whichever curve the model
  // calls current.
  model_.currentIndex = selected->index;
  for (const PanListEntry& entry : entries_) {
    PanNode* pan = model_.GetPan(entry.index);
    if (!pan) continue;
    SetColour(pan->record, entry.colour);
    pan->record.ShowCurveSurface = entry.showCurveSurface;
    pan->record.ShowBand = entry.showBand;
    pan->record.CrossSectionLength = entry.crossSectionLength;
    pan->record.CrossSectionSpacing = entry.crossSectionSpacing;
  }
  if (links_.showCurrentCurve) links_.showCurrentCurve();
  return true;
}

void CPanListDlg::OnApply() {
  // Taken first, because WriteBack overwrites currentIndex and the old line would keep its "#".
  const int previous = model_.currentIndex;
  if (!WriteBack()) return;
  // The "#" moves from the old current line to the selected one.
  for (int row : {previous, model_.currentIndex})
    if (QListWidgetItem* item = list_->item(row)) item->setText(LineLabel(row));
}

void CPanListDlg::OnOK() {
  // WriteBack stands first in the condition, so the enhancement runs only once the new settings
  // are in the records. The dialog closes even when nothing was selected.
  if (WriteBack() && StudyInfo.Settings.PAN_PROCESSED && links_.enhancePanorama)
    links_.enhancePanorama();
  EndDialog(IDOK);
}
