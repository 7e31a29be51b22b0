/*
 * Samples the CT volume around the selected implant in three modes and shows each result as a
 * curve, with mean and standard deviation for the inside and outside modes. Sample fills the
 * shared Result array and ShowStatistics reads it, so the two must run as a pair for one mode
 * before the next is sampled. The first sampling waits on a timer until every display knows how
 * many values it can draw. After that, a new implant refreshes all three modes and a new thickness
 * only the first two.
 */
#include "implant/ui/CBoneDensityDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <vtkDoubleArray.h>

#include <cmath>

#include "basics/LanguageText.h"
#include "ports/MainWindowPort.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantBoneDensityDisplay.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ControlId.h"

namespace {

// ShowStatistics writes to these fields: mode 0 uses the inside pair and mode 1 the outside pair.
constexpr int kMeanOutside = 1210, kDeviationOutside = 1212, kMeanInside = 1211,
              kDeviationInside = 1213;

// The field is disabled, so the user cannot type into it; the program still sets its text.
QLineEdit* AddReadOnlyEdit(QWidget* dialog, int controlId, const QRect& rect) {
  auto* edit = new QLineEdit(dialog);
  plat::SetControlId(edit, controlId);
  edit->setGeometry(rect);
  edit->setEnabled(false);
  return edit;
}

void AddGroup(QWidget* dialog, int controlId, const QString& text, const QRect& rect) {
  auto* group = new QGroupBox(text, dialog);
  plat::SetControlId(group, controlId);
  group->setGeometry(rect);
}

}  // namespace

CBoneDensityDlg::CBoneDensityDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Bone density"));
  setFixedSize(880, 560);
  List = new QListWidget(this);
  plat::SetControlId(List, kListId);
  List->setGeometry(10, 10, 130, 250);
  AddGroup(this, 1230, QStringLiteral("Implant"), QRect(10, 268, 130, 240));
  const int infoIds[] = {1075, 1191, 1192, 1193, 1217, 1218};
  // Six lines at a pitch of 34 pixels, starting at 290: the third one (i = 2) sits at 358.
  for (int i = 0; i < 6; ++i) AddStatic(this, infoIds[i], QString())->setGeometry(16, 290 + 34 * i, 122, 30);
  AddGroup(this, 1222, QStringLiteral("Inside"), QRect(150, 10, 230, 400));
  AddGroup(this, 1223, QStringLiteral("Outside"), QRect(390, 10, 230, 400));
  AddGroup(this, 1224, QStringLiteral("Top view"), QRect(630, 10, 240, 260));
  for (int mode = 0; mode < 3; ++mode) {
    Displays[mode] = new CImplantBoneDensityDisplay(this, kInsideId + mode);
    // Modes 0 and 1 are tall graphs at x = 158 and 398, each 8 pixels inside its group box. Mode 2
    // is a square for the top view. The index in Displays is the mode number throughout the
    // dialog.
    Displays[mode]->setGeometry(mode == 2 ? QRect(638, 30, 224, 224) : QRect(158 + 240 * mode, 30, 214, 372));
  }
  AddStatic(this, 1229, QStringLiteral("Thickness (mm):"))->setGeometry(630, 290, 120, 24);
  ThicknessCombo = new QComboBox(this);
  plat::SetControlId(ThicknessCombo, kThicknessId);
  // Thickness() parses the item text as a number, so the entries must remain plain decimals with a
  // point.
  ThicknessCombo->setGeometry(760, 290, 100, 24);
  for (const char* item : {"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"})
    ThicknessCombo->addItem(QString::fromLatin1(item));
  AddStatic(this, 1225, QStringLiteral("Mean"))->setGeometry(700, 330, 80, 24);
  AddStatic(this, 1226, QStringLiteral("Std. dev."))->setGeometry(790, 330, 80, 24);
  AddStatic(this, 1227, QStringLiteral("Outside"))->setGeometry(630, 360, 66, 24);
  AddStatic(this, 1228, QStringLiteral("Inside"))->setGeometry(630, 394, 66, 24);
  AddReadOnlyEdit(this, kMeanOutside, QRect(700, 360, 56, 24));
  AddReadOnlyEdit(this, kDeviationOutside, QRect(790, 360, 56, 24));
  AddReadOnlyEdit(this, kMeanInside, QRect(700, 394, 56, 24));
  AddReadOnlyEdit(this, kDeviationInside, QRect(790, 394, 56, 24));
  const std::pair<int, QRect> units[] = {{1231, QRect(758, 360, 30, 24)}, {1232, QRect(848, 360, 30, 24)},
                                         {1233, QRect(758, 394, 30, 24)}, {1234, QRect(848, 394, 30, 24)}};
  for (const auto& [id, rect] : units) AddStatic(this, id, QStringLiteral("HU"))->setGeometry(rect);
  AddButton(this, IDOK, QStringLiteral("Close"), true)->setGeometry(770, 520, 100, 30);

  Result = vtkSmartPointer<vtkDoubleArray>::New();
  // With one component per tuple, the tuple count is also the range of GetValue, which
  // ShowStatistics relies on.
  Result->SetNumberOfComponents(1);
  // This signal also fires when the program changes the row, so code that fills or presets the
  // list blocks it.
  connect(List, &QListWidget::currentRowChanged, this, [this] { OnImplantSelChanged(); });
  // The activated signal comes from a user's choice only, so presetting the thickness in
  // OnInitDialog starts no sampling.
  connect(ThicknessCombo, QOverload<int>::of(&QComboBox::activated), this,
          [this] { OnThicknessChanged(); });
}

