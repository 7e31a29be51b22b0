/*
 * Copies three panoramic curve settings into controls and back. The constructor only builds the
 * page and leaves the controls without their stored values; LoadSettings fills them and
 * StoreSettings writes them back. Opacity is a fraction in the settings and a whole slider
 * position on the page, and its label follows the slider through UpdateLabels.
 */
#include "app/options/COptionPanDlg.h"

#include <QCheckBox>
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
constexpr int kColourPicker = 1156;
constexpr int kOpacitySlider = 1154, kOpacityLabel = 1170;
constexpr int kProcessedCheck = 1335, kProcessedLabel = 1457;
constexpr int kColourCaption = 1600, kOpacityCaption = 1601;
// Scale used both ways: an opacity of 0.25 loads as position 25 and is stored as 25 / 100 = 0.25.
// It is a double so that the division keeps its fraction.
constexpr double kOpacityPositionsPerUnit = 100;
}  // namespace

COptionPanDlg::COptionPanDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kColourCaption, QStringLiteral("Curve surface colour")), 0, 0);
  colour_ = new plat::CXColourPicker(this, kColourPicker);
  layout->addWidget(colour_, 0, 1);
  layout->addWidget(AddStatic(this, kOpacityCaption, QStringLiteral("Curve surface opacity")), 1,
                    0);
  opacitySlider_ = AddSlider(this, kOpacitySlider, 0, 100);
  layout->addWidget(opacitySlider_, 1, 1);
  opacityLabel_ = AddStatic(this, kOpacityLabel, QString());
  layout->addWidget(opacityLabel_, 1, 2);
  // The check box has no text; its caption is a separate static in the next column, so the box is
  // aligned right to sit against it.
  processed_ = AddCheck(this, kProcessedCheck, QString());
  layout->addWidget(processed_, 2, 0, Qt::AlignRight);
  layout->addWidget(AddStatic(this, kProcessedLabel, QStringLiteral("Processed panorama")), 2, 1, 1,
                    2);
  // The empty row 3 takes the spare height and keeps the controls together at the top.
  layout->setRowStretch(3, 1);
  connect(opacitySlider_, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
}

void COptionPanDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  colour_->SetColour(static_cast<COLORREF>(settings_->PAN_CURVE_SURFACE_COLOR));
  opacitySlider_->setValue(
      SliderPositionOf(settings_->PAN_CURVE_SURFACE_OPACITY, kOpacityPositionsPerUnit, 0, 100));
  processed_->setChecked(settings_->PAN_PROCESSED);
  // Called directly because setValue signals only a changed position: a stored opacity of 0 on a
  // new slider would otherwise leave the label empty.
  UpdateLabels();
}

void COptionPanDlg::StoreSettings() {
  settings_->PAN_CURVE_SURFACE_COLOR = static_cast<int>(colour_->GetColour());
  // Only hundredths survive a load and store: 0.537 loads as position 54 and comes back as 0.54.
  settings_->PAN_CURVE_SURFACE_OPACITY = opacitySlider_->value() / kOpacityPositionsPerUnit;
  settings_->PAN_PROCESSED = processed_->isChecked();
}

void COptionPanDlg::UpdateLabels() {
  opacityLabel_->setText(
      QString::fromStdWString(FormatFixed2(opacitySlider_->value() / kOpacityPositionsPerUnit)));
}
