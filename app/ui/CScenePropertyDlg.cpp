/*
 * Edits the 3D colours, light and opacities through a settings object shared with the caller.
 * OnInitDialog loads the settings into the controls with slider signals blocked; from then on a
 * moved slider or a picked colour is written back by OnSliderMoved or OnColourChanged, and
 * NotifyMainWindow posts what kind of change it was. Sliders hold whole positions, so a value is
 * scaled on the way in and scaled back by the same factor on the way out.
 */
#include "app/ui/CScenePropertyDlg.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "basics/AppSettings.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

QSlider* AddSlider(QWidget* dialog, int controlId, int minPos, int maxPos) {
  auto* slider = new QSlider(Qt::Horizontal, dialog);
  plat::SetControlId(slider, controlId);
  slider->setRange(minPos, maxPos);
  return slider;
}

// Rounds rather than truncates: an opacity of 0.7f times 10 is 6.9999999, which must give position
// 7, not 6.
int Position(double value, double positionsPerUnit) {
  return static_cast<int>(std::lround(value * positionsPerUnit));
}

}  // namespace

CScenePropertyDlg::CScenePropertyDlg(AppSettings* settings, plat::WindowBase* page)
    : plat::Dialog(IDD, page), settings_(settings), page_(page) {
  setWindowTitle(QStringLiteral("材质编辑器"));
  auto* layout = new QGridLayout(this);
  static const char* const kColourNames[4] = {"Colour 1", "Colour 2", "Colour 3", "Colour 4"};
  for (int i = 0; i < 4; ++i) {
    pickers_[i] = new plat::CXColourPicker(this, kColourPickerIds[i]);
    layout->addWidget(new QLabel(QString::fromLatin1(kColourNames[i]), this), i, 0);
    layout->addWidget(pickers_[i], i, 1);
  }
  static const char* const kLightNames[4] = {"Ambient", "Diffuse", "Specular", "Specular power"};
  // Positions 1 to 100 stand for 0.01 to 1.00, and specular reaches 10.00; the power is used
  // unscaled, 1 to 100.
  static const int kLightMax[4] = {100, 100, 1000, 100};
  for (int i = 0; i < 4; ++i) {
    lightSliders_[i] = AddSlider(this, kLightSliderIds[i], 1, kLightMax[i]);
    layout->addWidget(new QLabel(QString::fromLatin1(kLightNames[i]), this), 4 + i, 0);
    layout->addWidget(lightSliders_[i], 4 + i, 1);
  }
  for (int i = 0; i < 4; ++i) {
    opacitySliders_[i] = AddSlider(this, kOpacitySliderIds[i], 0, 10);
    layout->addWidget(new QLabel(QStringLiteral("Opacity %1").arg(i + 1), this), 8 + i, 0);
    layout->addWidget(opacitySliders_[i], 8 + i, 1);
  }
  layout->addWidget(AddButton(this, IDOK, QStringLiteral("确定"), true), 12, 1, Qt::AlignRight);
  for (QSlider* slider : lightSliders_)
    connect(slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
  for (QSlider* slider : opacitySliders_)
    connect(slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM w, LPARAM l) { return OnColourChanged(w, l); });
}

void CScenePropertyDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // With no page, or no such button on it, the light sliders are disabled; colours and opacities
  // stay usable.
  const auto* shade =
      page_ ? qobject_cast<const QAbstractButton*>(page_->GetDlgItem(kShadeCheckId)) : nullptr;
  const bool lightEnabled = shade && shade->isChecked();
  const double lightValues[4] = {
      settings_->SCENE_AMBIENT_3D * 100.0, settings_->SCENE_DIFFUSE_3D * 100.0,
      settings_->SCENE_SPECULAR_3D * 100.0, settings_->SCENE_SPECULARPOWER_3D};
  for (int i = 0; i < 4; ++i) {
    // Unblocked, setValue could run OnSliderMoved, which writes all sliders: the opacity sliders,
    // still at 0, would overwrite the stored opacities before they are read below.
    const QSignalBlocker quiet(lightSliders_[i]);
    lightSliders_[i]->setValue(Position(lightValues[i], 1));
    lightSliders_[i]->setEnabled(lightEnabled);
  }
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker quiet(opacitySliders_[i]);
    // An opacity of 0.25 shows as position 3; the setting keeps 0.25 until some slider moves, then
    // becomes 0.3.
    opacitySliders_[i]->setValue(Position(settings_->MODEL_OPACITY_3D[i], 10));
    pickers_[i]->SetColour(static_cast<COLORREF>(settings_->MODEL_COLOR_3D[i]));
  }
}

void CScenePropertyDlg::OnSliderMoved() {
  settings_->SCENE_AMBIENT_3D = static_cast<float>(lightSliders_[0]->value() / 100.0);
  settings_->SCENE_DIFFUSE_3D = static_cast<float>(lightSliders_[1]->value() / 100.0);
  settings_->SCENE_SPECULAR_3D = static_cast<float>(lightSliders_[2]->value() / 100.0);
  settings_->SCENE_SPECULARPOWER_3D = static_cast<float>(lightSliders_[3]->value());
  for (int i = 0; i < 4; ++i)
    settings_->MODEL_OPACITY_3D[i] = static_cast<float>(opacitySliders_[i]->value() / 10.0);
  NotifyMainWindow(0);
}

LRESULT CScenePropertyDlg::OnColourChanged(WPARAM colour, LPARAM pickerId) {
  for (int i = 0; i < 4; ++i) {
    // An id that matches no picker changes nothing and posts nothing.
    if (pickerId != kColourPickerIds[i]) continue;
    settings_->MODEL_COLOR_3D[i] = static_cast<int>(colour);
    NotifyMainWindow(1);
  }
  return 0;
}

void CScenePropertyDlg::NotifyMainWindow(WPARAM what) {
  // Callers store the value first, so the settings are up to date when the message arrives.
  // Without a main window the change is still kept.
  if (plat::WindowBase* main = GetMainWindow())
    plat::PostMessage(main->GetSafeHwnd(), UM_3D_APPEARANCE_CHANGED, what, 0);
}
