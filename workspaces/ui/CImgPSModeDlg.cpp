/*
 * Turns a view's filter on and off and sets its strength through messages posted to a target
 * window. SetViewFilter must run before initialisation, because OnInitDialog copies the stored
 * mode, amount and state into the controls. The slider runs from 0 to 16 around a neutral 8, and
 * the amount is the position minus 8. Ticking the box only unlocks the controls.
 */
#include "workspaces/ui/CImgPSModeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"

CImgPSModeDlg::CImgPSModeDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Post Processing"));
  enable_ = new QCheckBox(QStringLiteral("Enable Process"), this);
  BindButton(kEnableCheck, enable_);
  MapCommand(kEnableCheck, [this] { OnEnableClicked(); });
  QLabel* modeText = AddStatic(this, kModeText, QStringLiteral("Process Mode:"));
  combo_ = new QComboBox(this);
  plat::SetControlId(combo_, kModeCombo);
  // Qt emits activated for the user's choice, not for setCurrentIndex. The choice is only stored
  // here and goes out with the next slider move.
  connect(combo_, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { mode_ = index; });
  slider_ = new QSlider(Qt::Horizontal, this);
  plat::SetControlId(slider_, kAmountSlider);
  slider_->setTickPosition(QSlider::TicksBelow);
  connect(slider_, &QSlider::valueChanged, this, [this] { OnSliderScrolled(); });

  auto* layout = new QGridLayout(this);
  layout->addWidget(enable_, 0, 0, 1, 3);
  layout->addWidget(modeText, 1, 0, 1, 3);
  layout->addWidget(combo_, 2, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("-"), this), 3, 0, Qt::AlignLeft);
  layout->addWidget(new QLabel(QStringLiteral("v"), this), 3, 1, Qt::AlignHCenter);
  layout->addWidget(new QLabel(QStringLiteral("+"), this), 3, 2, Qt::AlignRight);
  layout->addWidget(slider_, 4, 0, 1, 3);
  resize(DialogUnitsToPixels(this, 127, 102));
}

void CImgPSModeDlg::SetViewFilter(HWND target, int mode, int amount, bool enabled) {
  target_ = target;
  mode_ = mode;
  amount_ = amount;
  enabled_ = enabled;
}

void CImgPSModeDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // Without the blockers, setting the slider would run OnSliderScrolled and post a filter request
  // merely because the pane opened.
  const QSignalBlocker quietCombo(combo_);
  const QSignalBlocker quietSlider(slider_);
  combo_->clear();
  combo_->addItem(QString::fromStdWString(LoadLangString(L"ID_TEXT_IN_PSMODE_SMOOTHING_SHARPEN")));
  combo_->setCurrentIndex(mode_);
  slider_->setRange(0, 2 * kNeutralPosition);
  slider_->setPageStep(1);
  // An amount of -3 stands at position 5.
  slider_->setValue(amount_ + kNeutralPosition);
  enable_->setChecked(enabled_);
  EnableFilterControls(enabled_);
}

void CImgPSModeDlg::EnableFilterControls(bool on) {
  combo_->setEnabled(on);
  slider_->setEnabled(on);
}

void CImgPSModeDlg::OnEnableClicked() {
  const bool on = enable_->isChecked();
  EnableFilterControls(on);
  if (on) return;  // the filter starts with the next slider move
  plat::PostMessage(target_, UM_IMAGE_FILTER_OFF, 0, 0);
  // Centring the slider must stay silent, or its signal would post UM_IMAGE_FILTER right after the
  // request to switch off.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(kNeutralPosition);
}

void CImgPSModeDlg::OnSliderScrolled() {
  mode_ = combo_->currentIndex();
  const int amount = slider_->value() - kNeutralPosition;
  // The amount fills the upper 16 bits and the mode the lower. The 16-bit cast keeps a negative
  // sign out of the mode: amount -2 with mode 0 gives 0xFFFE0000, so the upper half must be read
  // as signed.
  const LPARAM lParam = static_cast<LPARAM>(
      (static_cast<uint32_t>(static_cast<uint16_t>(amount)) << 16) | static_cast<uint16_t>(mode_));
  plat::PostMessage(target_, UM_IMAGE_FILTER, 0, lParam);
}

bool CImgPSModeDlg::event(QEvent* event) {
  const bool handled = plat::Dialog::event(event);
  if (event->type() == QEvent::WindowDeactivate) {
    // The view pane that owns the target destroys this window on the notice.
    auto* view = dynamic_cast<plat::WindowBase*>(plat::LookupTarget(target_));
    plat::WindowBase* pane = view ? view->GetParentWindow() : nullptr;
    // Posted, not sent, so this handler has returned before the pane acts on it.
    if (pane) plat::PostMessage(pane->GetSafeHwnd(), UM_PSMODE_CLOSED, 0, 0);
  }
  return handled;
}
