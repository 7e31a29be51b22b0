/*
 * Ties a row of radio buttons to sliders and float members, so that a mode and its parameter can
 * be posted together. A table in the constructor links button, slider, text and float for each
 * mode, and the handlers later look rows up by mode number. A click and a slider move both store
 * the value first and post afterwards, so the message matches the controls. SetOwner has to come
 * before initialisation if the owner is to get the first mode, which OnInitDialog posts.
 */
#include "workspaces/ui/CFlashlightPane.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "workspaces/XrayLens.h"

namespace {

// Slider positions are hundredths of the value, so one step of 10 changes the parameter by 0.1.
constexpr int kSliderStep = 10;

// The dialog becomes the slider's parent and thereby its owner. A maximum of 200 gives values from
// 0.00 to 2.00.
QSlider* MakeSlider(QWidget* dialog, int controlId, int maximum) {
  auto* slider = new QSlider(Qt::Horizontal, dialog);
  plat::SetControlId(slider, controlId);
  slider->setRange(0, maximum);
  slider->setPageStep(kSliderStep);
  slider->setSingleStep(kSliderStep);
  return slider;
}

}  // namespace

CFlashlightPane::CFlashlightPane(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Lens"));
  // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent would miss
  // a plain hover.
  setMouseTracking(true);
  // Every control is a direct child of the dialog, so the language texts reach them; the
  // group box lies behind them.
  group_ = new QGroupBox(QStringLiteral("Process"), this);
  plat::SetControlId(group_, kGroupId);

  // The value pointers lead to this object's own floats, so they stay valid as long as modes_
  // does. A slider id of 0 marks a row without slider, text and value.
  struct ModeRow {
    int mode, buttonId;
    const char* name;
    int sliderId, sliderMax, textId;
    float* value;
  } modeRows[6] = {
      {1, kGammaButton, "Gamma", kGammaSlider, 200, kGammaText, &gamma_},
      {2, kEmbossButton, "Enboss", 0, 0, 0, nullptr},
      {3, kEqualizeButton, "Equalize", 0, 0, 0, nullptr},
      {4, kBlurButton, "Gaussian Blur", kBlurSlider, 2000, kBlurText, &blur_},
      {5, kSharpenButton, "USM Sharpen", kSharpenSlider, 2000, kSharpenText, &sharpen_},
      {6, kInverseButton, "Inverse Color", 0, 0, 0, nullptr}};
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  const int rows = 7;
  layout->addWidget(group_, 0, 0, rows + 1, 2);
  layout->setRowMinimumHeight(0, fontMetrics().height());
  // Rows in the order the dialog shows them: Gamma, Enboss, Equalize, Blur, Sharpen, Inverse.
  int row = 1;
  for (int k = 0; k < 6; ++k) {
    const ModeRow& s = modeRows[k];
    ModeControls& controls = modes_[k];
    controls.mode = s.mode;
    controls.buttonId = s.buttonId;
    controls.sliderId = s.sliderId;
    controls.button = new QRadioButton(QString::fromUtf8(s.name), this);
    // OnModeButton does the exclusion by hand. A click on the button already chosen toggles it off
    // first, and the loop there checks it again.
    controls.button->setAutoExclusive(false);
    BindButton(s.buttonId, controls.button);
    // The mode is captured by value because the table row is local to the constructor.
    MapCommand(s.buttonId, [this, mode = s.mode] { OnModeButton(mode); });
    layout->addWidget(controls.button, row, 0, 1, 2);
    ++row;
    controls.value = s.value;
    if (s.sliderId) {
      controls.slider = MakeSlider(this, s.sliderId, s.sliderMax);
      controls.text = AddStatic(this, s.textId, QString());
      layout->addWidget(controls.slider, row, 0);
      layout->addWidget(controls.text, row, 1);
      connect(controls.slider, &QSlider::valueChanged, this,
              [this, slider = controls.slider] { OnSliderScrolled(slider); });
      ++row;
    }
  }
  resize(DialogUnitsToPixels(this, 102, 146));
}

// Null for a number without a row, such as the 0 that mode_ holds before OnInitDialog.
CFlashlightPane::ModeControls* CFlashlightPane::Controls(int mode) {
  for (ModeControls& controls : modes_)
    if (controls.mode == mode) return &controls;
  return nullptr;
}

QSlider* CFlashlightPane::GetSlider(int controlId) const {
  for (const ModeControls& controls : modes_)
    if (controls.slider && controls.sliderId == controlId) return controls.slider;
  return nullptr;
}

void CFlashlightPane::ApplyLanguage() { ApplyDialogLanguage(this, IDD); }

// Only for rows with a slider; text and value are null in the others.
void CFlashlightPane::SetValueText(const ModeControls& controls) {
  controls.text->setText(QString::asprintf("%.1f", static_cast<double>(*controls.value)));
}

void CFlashlightPane::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  for (ModeControls& controls : modes_) {
    controls.button->setChecked(controls.mode == 1);
    if (!controls.slider) continue;
    // Blocked so that filling in a stored value, such as blur 5.0 at position 500, is not taken
    // for a user's move.
    const QSignalBlocker quiet(controls.slider);
    controls.slider->setValue(static_cast<int>(*controls.value * 100));
    SetValueText(controls);
  }
  mode_ = 1;
  for (ModeControls& controls : modes_)
    if (controls.slider) controls.slider->setEnabled(controls.mode == mode_);
  PostLensMode();
}

void CFlashlightPane::SelectMode(int mode) {
  if (mode >= 1 && mode <= 6) OnModeButton(mode);
}

void CFlashlightPane::OnModeButton(int mode) {
  ModeControls* chosen = Controls(mode);
  if (!chosen) return;
  for (ModeControls& controls : modes_) controls.button->setChecked(controls.mode == mode);
  // The slider is the source here: position 50 stores 0.5. Modes without a slider leave the floats
  // as they are.
  if (chosen->slider) *chosen->value = static_cast<float>(chosen->slider->value()) / 100.0f;
  mode_ = mode;
  for (ModeControls& controls : modes_)
    if (controls.slider) controls.slider->setEnabled(controls.mode == mode);
  PostLensMode();
}

void CFlashlightPane::OnSliderScrolled(QSlider* slider) {
  ModeControls* current = Controls(mode_);
  // A slider of another mode must not overwrite the current mode's value.
  if (!current || current->slider != slider) return;
  *current->value = static_cast<float>(slider->value()) / 100.0f;
  SetValueText(*current);
  PostLensMode();
}

// Modes without a parameter send 0 as lParam.
void CFlashlightPane::PostLensMode() {
  const ModeControls* current = Controls(mode_);
  const float value = current && current->value ? *current->value : 0.0f;
  plat::PostMessage(owner_, UM_LENS_MODE, static_cast<WPARAM>(mode_),
                    current && current->value ? zect::ws::LensParameterToLParam(value) : 0);
}

void CFlashlightPane::mouseMoveEvent(QMouseEvent* event) {
  plat::PostMessage(owner_, UM_LENS_HOVER, 0, 0);
  plat::Dialog::mouseMoveEvent(event);
}
