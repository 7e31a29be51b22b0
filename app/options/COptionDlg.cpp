/*
 * Runs the options dialog: a list on the left picks one of several pages stacked in the same place
 * on the right. Opening rebuilds the pages from the settings, and row i of the list belongs to
 * pages_[i] throughout. A row change by the user goes through OnPageSelChange, which asks for the
 * access code before the last two pages and then calls ShowPage. Code that changes the row itself
 * blocks the list's signals and calls ShowPage directly. OK first validates the pages that were
 * shown and stores only when none refuses.
 */
#include "app/options/COptionDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "basics/AppSettings.h"
#include "basics/LanguageText.h"
#include "app/options/COption3DRenderDlg.h"
#include "app/options/COptionGeneralDlg.h"
#include "app/options/COptionImplantDlg.h"
#include "app/options/COptionNerveDlg.h"
#include "app/options/COptionNetWorkDlg.h"
#include "app/options/COptionPanDlg.h"
#include "app/options/COptionPrintDlg.h"
#include "app/options/COptionSliceDlg.h"
#include "app/options/OptionValues.h"
#include "app/ui/CCPasswordDlg.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/ControlId.h"

namespace {
constexpr int kMargin = 7;
constexpr int kListWidth = 130;
constexpr int kButtonWidth = 90, kButtonHeight = 26;
}  // namespace

COptionDlg::COptionDlg(AppSettings* settings, plat::WindowBase* parent, OptionsServices services)
    : plat::Dialog(IDD, parent), settings_(settings), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Option"));
  list_ = new QListWidget(this);
  plat::SetControlId(list_, kPageList);
  // Starts at 7 and is 440 - 7 = 433 high, so the list ends at 440, the height of a page.
  list_->setGeometry(kMargin, kMargin, kListWidth, COptionChildDlg::kHeight - kMargin);
  // 130 + 20 + 440 + 7 = 597 pixels wide. The buttons start at 440 + 14 = 454, and Cancel runs
  // from 500 to 590, which leaves the margin of 7 at the right edge.
  const int width = kListWidth + 20 + COptionChildDlg::kWidth + kMargin;
  const int buttonsTop = COptionChildDlg::kHeight + 2 * kMargin;
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("OK"), true);
  QPushButton* cancel = AddButton(this, IDCANCEL, QStringLiteral("Cancel"));
  ok->setGeometry(width - 2 * (kButtonWidth + kMargin), buttonsTop, kButtonWidth, kButtonHeight);
  cancel->setGeometry(width - (kButtonWidth + kMargin), buttonsTop, kButtonWidth, kButtonHeight);
  setFixedSize(width, buttonsTop + kButtonHeight + kMargin);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnPageSelChange(); });
}

COptionDlg::~COptionDlg() {
  // The list is destroyed with the Qt children, after the pages: its last row changes
  // must not reach this half-destroyed dialog.
  list_->blockSignals(true);
}

void COptionDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // The same dialog object can be opened again; without this the second opening would append
  // another eight pages to the first.
  DeletePages();
  CreatePages();
  {
    // With signals blocked the row change does not reach OnPageSelChange, so the first page is
    // shown by the explicit call below.
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(0);
  }
  ShowPage(0);
}

void COptionDlg::DeletePages() {
  // Keeps OnPageSelChange from running while the list and pages_ are out of step.
  const QSignalBlocker blocker(list_);
  list_->clear();
  pages_.clear();
}

