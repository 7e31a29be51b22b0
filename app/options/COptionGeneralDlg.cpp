/*
 * Builds the page of general options and copies its values from and to the settings record. The
 * slice step is a slider whose integer position is converted to millimetres in LoadSettings,
 * StoreSettings and UpdateLabels by the same factor. The check boxes map directly to settings, and
 * the four for exact moves are handled as an array whose order all the methods share.
 */
#include "app/options/COptionGeneralDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "basics/AppSettings.h"
#include "app/options/OptionValues.h"
#include "app/options/PageControls.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"

namespace {
constexpr int kStepSlider = 4266, kStepLabel = 1318;
// Index 0 to 3 means axial, panorama, cross section and MPR. The texts in the constructor, the
// array in LoadSettings and the four lines in StoreSettings follow this order; changing one alone
// would tie a box to the wrong setting.
constexpr int kExactMove[4] = {1331, 1332, 1333, 1334};
constexpr int kCutPlaneCheck = 1336, kCutPlaneLabel = 1337;
constexpr int kShareCheck = 1338, kShareLabel = 1339;
constexpr int kStepCaption = 1600, kExactCaption = 1601;
// Hundredths of a millimetre: the slider range of 10 to 500 covers 0.10 to 5.00 mm.
constexpr double kStepPositionsPerMm = 100;
}  // namespace

COptionGeneralDlg::COptionGeneralDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kStepCaption, QStringLiteral("Slice step")), 0, 0);
  stepSlider_ = AddSlider(this, kStepSlider, 10, 500);
  layout->addWidget(stepSlider_, 0, 1);
  stepLabel_ = AddStatic(this, kStepLabel, QString());
  layout->addWidget(stepLabel_, 0, 2);
  layout->addWidget(AddStatic(this, kExactCaption, QStringLiteral("Exact move")), 1, 0);
  const char* exactTexts[4] = {"Axial", "Panorama", "Cross section", "MPR"};
  for (int i = 0; i < 4; ++i) {
    exactMove_[i] = AddCheck(this, kExactMove[i], QString::fromLatin1(exactTexts[i]));
    layout->addWidget(exactMove_[i], 1 + i, 1);
  }
  // The box has no text of its own; its caption is a separate static with its own id in the next
  // column.
  cutPlaneFrom2D_ = AddCheck(this, kCutPlaneCheck, QString());
  layout->addWidget(cutPlaneFrom2D_, 5, 0, Qt::AlignRight);
  layout->addWidget(
      AddStatic(this, kCutPlaneLabel, QStringLiteral("3D cut plane from the 2D views")), 5, 1, 1,
      2);
  shareData_ = AddCheck(this, kShareCheck, QString());
  layout->addWidget(shareData_, 6, 0, Qt::AlignRight);
  layout->addWidget(AddStatic(this, kShareLabel, QStringLiteral("Share images")), 6, 1, 1, 2);
  layout->setRowStretch(7, 1);
  connect(stepSlider_, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
}

void COptionGeneralDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  // A step of 0.5 mm belongs at position 50. The limits repeat those given to the slider in the
  // constructor and must match them.
  stepSlider_->setValue(
      SliderPositionOf(settings_->SLICE_STEP_VALUE, kStepPositionsPerMm, 10, 500));
  const int exact[4] = {settings_->EXACT_MOVE_ASC, settings_->EXACT_MOVE_PAN,
                        settings_->EXACT_MOVE_CS, settings_->EXACT_MOVE_MPR};
  for (int i = 0; i < 4; ++i) exactMove_[i]->setChecked(exact[i] != 0);
  cutPlaneFrom2D_->setChecked(settings_->CUT_PLANE_FROM_2D_3D != 0);
  shareData_->setChecked(settings_->ENABLE_SHARE_DATA);
  // Needed when the loaded step equals the slider's current position, since valueChanged is then
  // not emitted.
  UpdateLabels();
}

void COptionGeneralDlg::StoreSettings() {
  // The divisor is a double, so position 125 gives 1.25 and keeps its fraction.
  settings_->SLICE_STEP_VALUE = static_cast<float>(stepSlider_->value() / kStepPositionsPerMm);
  settings_->EXACT_MOVE_ASC = exactMove_[0]->isChecked() ? 1 : 0;
  settings_->EXACT_MOVE_PAN = exactMove_[1]->isChecked() ? 1 : 0;
  settings_->EXACT_MOVE_CS = exactMove_[2]->isChecked() ? 1 : 0;
  settings_->EXACT_MOVE_MPR = exactMove_[3]->isChecked() ? 1 : 0;
  settings_->CUT_PLANE_FROM_2D_3D = cutPlaneFrom2D_->isChecked() ? 1 : 0;
  settings_->ENABLE_SHARE_DATA = shareData_->isChecked();
}

void COptionGeneralDlg::UpdateLabels() {
  stepLabel_->setText(
      QString::fromStdWString(FormatFixed2(stepSlider_->value() / kStepPositionsPerMm, L"mm")));
}
