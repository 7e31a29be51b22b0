#pragma once
// The dialog base: a QDialog with the window part, numbered by its dialog
// resource (IDD), run modally with DoModal or created modeless.
#include "platform/ui/WindowBase.h"

#include <QDialog>

#include <optional>

namespace plat {

/// Commands IDOK and IDCANCEL (the Escape key, the OK and Cancel buttons, the close
/// box through WM_CLOSE) reach OnOK and OnCancel, which end the
/// dialog with IDOK and IDCANCEL; overriding them with empty bodies makes the
/// keys inert. Controls are built in the deriving constructor; OnInitDialog
/// fills them at each DoModal and at Create. The Enter key sends the command of the
/// dialog's default push button, IDOK when it has none.
class Dialog : public QDialog, public WindowBase {
 public:
  /// idd: the dialog's resource number (its language texts are keyed by it).
  explicit Dialog(UINT idd, WindowBase* parent = nullptr);
  ~Dialog() override;

  UINT GetIDD() const { return idd_; }

  /// Runs the dialog modally and returns the value given to EndDialog (IDOK,
  /// IDCANCEL or any other int). An EndDialog inside OnInitDialog returns at once
  /// without showing the dialog.
  int DoModal();
  /// Makes a modeless dialog: OnInitDialog runs; the dialog stays hidden until
  /// ShowWindow. False when it is already created or running modally.
  bool Create();
  /// Ends a modal run with result; a modeless dialog is hidden.
  void EndDialog(int result);
  /// The value of the last EndDialog (0 before any).
  int GetResult() const { return lastResult_; }
  bool IsModalRunning() const { return modalRunning_; }

 protected:
  /// Fills the controls.
  virtual void OnInitDialog() {}
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  /// The command map first, then IDOK -> OnOK and IDCANCEL -> OnCancel.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  /// WM_CLOSE becomes the IDCANCEL command, as the dialog manager does it.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void keyPressEvent(QKeyEvent* event) override;
  /// The command the Enter key sends: the default push button's (0 while it is greyed),
  /// IDOK without one.
  int DefaultCommand() const;
  void closeEvent(QCloseEvent* event) override;
  /// Qt's own ways of ending a dialog go through the commands too.
  void accept() override;
  void reject() override;

 private:
  UINT idd_;
  bool created_ = false;
  bool modalRunning_ = false;
  bool initialising_ = false;
  std::optional<int> endedDuringInit_;
  int lastResult_ = 0;
};

}  // namespace plat
