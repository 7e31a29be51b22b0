/*
 * Runs a wizard around hooks that a deriving sheet overrides: a button press asks the matching
 * hook, and if it agrees the page changes or the dialog ends. SetActivePage calls OnPageActivated,
 * where the sheet can set its buttons. inView_ pairs showing with hiding.
 */
#include "implant/ui/WizardSheet.h"

#include <QBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QStackedWidget>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "platform/ui/Window.h"

WizardSheet::WizardSheet(UINT idd, plat::WindowBase* parent) : plat::Dialog(idd, parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, kBackId, QStringLiteral("< Back")));
  buttons->addWidget(AddButton(this, kNextId, QStringLiteral("Next >"), true));
  buttons->addWidget(AddButton(this, kFinishId, QStringLiteral("Finish")));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Cancel")));
  layout->addLayout(buttons);
  MapCommand(kBackId, [this] { PressBack(); });
  MapCommand(kNextId, [this] { PressNext(); });
  MapCommand(kFinishId, [this] { PressFinish(); });
}

WizardSheet::~WizardSheet() = default;

void WizardSheet::OnInitDialog() {
  const std::pair<int, const wchar_t*> texts[] = {{kBackId, L"ID_WIZBACK"},
                                                  {kNextId, L"ID_WIZNEXT"},
                                                  {kFinishId, L"ID_WIZFINISH"},
                                                  {IDCANCEL, L"ID_WIZCANCEL"}};
  for (const auto& [id, key] : texts) {
    const std::wstring text = LoadLangString(key);
    if (!text.empty()) Button(id)->setText(QString::fromStdWString(text));
  }
  // Pages have to be added before this runs; with none, index 0 fails the range check and no
  // activation takes place.
  SetActivePage(0);
}

plat::Window* WizardSheet::AddPage() {
  auto* page = new plat::Window(this);
  // The stacked widget takes ownership of the page, so pageWindows_ holds plain pointers.
  pages_->addWidget(page);
  pageWindows_.push_back(page);
  return page;
}

int WizardSheet::ActivePage() const { return pages_->currentIndex(); }

void WizardSheet::SetActivePage(int index) {
  if (index < 0 || index >= pages_->count()) return;
  pages_->setCurrentIndex(index);
  OnPageActivated(index);
}

QPushButton* WizardSheet::Button(int id) const { return static_cast<QPushButton*>(GetDlgItem(id)); }

void WizardSheet::SetWizardButtons(int flags) {
  // Back is greyed out where Next is hidden. Flags 9 (kBack and kDisabledFinish) enable Back, hide
  // Next and show Finish greyed, since 9 & 12 is 8 but 9 & 4 is 0.
  Button(kBackId)->setEnabled(flags & kBack);
  Button(kNextId)->setVisible(flags & kNext);
  const bool finish = flags & (kFinish | kDisabledFinish);
  Button(kFinishId)->setVisible(finish);
  Button(kFinishId)->setEnabled(flags & kFinish);
}

void WizardSheet::PressBack() {
  const int page = ActivePage();
  if (page > 0 && Button(kBackId)->isEnabled() && OnWizardBack(page)) SetActivePage(page - 1);
}

void WizardSheet::PressNext() {
  const int page = ActivePage();
  if (page + 1 < pages_->count() && OnWizardNext(page)) SetActivePage(page + 1);
}

void WizardSheet::PressFinish() {
  if (!Button(kFinishId)->isEnabled() || !OnWizardFinish()) return;
  EndDialog(IDOK);
  // If ending the dialog has hidden it, hideEvent has already done this and inView_ is false; the
  // call is for a sheet that ends unshown.
  SwitchOff();
}

void WizardSheet::PressCancel() {
  if (!OnQueryCancel()) return;
  EndDialog(IDCANCEL);
  SwitchOff();
}

void WizardSheet::SwitchOff() {
  if (!inView_) return;
  inView_ = false;
  OnSheetHidden();
}

void WizardSheet::showEvent(QShowEvent* event) {
  plat::Dialog::showEvent(event);
  // inView_ starts true, so the first showing leaves the activation to OnInitDialog. After a hide,
  // setting the same index again runs the page's activation anew.
  if (inView_) return;
  inView_ = true;
  SetActivePage(ActivePage());
}

void WizardSheet::hideEvent(QHideEvent* event) {
  plat::Dialog::hideEvent(event);
  SwitchOff();
}