CBoneDensityDlg::~CBoneDensityDlg() = default;

void CBoneDensityDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  FillImplantList();
  // Entry 2 is "2.0", the thickness the dialog starts with.
  ThicknessCombo->setCurrentIndex(2);
  {
    // Selecting the row would otherwise sample at once, while the displays may still report a
    // count of zero.
    const QSignalBlocker quiet(List);
    if (List->count() > 0) List->setCurrentRow(0);
  }
  for (int mode = 0; mode < 3; ++mode) Displays[mode]->SetMode(mode);
  // The displays learn their sample counts from their first paint.
  SetTimer(kTimerId, 100);
}

void CBoneDensityDlg::OnTimer(UINT timerId) {
  if (timerId != kTimerId) return;
  // The graphs learn their sample counts from their first paint: sample once they have.
  for (const CImplantBoneDensityDisplay* display : Displays)
    if (display->GetSampleCount() == 0) return;
  // All three counts are known, so the timer has done its work and the preselected implant can be
  // sampled.
  KillTimer(kTimerId);
  OnImplantSelChanged();
}

void CBoneDensityDlg::OnOK() {
  // The dialog may be closed before the displays have painted, with the timer still running.
  KillTimer(kTimerId);
  EndDialog(IDOK);
}

void CBoneDensityDlg::FillImplantList() {
  const QSignalBlocker quiet(List);
  List->clear();
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const int count = implants ? implants->Count : 0;
  for (int i = 0; i < count; ++i) {
    // The label counts from 1 while the stored value is the manager's index from 0: the first
    // entry reads "ImplantID_ 1" and holds 0.
    auto* item = new QListWidgetItem(QString::asprintf("ImplantID_%2d", i + 1), List);
    item->setData(Qt::UserRole, i);
  }
  // Without implants no selection will refresh the curves, so they are emptied here.
  if (count == 0)
    for (CImplantBoneDensityDisplay* display : Displays) display->SetData({});
}

// Returns -1 when no row is current; callers test for it before asking for a node.
int CBoneDensityDlg::SelectedIndex() const {
  const QListWidgetItem* item = List->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

double CBoneDensityDlg::Thickness() const { return ThicknessCombo->currentText().toDouble(); }

void CBoneDensityDlg::Sample(int index, double length, int mode) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  // Emptied even if there is no manager, so that ShowStatistics sees zero values and not those of
  // the previous mode.
  Result->Reset();
  if (implants)
    implants->SampleBoneDensity(index, length, Thickness(), Result, mode, MainWindow->GetVolume());
}

// Does nothing without a valid node, so the earlier texts and curves stay. The length goes to the
// two side graphs before their data; the top view is given none.
void CBoneDensityDlg::OnImplantSelChanged() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const int index = SelectedIndex();
  const ImplantNode* node = implants && index >= 0 ? implants->GetNode(index) : nullptr;
  if (!node) return;
  ShowImplantInfo(index);
  const double length = node->record.ImplantLength;
  Sample(index, length, 0);
  Displays[0]->SetLength(length);
  ShowStatistics(0);
  Sample(index, length, 1);
  Displays[1]->SetLength(length);
  ShowStatistics(1);
  Sample(index, length, 2);
  ShowStatistics(2);
}