void COptionDlg::CreatePages() {
  // Without a parent window the handle is 0, and the 3D page then posts no message.
  const HWND mainWindow = GetParentWindow() ? GetParentWindow()->GetSafeHwnd() : 0;
  struct PageKind {
    const wchar_t* nameKey;
    std::function<std::unique_ptr<COptionChildDlg>()> make;
  };
  // The order here fixes the row and index of a page. Print and Network have to stay last, because
  // OnPageSelChange guards the last two rows by position. The lambdas capture locals by reference,
  // which holds because they are called only within this function.
  const PageKind kinds[kPageCount] = {
      {L"ID_OPTION_GENERAL", [&] { return std::make_unique<COptionGeneralDlg>(settings_, this); }},
      {L"ID_OPTION_PAN", [&] { return std::make_unique<COptionPanDlg>(settings_, this); }},
      {L"ID_OPTION_SLICE", [&] { return std::make_unique<COptionSliceDlg>(settings_, this); }},
      {L"ID_OPTION_NERVE", [&] { return std::make_unique<COptionNerveDlg>(settings_, this); }},
      {L"ID_OPTION_IMPLANT", [&] { return std::make_unique<COptionImplantDlg>(settings_, this); }},
      {L"ID_OPTION_3DRENDER",
       [&] {
         return std::make_unique<COption3DRenderDlg>(settings_, this, services_, mainWindow);
       }},
      {L"ID_OPTION_PRINT", [&] { return std::make_unique<COptionPrintDlg>(settings_, this); }},
      {L"ID_OPTION_NETWORK",
       [&] { return std::make_unique<COptionNetWorkDlg>(settings_, this, services_); }},
  };
  // The guard of the last two rows misjudges a list still being filled: with one entry, row 0
  // satisfies 0 >= 1 - 2, and a row signal would ask for the access code.
  const QSignalBlocker blocker(list_);
  for (const PageKind& kind : kinds) {
    OptionChild child{QString::fromStdWString(LoadLangString(kind.nameKey)), kind.make()};
    child.page->Create();
    child.page->hide();
    child.page->LoadSettings();
    // The list takes the name before push_back moves the child away. Adding to both in the same
    // pass keeps row and index equal.
    list_->addItem(child.name);
    pages_.push_back(std::move(child));
  }
}

COptionChildDlg* COptionDlg::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return pages_[static_cast<size_t>(index)].page.get();
}

void COptionDlg::ShowPage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  const QPoint place(list_->contentsRect().width() + 20, list_->contentsRect().top());
  for (int i = 0; i < GetPageCount(); ++i) {
    COptionChildDlg* page = pages_[static_cast<size_t>(i)].page.get();
    if (i == index) {
      // The flag stays set when the user moves on to another page, so OnOkButton still checks
      // input left behind there.
      pages_[static_cast<size_t>(i)].shown = true;
      page->move(place);
      page->show();
    } else {
      page->hide();
    }
  }
}

bool COptionDlg::AskAccessCode() {
  CCPasswordDlg password(this);
  // Leaving the password dialog by anything but OK counts as a refusal, without comparing the
  // text.
  if (password.DoModal() != IDOK) return false;
  return AccessCodeMatches(password.TypedText(), settings_->OPTIONS_ACCESS_CODE);
}

void COptionDlg::OnPageSelChange() {
  const int count = list_->count();
  const int selected = list_->currentRow();
  // With eight entries this holds for rows 6 and 7. The password dialog comes last in the
  // condition, so other rows never open it. A correct code is not remembered: going from row 6 to
  // row 7 asks again.
  if (selected >= count - 2 && selected < count && !AskAccessCode()) {
    const auto selectGeneral = [this] {
      // Without the blocker, going back to row 0 would enter this handler a second time.
      const QSignalBlocker blocker(list_);
      list_->setCurrentRow(0);
    };
    selectGeneral();
    // A click selects its entry after this handler: the refused entry would stay highlighted
    // over the General page, so the selection is put back once the click is done.
    QMetaObject::invokeMethod(this, selectGeneral, Qt::QueuedConnection);
    ShowPage(0);
    return;
  }
  ShowPage(list_->currentRow());
}

void COptionDlg::OnOkButton() {
  for (int i = 0; i < GetPageCount(); ++i) {
    // This loop finishes before anything is stored, so one refused page leaves the whole settings
    // record as it was. The first refusing page in list order is brought to the front.
    if (pages_[static_cast<size_t>(i)].shown && !GetPage(i)->ValidateControls()) {
      // Returning to a guarded page by signal would ask for the access code again; ShowPage is
      // called directly instead.
      const QSignalBlocker blocker(list_);
      list_->setCurrentRow(i);
      ShowPage(i);
      return;
    }
  }
  for (OptionChild& child : pages_) child.page->StoreSettings();
  EndDialog(IDOK);
}
