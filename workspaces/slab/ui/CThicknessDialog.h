#pragma once
// The slab-thickness slider (dialog 206): a small popup beside a CT view window; letting the
// slider go sends the view's slab thickness to the CT page.
#include "platform/ui/Dialog.h"

class QLabel;
class QSlider;

/// What the slider needs of the view window that opens it.
class ThicknessOwner {
 public:
  virtual ~ThicknessOwner() = default;
  virtual int GetViewId() const = 0;
  virtual double GetSlabThickness() const = 0;  ///< mm
  virtual void SetSlabThickness(double mm) = 0;
  /// The view window: gets UM_SLAB_THICKNESS_CLOSE when the slider loses activation.
  virtual HWND GetOwnerHandle() const = 0;
  /// The CT page (the view's third parent): gets UM_SLAB_THICKNESS.
  virtual HWND GetPageHandle() const = 0;
};

class CThicknessDialog : public plat::Dialog {
 public:
  static constexpr UINT IDD = 206;
  static constexpr int kSlider = 1265;
  static constexpr int kThicknessText = 1229;
  static constexpr int kLargestPosition = 60000;  ///< 60 mm in thousandths

  /// owner outlives the dialog; it creates the dialog modeless (Create).
  explicit CThicknessDialog(ThicknessOwner* owner, plat::WindowBase* parent = nullptr);
  QSlider* GetSlider() const { return slider_; }

 protected:
  /// Range from the first pixel spacing (thousandths of a mm, truncated) to 60 mm; the position
  /// and text from the owner's thickness.
  void OnInitDialog() override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowPosition(int position);
  /// A drag or a click on the slider ended: store and send the thickness.
  void OnSliderReleased();

  ThicknessOwner* owner_;
  QSlider* slider_;
  QLabel* text_;
};
