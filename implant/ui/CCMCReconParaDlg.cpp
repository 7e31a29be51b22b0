/*
 * Builds the pane's controls and turns their changes into messages for the main window. A slider
 * reaches its handler by two routes: the release of a drag calls it at once, and other moves start
 * a single-shot timer that calls it on running out. The handlers end in PostValues, which reads
 * the controls afresh, so a message carries their state at the time of sending and not at the time
 * of the first move. The sliders are disabled at the start and then follow the box.
 */
#include "implant/ui/CCMCReconParaDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "ports/IsoSurfaceValues.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

QSlider* VerticalSlider(QWidget* parent, int id) {
  auto* slider = new QSlider(Qt::Vertical, parent);
  plat::SetControlId(slider, id);
  return slider;
}

}  // namespace

CCMCReconParaDlg::CCMCReconParaDlg(plat::WindowBase* parent, Links links)
    : plat::Dialog(IDD, parent), links_(std::move(links)) {
  setWindowTitle(QStringLiteral("Surface model"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  show_ = new QCheckBox(QStringLiteral("Surface reconstruction"), this);
  BindButton(kShowId, show_);
  top->addWidget(show_);
  top->addStretch();
  top->addWidget(AddButton(this, kCloseId, QStringLiteral("X")));
  layout->addLayout(top);
  auto* sliders = new QHBoxLayout;
  threshold_ = VerticalSlider(this, kThresholdId);
  opacity_ = VerticalSlider(this, kOpacityId);
  colour_ = new plat::CXColourPicker(this, kColourId);
  colour_->SetColour(0xFFFFFF);
  sliders->addWidget(threshold_);
  sliders->addWidget(opacity_);
  sliders->addWidget(colour_, 0, Qt::AlignTop);
  layout->addLayout(sliders);

  MapCommand(kShowId, [this] { OnShowClicked(); });
  MapCommand(kCloseId, [this] { OnOK(); });
  // Takes the handler as a member pointer, so both sliders share one timer set-up. The timer is a
  // child of the dialog and goes with it.
  const auto settleTimer = [this](void (CCMCReconParaDlg::*send)()) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kSettleMs);
    connect(timer, &QTimer::timeout, this, [this, send] { (this->*send)(); });
    return timer;
  };
  thresholdSettle_ = settleTimer(&CCMCReconParaDlg::OnThresholdReleased);
  opacitySettle_ = settleTimer(&CCMCReconParaDlg::OnOpacityReleased);
  // A wheel step or key shortly before the drag may have left the timer running; without the stop,
  // the same change would be sent a second time.
  connect(threshold_, &QSlider::sliderReleased, this, [this] {
    thresholdSettle_->stop();
    OnThresholdReleased();
  });
  connect(opacity_, &QSlider::sliderReleased, this, [this] {
    opacitySettle_->stop();
    OnOpacityReleased();
  });
  connect(threshold_, &QSlider::actionTriggered, this,
          [this](int action) { OnSliderAction(threshold_, thresholdSettle_, action); });
  connect(opacity_, &QSlider::actionTriggered, this,
          [this](int action) { OnSliderAction(opacity_, opacitySettle_, action); });
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
    PostValues(0);
    return 0;
  });
}

CCMCReconParaDlg::~CCMCReconParaDlg() = default;

void CCMCReconParaDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  const QSignalBlocker quietOpacity(opacity_);
  const QSignalBlocker quietThreshold(threshold_);
  opacity_->setRange(0, 100);
  opacity_->setValue(50);
  opacity_->setEnabled(false);
  // The range must come before the value: a new slider spans 0 to 99, so -650 set first would be
  // clamped to 0 and stay there.
  threshold_->setRange(-1024, 3072);
  threshold_->setValue(-650);
  threshold_->setEnabled(false);
}

int CCMCReconParaDlg::ThresholdPosition() const { return threshold_->value(); }
int CCMCReconParaDlg::OpacityPosition() const { return opacity_->value(); }
COLORREF CCMCReconParaDlg::SurfaceColour() const { return colour_->GetColour(); }
bool CCMCReconParaDlg::ShowChecked() const { return show_->isChecked(); }

void CCMCReconParaDlg::OnShowClicked() {
  const bool checked = show_->isChecked();
  threshold_->setEnabled(checked);
  opacity_->setEnabled(checked);
  plat::PostMessage(links_.mainWindow, UM_ISO_SURFACE, static_cast<WPARAM>(-1), checked ? 1 : 0);
}

// Qt raises actionTriggered before the slider's value has taken the new position, so the value is
// read when the timer fires and not here.
void CCMCReconParaDlg::OnSliderAction(QSlider* slider, QTimer* settle, int action) {
  // A drag sends on its release; everything else (groove, keys, wheel) once it pauses.
  if (action == QAbstractSlider::SliderNoAction ||
      (action == QAbstractSlider::SliderMove && slider->isSliderDown()))
    return;
  // Starting a running timer begins its wait again: keys at 0, 150 and 300 ms give one send at 500
  // ms.
  settle->start();
}

void CCMCReconParaDlg::OnOpacityReleased() { PostValues(0); }

void CCMCReconParaDlg::OnThresholdReleased() {
  // The surface keeps the running build's threshold until the slider is released again.
  if (links_.isBusy && links_.isBusy()) return;
  PostValues(1);
}

// Both commands carry all three values, so a recolour (0) also brings the current threshold
// position, even one whose rebuild was dropped because a build was running.
void CCMCReconParaDlg::PostValues(WPARAM command) {
  IsoSurfaceValues values;
  values.threshold = ThresholdPosition();
  values.opacity = OpacityPosition();
  values.colour = SurfaceColour();
  PostIsoSurface(links_.mainWindow, command, values);
}
