/*
 * Builds the page for the implant colour and axis length and copies both between controls and
 * settings. The length passes unscaled from setting to slider and back, and the label follows the
 * slider through UpdateLabels.
 */
#include "app/options/COptionImplantDlg.h"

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
constexpr int kColourPicker = 1150;
constexpr int kLineSlider = 4267, kLineLabel = 1320;
constexpr int kColourCaption = 1600, kLineCaption = 1601;
}  // namespace

COptionImplantDlg::COptionImplantDlg(AppSettings* settings, plat::WindowBase* parent)
    : COptionChildDlg(IDD, settings, parent) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddStatic(this, kColourCaption, QStringLiteral("Tooth colour")), 0, 0);
  colour_ = new plat::CXColourPicker(this, kColourPicker);
  layout->addWidget(colour_, 0, 1);
  layout->addWidget(AddStatic(this, kLineCaption, QStringLiteral("Implant axis length")), 1, 0);
  // One position is one millimetre, from 1 to 100, so the slider cannot produce a length of zero.
  lineSlider_ = AddSlider(this, kLineSlider, 1, 100);
  layout->addWidget(lineSlider_, 1, 1);
  lineLabel_ = AddStatic(this, kLineLabel, QString());
  layout->addWidget(lineLabel_, 1, 2);
  layout->setRowStretch(2, 1);
  connect(lineSlider_, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
}

void COptionImplantDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  // The setting keeps the colour as an int; the cast here and the reverse one in StoreSettings
  // have to stay a pair.
  colour_->SetColour(static_cast<COLORREF>(settings_->IMPLANT_TOOTH_COLOR));
  // The scale of 1 means that a length of 20 sits at position 20; the limits repeat the slider's
  // range.
  lineSlider_->setValue(SliderPositionOf(settings_->IMPLANT_LINE_LENGTH, 1, 1, 100));
  // Fills the label even if the slider did not move and so sent no signal.
  UpdateLabels();
}

void COptionImplantDlg::StoreSettings() {
  settings_->IMPLANT_TOOTH_COLOR = static_cast<int>(colour_->GetColour());
  settings_->IMPLANT_LINE_LENGTH = lineSlider_->value();
}

void COptionImplantDlg::UpdateLabels() {
  lineLabel_->setText(QString::fromStdWString(FormatInt(lineSlider_->value(), L"mm")));
}
