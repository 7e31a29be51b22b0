/*
 * Edits the colour, diameter and visibility of the nerves through a working copy. FillList copies
 * each nerve into entries_, selecting a row shows its entry in the controls, and the control
 * handlers write back to that entry alone. Only OnApply carries the entries over to the nerves,
 * rebuilds their tubes and notifies the main window. List rows and entries_ must stay in step,
 * since the selected row is used directly as the index.
 */
#include "panorama/ui/CNerveListDlg.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>

#include <vtkActor.h>
#include <vtkProperty.h>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "panorama/NerveManager.h"
#include "panorama/ui/ListDialogControls.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

constexpr int kColourCaption = 1600, kDiameterCaption = 1601;
// The slider holds integers, so ten positions per mm give 0.1 mm steps, and its range of 0 to 100
// covers 0 to 10 mm.
constexpr double kPositionsPerMm = 10;

// Packs the colour as a COLORREF, with red in the lowest byte: (1, 0, 0) gives 0x0000FF. Channels
// are truncated, so 0.5 becomes 127.
int ColourOf(vtkActor* actor) {
  double rgb[3];
  actor->GetProperty()->GetColor(rgb);
  int colour = 0;
  for (int i = 0; i < 3; ++i) colour |= (static_cast<int>(rgb[i] * 255) & 0xFF) << (8 * i);
  return colour;
}

}  // namespace

CNerveListDlg::CNerveListDlg(plat::WindowBase* parent, NerveManager& nerves)
    : plat::Dialog(IDD, parent), nerves_(nerves) {
  setWindowTitle(QStringLiteral("Nerve list"));
  auto* layout = new QGridLayout(this);
  list_ = new QListWidget(this);
  plat::SetControlId(list_, kListId);
  layout->addWidget(list_, 0, 0, 4, 1);
  layout->addWidget(AddStatic(this, kColourCaption, QStringLiteral("Colour")), 0, 1);
  colour_ = new plat::CXColourPicker(this, kColourId);
  layout->addWidget(colour_, 0, 2, 1, 2);
  layout->addWidget(AddStatic(this, kDiameterCaption, QStringLiteral("Diameter (mm)")), 1, 1);
  diameter_ = AddTrackbar(this, kDiameterId);
  diameterText_ = AddStatic(this, kDiameterTextId, QString());
  layout->addWidget(diameter_, 1, 2);
  layout->addWidget(diameterText_, 1, 3);
  shown_ = AddRadioPair(this, kShowId, QStringLiteral("Show"), kHideId, QStringLiteral("Hide"));
  layout->addWidget(shown_->button(kShowId), 2, 2);
  layout->addWidget(shown_->button(kHideId), 2, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, kApplyId, QStringLiteral("Apply")));
  buttons->addWidget(AddButton(this, IDOK, QStringLiteral("OK"), true));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Cancel")));
  layout->addLayout(buttons, 4, 0, 1, 4);

  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
  connect(diameter_, &QSlider::valueChanged, this, [this] { OnHScroll(); });
  MapCommand(kShowId, [this] { SetShown(1); });
  MapCommand(kHideId, [this] { SetShown(0); });
  MapCommand(kApplyId, [this] { OnApply(); });
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM w, LPARAM l) { return OnColourChanged(w, l); });
}

CNerveListDlg::~CNerveListDlg() = default;

void CNerveListDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  FillList();
  // Setting the range can move the slider's value, which would otherwise reach OnHScroll like a
  // drag by the user.
  const QSignalBlocker quiet(diameter_);
  diameter_->setRange(0, 100);
}

// Rebuilds the rows and the working copy, dropping edits not yet applied. Signals are blocked
// because clearing the list would otherwise run OnSelChange while entries_ still holds the old
// nerves.
void CNerveListDlg::FillList() {
  const QSignalBlocker quiet(list_);
  list_->clear();
  // The cleared list has no current row, so this disables the controls until a row is selected.
  EnableControls();
  entries_.clear();
  for (int i = 0; i < nerves_.nerveCount; ++i) {
    const NerveNode* nerve = nerves_.GetNerve(i);
    // Stopping at the first gap, rather than skipping it, keeps row i equal to nerve i.
    if (!nerve) break;
    NerveListEntry entry;
    entry.index = i;
    entry.shown = nerve->record.Visible;
    entry.colour = ColourOf(nerve->actor);
    entry.diameter = nerve->record.DiameterMm;
    entries_.push_back(entry);
    list_->addItem(QStringLiteral("Nerve_%1").arg(i + 1));
  }
}