void CBoneDensityDlg::OnThicknessChanged() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const int index = SelectedIndex();
  const ImplantNode* node = implants && index >= 0 ? implants->GetNode(index) : nullptr;
  if (!node) return;
  // The top view keeps its curve, since only the inside and outside modes are sampled again.
  for (int mode : {0, 1}) {
    Sample(index, node->record.ImplantLength, mode);
    ShowStatistics(mode);
  }
}

void CBoneDensityDlg::ShowStatistics(int mode) {
  const vtkIdType n = Result->GetNumberOfTuples();
  // Only mode 0 selects the inside fields. Mode 2 would fall to the outside ones, which is why
  // each write to them is guarded by mode != 2.
  const int meanId = mode == 0 ? kMeanInside : kMeanOutside;
  const int deviationId = mode == 0 ? kDeviationInside : kDeviationOutside;
  CImplantBoneDensityDisplay* display = Displays[std::clamp(mode, 0, 2)];
  // Returning here also keeps the mean below from dividing by zero.
  if (n == 0) {
    // No shell or ring fits: no numbers, the curve lies on the axis.
    if (mode != 2) {
      SetDlgItemText(meanId, QString());
      SetDlgItemText(deviationId, QString());
    }
    display->SetData({});
    return;
  }
  double sum = 0;
  for (vtkIdType k = 0; k < n; ++k) sum += Result->GetValue(k);
  const double mean = sum / n;
  double squares = 0;
  // The sum is divided by n, not n - 1. For values 100, 200 and 600 the mean is 300, the squares
  // add up to 140000 and the fields show 300 and 216.02.
  for (vtkIdType k = 0; k < n; ++k) squares += (Result->GetValue(k) - mean) * (Result->GetValue(k) - mean);
  if (mode != 2) {
    SetDlgItemText(meanId, QString::asprintf("%0.0f", mean));
    SetDlgItemText(deviationId, QString::asprintf("%0.2f", std::sqrt(squares / n)));
  }
  // The curve has a fixed number of places, so values are picked at even steps, rounding the
  // position down. With n = 10 and 4 samples, positions 0, 2, 5 and 7 are shown; with n = 3 and 6
  // samples each value appears twice. Since q stays below samples, the position stays below n. The
  // statistics above use all the values, not just these.
  const int samples = display->GetSampleCount();
  std::vector<double> shown(static_cast<size_t>(std::max(samples, 0)));
  for (int q = 0; q < samples; ++q)
    shown[q] = Result->GetValue(static_cast<vtkIdType>(static_cast<double>(q) * n / samples));
  display->SetData(shown);
}

void CBoneDensityDlg::ShowImplantInfo(int index) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const ImplantNode* node = implants ? implants->GetNode(index) : nullptr;
  if (!node) return;
  const SImplantData& r = node->record;
  // Joins a caption in the current language to its value, which brings its own colon.
  const auto text = [](const wchar_t* key, const QString& value) {
    return QString::fromStdWString(LoadLangString(key)) + value;
  };
  SetDlgItemText(1075, text(L"ID_IMPLANT_BRAND", QStringLiteral(":") + QString::fromStdU16String(r.ManufacturerName)));
  SetDlgItemText(1191, text(L"ID_IMPLANT_DIAMETER", QStringLiteral(":") + QString::fromStdU16String(r.ProductLineName)));
  SetDlgItemText(1192, text(L"ID_IMPLANT_MODEL", QStringLiteral(":") + QString::fromStdU16String(r.ModelNumber)));
  // Sizes are shown with two decimals, so 4.1 reads ":4.10mm" after the caption.
  SetDlgItemText(1193, text(L"ID_IMPLANT_OCC", QString::asprintf(":%0.2fmm", r.OcclusalDiameter)));
  SetDlgItemText(1217, text(L"ID_IMPLANT_API", QString::asprintf(":%0.2fmm", r.ApicalDiameter)));
  SetDlgItemText(1218, text(L"ID_IMPLANT_LEN", QString::asprintf(":%0.2fmm", r.ImplantLength)));
}
