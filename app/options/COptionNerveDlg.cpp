/*
 * Builds the page for the nerve colour and size and copies both between controls and settings. The
 * size is a slider in tenths of a millimetre, converted by one factor on loading, storing and
 * labelling.
 */
#include "app/options/COptionNerveDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "basics/AppSettings.h"
#include "app/options/OptionValues.h"
#include "app/options/PageControls.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/CXColourPicker.h"

namespace {
constexpr int kColourPicker = 1157;
constexpr int kRadiusSlider = 1153, kRadiusLabel = 1171;
constexpr int kColourCaption = 1600, kRadiusCaption = 1601;
// Tenths of a millimetre: the slider range of 1 to 40 covers 0.1 to 4.0 mm.
constexpr double kRadiusPositionsPerMm = 10;
}  // namespace

COptionNerveDlg::COptionNerveDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kColourCaption, QStringLiteral("Nerve colour")), 0, 0);
  colour_ = new plat::CXColourPicker(this, kColourPicker);
  layout->addWidget(colour_, 0, 1);
  layout->addWidget(AddStatic(this, kRadiusCaption, QStringLiteral("Nerve diameter")), 1, 0);
  radiusSlider_ = AddSlider(this, kRadiusSlider, 1, 40);
  layout->addWidget(radiusSlider_, 1, 1);
  radiusLabel_ = AddStatic(this, kRadiusLabel, QString());
  layout->addWidget(radiusLabel_, 1, 2);
  layout->setRowStretch(2, 1);
  // Follows the slider while it is dragged; the setting itself waits for StoreSettings.
  connect(radiusSlider_, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
}

void COptionNerveDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  colour_->SetColour(static_cast<COLORREF>(settings_->NERVE_LINE_COLOR));
  // A stored 1.5 belongs at position 15. The limits must match the slider's range in the
  // constructor.
  radiusSlider_->setValue(
      SliderPositionOf(settings_->NERVE_LINE_RADIUS, kRadiusPositionsPerMm, 1, 40));
  // Covers the case where the slider already stood at the loaded position and sent no signal.
  UpdateLabels();
}

void COptionNerveDlg::StoreSettings() {
  settings_->NERVE_LINE_COLOR = static_cast<int>(colour_->GetColour());
  // Division by a double keeps the tenths: position 15 is stored as 1.5.
  settings_->NERVE_LINE_RADIUS = radiusSlider_->value() / kRadiusPositionsPerMm;
}

void COptionNerveDlg::UpdateLabels() {
  radiusLabel_->setText(
      QString::fromStdWString(FormatFixed2(radiusSlider_->value() / kRadiusPositionsPerMm, L"mm")));
}