void CNerveListDlg::EnableControls() {
  const bool enabled = !entries_.empty() && list_->currentRow() >= 0;
  for (int id : {kColourId, kDiameterId, kShowId, kHideId}) GetDlgItem(id)->setEnabled(enabled);
}

void CNerveListDlg::OnSelChange() {
  EnableControls();
  ShowEntry(list_->currentRow());
}

// Null without a selection. The pointer refers into entries_, so it must not be kept across a
// FillList.
NerveListEntry* CNerveListDlg::SelectedEntry() {
  const int row = list_->currentRow();
  return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[row] : nullptr;
}

void CNerveListDlg::ShowEntry(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  const NerveListEntry& entry = entries_[row];
  colour_->SetColour(static_cast<COLORREF>(entry.colour));
  shown_->button(entry.shown ? kShowId : kHideId)->setChecked(true);
  {
    // Without the blocker, showing a nerve would alter it: diameter 3.14 puts the slider at 31,
    // and OnHScroll would write 3.1 back into the entry.
    const QSignalBlocker quiet(diameter_);
    diameter_->setValue(static_cast<int>(entry.diameter * kPositionsPerMm));
  }
  ShowDiameterText();
  // Takes effect on the manager at once, without waiting for Apply.
  nerves_.currentIndex = entry.index;
}

// Changes the working copy only; the actor keeps its visibility until OnApply.
void CNerveListDlg::SetShown(unsigned char shown) {
  if (NerveListEntry* entry = SelectedEntry()) entry->shown = shown;
}

// wParam carries the new colour and lParam the id of the picker; messages from other pickers are
// ignored.
LRESULT CNerveListDlg::OnColourChanged(WPARAM colour, LPARAM pickerId) {
  NerveListEntry* entry = SelectedEntry();
  if (entry && pickerId == kColourId) entry->colour = static_cast<int>(colour);
  return 0;
}

void CNerveListDlg::OnHScroll() {
  NerveListEntry* entry = SelectedEntry();
  if (!entry) return;
  // Position 35 becomes 3.5 mm.
  entry->diameter = diameter_->value() / kPositionsPerMm;
  ShowDiameterText();
}

// Shows the slider's value rather than the entry's, so a stored 3.14 reads 3.100000 until the
// slider is moved.
void CNerveListDlg::ShowDiameterText() {
  diameterText_->setText(QString::asprintf("%f", diameter_->value() / kPositionsPerMm));
}

// Writes every entry back, not just the selected one, and leaves the dialog open. Entries whose
// nerve can no longer be found are skipped.
void CNerveListDlg::OnApply() {
  plat::WindowBase* main = GetMainWindow();
  for (const NerveListEntry& entry : entries_) {
    NerveNode* nerve = nerves_.GetNerve(entry.index);
    if (!nerve) continue;
    // The reverse of ColourOf: channel 0 is the lowest byte, red, scaled back to 0..1.
    const auto channel = [&entry](int i) { return ((entry.colour >> (8 * i)) & 0xFF) / 255.0; };
    nerve->actor->GetProperty()->SetColor(channel(0), channel(1), channel(2));
    nerve->record.DiameterMm = entry.diameter;
    nerve->record.Visible = entry.shown;
    nerve->actor->SetVisibility(entry.shown);
    // Called after the record is filled, so that the new diameter is in place when the tube is
    // updated.
    nerves_.UpdateTube(entry.index);
    // One message per nerve, with its index in lParam, even if nothing about it changed.
    if (main)
      plat::PostMessage(main->GetSafeHwnd(), UM_NERVES_CHANGED, 0,
                        static_cast<LPARAM>(entry.index));
  }
}

// Applies before closing; closing without this step leaves the entries' pending edits unapplied.
void CNerveListDlg::OnOK() {
  OnApply();
  EndDialog(IDOK);
}
