/*
 * Shows slice length and spacing as whole slider positions and stores those positions unchanged.
 * Length is labelled directly in mm, while spacing counts pixels and is converted to mm for its
 * label only, with the pixel spacing from the global StudyInfo. Each slider refreshes its own
 * label, and LoadSettings refreshes both.
 */
#include "app/options/COptionSliceDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "basics/StudyInfo.h"
#include "app/options/OptionValues.h"
#include "app/options/PageControls.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"

namespace {
constexpr int kLengthSlider = 1107, kLengthLabel = 1168;
constexpr int kSpacingSlider = 5106, kSpacingLabel = 1169;
constexpr int kLengthCaption = 1600, kSpacingCaption = 1601;
}  // namespace

COptionSliceDlg::COptionSliceDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kLengthCaption, QStringLiteral("Slice length")), 0, 0);
  // The limits 5 to 70, and 1 to 20 below, are repeated in LoadSettings; change both places
  // together.
  lengthSlider_ = AddSlider(this, kLengthSlider, 5, 70);
  layout->addWidget(lengthSlider_, 0, 1);
  lengthLabel_ = AddStatic(this, kLengthLabel, QString());
  layout->addWidget(lengthLabel_, 0, 2);
  layout->addWidget(AddStatic(this, kSpacingCaption, QStringLiteral("Slice spacing")), 1, 0);
  spacingSlider_ = AddSlider(this, kSpacingSlider, 1, 20);
  layout->addWidget(spacingSlider_, 1, 1);
  spacingLabel_ = AddStatic(this, kSpacingLabel, QString());
  layout->addWidget(spacingLabel_, 1, 2);
  layout->setRowStretch(2, 1);
  connect(lengthSlider_, &QSlider::valueChanged, this, [this] { UpdateLengthLabel(); });
  connect(spacingSlider_, &QSlider::valueChanged, this, [this] { UpdateSpacingLabel(); });
}

void COptionSliceDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  // Values outside the slider are clamped, so a stored length of 90 shows as 70, and StoreSettings
  // then writes 70.
  lengthSlider_->setValue(SliderPositionOf(settings_->SLICE_LENGTH, 1, 5, 70));
  spacingSlider_->setValue(SliderPositionOf(settings_->SLICE_SPACEBETWEEN, 1, 1, 20));
  // A new slider already stands at its minimum, so loading 5 or 1 sends no signal; these calls
  // fill the labels in that case.
  UpdateLengthLabel();
  UpdateSpacingLabel();
}

void COptionSliceDlg::StoreSettings() {
  settings_->SLICE_LENGTH = lengthSlider_->value();
  settings_->SLICE_SPACEBETWEEN = spacingSlider_->value();
}

void COptionSliceDlg::UpdateLengthLabel() {
  lengthLabel_->setText(QString::fromStdWString(FormatInt(lengthSlider_->value(), L"mm")));
}

void COptionSliceDlg::UpdateSpacingLabel() {
  // Position 4 with a pixel spacing of 0.3 reads 1.20mm. The factor is read at each refresh, so
  // the label follows a new data set only at the next load or slider move.
  const double mm = spacingSlider_->value() * StudyInfo.PixelSpacing[0];
  spacingLabel_->setText(QString::fromStdWString(FormatFixed2(mm, L"mm")));
}
