/*
 * Builds the About box in two stages. The constructor creates the controls with starting texts,
 * lays them out and fixes the size; OnInitDialog then replaces the texts with those of the
 * language file, finding each control by the id it was given here. An id must therefore stay the
 * same in both places.
 */
#include "app/ui/CAboutDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "basics/LanguageText.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/ui/DialogControls.h"

namespace {

constexpr int kCompanyStatic = 1308;
constexpr int kRightsStatic = 1309;
constexpr int kProductStatic = 1310;

}  // namespace

CAboutDlg::CAboutDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Tolvane"));
  auto* icon = new QLabel(this);
  // Without an application icon the style's computer icon stands in, so the label is not left
  // empty.
  const QIcon appIcon = QApplication::windowIcon().isNull()
                            ? style()->standardIcon(QStyle::SP_ComputerIcon)
                            : QApplication::windowIcon();
  icon->setPixmap(appIcon.pixmap(32, 32));
  QLabel* company = AddStatic(this, kCompanyStatic, QStringLiteral("ZEKOR"));
  QLabel* rights = AddStatic(this, kRightsStatic, QString());
  rights->setWordWrap(true);
  QLabel* product = AddStatic(this, kProductStatic, QStringLiteral("Tolvane"));
  QPushButton* ok = AddButton(this, IDOK, QStringLiteral("确定"), true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(product, 0, 1);
  layout->addWidget(company, 1, 1);
  layout->addWidget(rights, 2, 1);
  layout->addWidget(ok, 0, 2, Qt::AlignTop);
  layout->setColumnStretch(1, 1);
  setFixedSize(DialogUnitsToPixels(this, 267, 85));
}

void CAboutDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  SetWindowText(QString::fromStdWString(LoadLangString(L"ID_ABOUT_A")));
  SetDlgItemText(kRightsStatic, QString::fromStdWString(LoadLangString(L"ID_ABOUT_RIGHTS")));
  SetDlgItemText(kProductStatic, QStringLiteral("Tolvane"));
  // The company line ends up showing the version text, not the name set in the constructor.
  SetDlgItemText(kCompanyStatic, QString::fromStdWString(LoadLangString(L"ID_ABOUT_VERSION")));
  SetDlgItemText(IDOK, QString::fromStdWString(LoadLangString(L"ID_ABOUT_QUEDING")));
}
