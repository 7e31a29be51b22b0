/*
 * Lets the user pick a slab thickness with a vertical slider whose positions are thousandths of a
 * millimetre. Initialisation loads the range and the owner's current thickness. Moving the slider
 * only rewrites the text; the owner and its page receive the value when the mouse button is
 * released. Losing activation posts a message to the owner's window, and the dialog does not close
 * itself.
 */
#include "workspaces/slab/ui/CThicknessDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "basics/StudyInfo.h"
#include "basics/ui/DialogControls.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"

namespace {

/// A slider that reports the end of every mouse interaction (drag or groove click), as the
/// trackbar's release of the capture does; keys do not report.
class ReleaseSlider : public QSlider {
 public:
  ReleaseSlider(QWidget* parent, std::function<void()> released)
      : QSlider(Qt::Vertical, parent), released_(std::move(released)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base class finishes the interaction first, so the callback reads the final slider
    // position.
    QSlider::mouseReleaseEvent(event);
    released_();
  }

 private:
  std::function<void()> released_;
};

constexpr int kMargin = 2;

/// Gives the label the dialog's font, made smaller until its text fits the width: "%f" of a
/// thickness of 10 mm or more is wider than the narrow popup in most fonts.
void FitLabelFont(QLabel* label, QFont font, int width) {
  // The text may still be too wide at this size, where shrinking stops. A font sized in pixels
  // reports a point size of -1, so it skips the loop and is used unchanged.
  constexpr double kSmallestPoints = 5.0;
  while (font.pointSizeF() > kSmallestPoints &&
         QFontMetrics(font).horizontalAdvance(label->text()) > width)
    font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() - 0.5));
  label->setFont(font);
}

}  // namespace

CThicknessDialog::CThicknessDialog(ThicknessOwner* owner, plat::WindowBase* parent)
    : plat::Dialog(IDD, parent), owner_(owner) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  slider_ = new ReleaseSlider(this, [this] { OnSliderReleased(); });
  slider_->setTickPosition(QSlider::NoTicks);
  plat::SetControlId(slider_, kSlider);
  text_ = AddStatic(this, kThicknessText, QStringLiteral("0.0000"));
  QLabel* unit = AddStatic(this, 0, QStringLiteral("mm"));
  for (QLabel* label : {text_, unit}) label->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(slider_, 1, Qt::AlignHCenter);
  layout->addWidget(text_);
  layout->addWidget(unit);
  setFixedSize(DialogUnitsToPixels(this, 38, 123));
  QObject::connect(slider_, &QSlider::valueChanged, this, [this](int p) { ShowPosition(p); });
}

void CThicknessDialog::OnInitDialog() {
  const int lowest = static_cast<int>(StudyInfo.PixelSpacing[0] * 1000);
  // Signals are blocked so that setRange and setValue do not rewrite the text in between.
  // ShowPosition then uses the value the slider accepted: an owner thickness of 70 mm asks for
  // 70000, is limited to 60000 and shows as 60.000000.
  const QSignalBlocker quiet(slider_);
  slider_->setRange(lowest, kLargestPosition);
  slider_->setValue(owner_ ? static_cast<int>(owner_->GetSlabThickness() * 1000) : lowest);
  ShowPosition(slider_->value());
}

void CThicknessDialog::ShowPosition(int position) {
  // Position 12500 becomes "12.500000". The text width changes with the value, so the font is
  // fitted again from the dialog's own font each time and can grow back.
  text_->setText(QString::asprintf("%f", position / 1000.0));
  FitLabelFont(text_, font(), width() - 2 * kMargin);
}

void CThicknessDialog::OnSliderReleased() {
  if (!owner_) return;
  const int position = slider_->value();
  // The owner gets millimetres before the message is queued, while the message carries the raw
  // position, such as 12500 for 12.5 mm.
  owner_->SetSlabThickness(position / 1000.0);
  plat::PostMessage(owner_->GetPageHandle(), UM_SLAB_THICKNESS,
                    static_cast<WPARAM>(owner_->GetViewId()), position);
}

void CThicknessDialog::changeEvent(QEvent* event) {
  plat::Dialog::changeEvent(event);
  // ActivationChange comes on gaining activation as well as on losing it; the isActiveWindow test
  // keeps only the loss.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && owner_)
    plat::PostMessage(owner_->GetOwnerHandle(), UM_SLAB_THICKNESS_CLOSE, 0, 0);
}
