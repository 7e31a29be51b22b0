// The planted implant list speaks the language chosen in the main window's Language menu,
// whether it opens after the switch or stands open during it, and shows every text whole.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "RecordingCtPage.h"
#include "app/mainwindow/MainMenu.h"
#include "basics/AppPaths.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/ControlText.h"
#include "ports/MainWindowPort.h"
#include "support/ScratchFolder.h"

namespace {

constexpr int kListButton = 1054;  // in the tool panel's Implant box

struct ListTexts {
  int language;
  const char* title;
  const char* information;
  const char* brand;
  const char* diameter;
  const char* exportText;
  const char* change;
};

// In the order chosen: each differs from the one before, English (the start) coming last.
const ListTexts kLanguages[] = {
    {kLanguageChineseSimplified, "种植体列表", "种植体信息", "品牌:", "直径:", "导出", "更改"},
    {kLanguageJapanese, "インプラント一覧", "インプラント情報", "ブランド:", "直径:", "書き出し",
     "変更"},
    {kLanguageChineseTraditional, "種植體列表", "種植體信息", "品牌:", "直徑:", "導出", "更改"},
    {kLanguageEnglish, "Implant list", "Implant information", "Brand:", "Diameter:", "Export",
     "Change"},
};

void ExpectTexts(const CImplantListDlg& list, const ListTexts& texts) {
  EXPECT_EQ(list.windowTitle().toStdString(), texts.title);
  const std::pair<int, const char*> controls[] = {{1238, texts.information},
                                                  {1203, texts.brand},
                                                  {1204, texts.diameter},
                                                  {CImplantListDlg::kExportId, texts.exportText},
                                                  {CImplantListDlg::kChangeId, texts.change}};
  for (const auto& [id, text] : controls)
    EXPECT_EQ(plat::ControlText(list.GetDlgItem(id)).toStdString(), text) << "control " << id;
}

/// Every label, button and box title of the list fits its control inside the window, and no
/// other control covers a label's text.
void ExpectWholeTexts(const CImplantListDlg& list) {
  const QList<QWidget*> controls =
      list.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  int checked = 0;
  for (const QWidget* control : controls) {
    if (!control->isVisibleTo(&list)) continue;
    const QString text = plat::ControlText(control);
    int needed = -1;
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control))
      needed = control->sizeHint().width();
    else if (qobject_cast<const QGroupBox*>(control))
      needed = control->minimumSizeHint().width();  // the title and its frame
    if (needed < 0 || text.isEmpty()) continue;
    ++checked;
    EXPECT_TRUE(list.rect().contains(control->geometry()))
        << text.toStdString() << " leaves the window";
    EXPECT_LE(needed, control->width()) << text.toStdString() << " is cut";
    if (!qobject_cast<const QLabel*>(control)) continue;
    const QRect shown(control->pos(),
                      QSize(control->fontMetrics().horizontalAdvance(text), control->height()));
    for (const QWidget* other : controls)
      if (other != control && other->isVisibleTo(&list) && !qobject_cast<const QGroupBox*>(other))
        EXPECT_FALSE(other->geometry().intersects(shown))
            << text.toStdString() << " is covered by control " << plat::ControlId(other);
  }
  EXPECT_EQ(checked, 12) << "five labels and mm, two boxes, two choices and two buttons";
}

class ImplantListLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStudy();
    UseSourceLanguageFile();
    // An installation whose language files are the source tree's.
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    const std::filesystem::path languages = scratch_.Path() / "Config/Language";
    std::filesystem::create_directories(languages);
    std::filesystem::copy(std::filesystem::path(source ? source : ".") / "res/Config/Language",
                          languages);
    AppPaths::SetInstallRoot(scratch_.Path().wstring());
  }
  void TearDown() override {
    AppPaths::SetInstallRoot(L"");
    ResetStudy();
  }

  /// Language > the language: the item of the window's Language menu triggered, as its click
  /// triggers it.
  static void ChooseLanguage(CTolvaneDlg& window, int language) {
    QMenu* menu = window.GetMenu().GetSubMenu(kMenuLanguage).GetQMenu();
    ASSERT_TRUE(menu);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
      if (action->data().toUInt() == ID_L_CHINESE + language) item = action;
    ASSERT_TRUE(item) << "no item for language " << language;
    item->trigger();
    ASSERT_TRUE(plat::test::WaitUntil([&] { return StudyInfo.LANGUAGE == language; }));
  }

  /// The Implant box's list button clicked, as once a CT volume is shown.
  static void OpenList(CTolvaneDlg& window) {
    window.GetToolPanel()->EnablePanelControls();
    QWidget* button = window.GetDlgItem(kListButton);
    ASSERT_TRUE(button);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    CImplantListDlg& list = window.GetImplantDialogs()->List();
    ASSERT_TRUE(plat::test::WaitUntil([&] { return list.isVisible(); }));
  }

  ScratchFolder scratch_{"tolvane-implantlistlanguage"};
  ServiceLog log_;
};

TEST_F(ImplantListLanguage, TheListSpeaksTheChosenLanguageWhole) {
  RecordingCtPage* ctPage = nullptr;
  CTolvaneDlg window(RecordingPageServices(log_, scratch_.Path() / "Tolvane.cfg", ctPage));
  RunModal(window, [&] {
    CImplantListDlg& list = window.GetImplantDialogs()->List();
    ASSERT_FALSE(list.isVisible());
    // The list was made at the start, in English; it opens after each switch.
    for (const ListTexts& texts : kLanguages) {
      SCOPED_TRACE("opened after the switch to " + std::to_string(texts.language));
      list.close();
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !list.isVisible(); }));
      ChooseLanguage(window, texts.language);
      OpenList(window);
      ExpectTexts(list, texts);
      ExpectWholeTexts(list);
    }
    // It stands open while the language changes.
    for (const ListTexts& texts : kLanguages) {
      SCOPED_TRACE("open during the switch to " + std::to_string(texts.language));
      ChooseLanguage(window, texts.language);
      ASSERT_TRUE(list.isVisible());
      ExpectTexts(list, texts);
      ExpectWholeTexts(list);
    }
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

}  // namespace
