// The options dialog and its pages, driven through their real controls.
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include "OptionsTestFixture.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/options/COptionPrintDlg.h"
#include "app/options/OptionsDialog.h"
#include "platform/ui/CIPAddressCtrl.h"
#include "platform/ui/CXColourPicker.h"

namespace options_test {
namespace {

// These indexes serve both as rows of the page list and as arguments to GetPage, so they have to
// follow the order of the pages in the first test below. A page inserted in the middle shifts the
// constants after it.
constexpr int kGeneral = 0, kPan = 1, kSlice = 2, kNerve = 3, kImplant = 4, k3D = 5;
constexpr int kPrint = COptionDlg::kPrintPage, kNetwork = COptionDlg::kNetworkPage;

TEST_F(OptionsDialogTest, ListsTheEightPagesAndShowsTheFirst) {
  auto dialog = Open();
  ASSERT_EQ(dialog->GetPageCount(), 8);
  const wchar_t* keys[] = {L"ID_OPTION_GENERAL", L"ID_OPTION_PAN",     L"ID_OPTION_SLICE",
                           L"ID_OPTION_NERVE",   L"ID_OPTION_IMPLANT", L"ID_OPTION_3DRENDER",
                           L"ID_OPTION_PRINT",   L"ID_OPTION_NETWORK"};
  // The ids do not run in sequence, so comparing them index by index also catches two pages that
  // have changed places.
  const UINT idds[] = {210, 191, 192, 193, 195, 209, 211, 214};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(LoadLangString(keys[i]), L"Not found") << i;
    EXPECT_EQ(dialog->GetPageList()->item(i)->text().toStdWString(), LoadLangString(keys[i]));
    EXPECT_EQ(dialog->GetPage(i)->GetIDD(), idds[i]);
    EXPECT_EQ(dialog->GetPage(i)->isVisible(), i == 0) << i;
  }
  EXPECT_EQ(dialog->GetPageList()->currentRow(), 0);
  // The page stands right of the list box's client area.
  EXPECT_EQ(dialog->GetPage(0)->x(), dialog->GetPageList()->contentsRect().width() + 20);

  Select(*dialog, kNerve);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->GetPage(i)->isVisible(), i == kNerve) << i;
  // 8 and -1 lie just outside the valid indexes 0 to 7. Both calls have to leave the current page
  // in place, which is why the nerve page is selected first: falling back to page 0 would be
  // noticed.
  dialog->ShowPage(8);
  dialog->ShowPage(-1);
  EXPECT_TRUE(dialog->GetPage(kNerve)->isVisible());
}

TEST_F(OptionsDialogTest, EveryPageFitsItsPlace) {
  auto dialog = Open();
  for (int i = 0; i < 8; ++i) {
    // The layout's minimum size is what the controls need, whether or not the page is showing. A
    // page of fixed size would squeeze its controls without any error, so the need is compared
    // with the constants and not with the actual geometry.
    const QSize needed = dialog->GetPage(i)->layout()->minimumSize();
    EXPECT_LE(needed.width(), COptionChildDlg::kWidth) << i;
    EXPECT_LE(needed.height(), COptionChildDlg::kHeight) << i;
  }
  const QRect page = dialog->GetPage(0)->geometry();
  EXPECT_LE(page.right(), dialog->width());
}

TEST_F(OptionsDialogTest, OkWithoutVisitingStoresTheLoadedValues) {
  // Taken before the dialog opens, so the comparison at the end covers both loading into the
  // controls and storing from them. A value that is rounded in either direction shows up as a
  // difference.
  const std::wstring before = Snapshot(settings_);
  auto dialog = Open();
  Press(*dialog, IDOK);
  EXPECT_EQ(dialog->GetResult(), IDOK);
  // 0.53 is slider position 53 and comes back as 0.53, not 0.52.
  EXPECT_EQ(settings_.PAN_CURVE_SURFACE_OPACITY, 0.53);
  // Compared with a float literal because 0.53f and the double 0.53 are different numbers; the
  // opacity above is held against the double.
  EXPECT_EQ(settings_.DISPLAY_MEMORY_RADIO, 0.53f);
  EXPECT_EQ(Snapshot(settings_), before);
}

TEST_F(OptionsDialogTest, AddressSettingsAlwaysGiveFourBytes) {
  // Each text has to come back as four numbers with dots. Spaces separate as well as dots, missing
  // numbers become 0, a fifth is dropped and 300 is limited to 255. An empty group is skipped and
  // not counted as 0: in "10.0..7" the 7 moves up to third place and the last byte is filled with
  // 0.
  struct {
    const wchar_t* setting;
    const wchar_t* stored;
  } cases[] = {{L"192.168.1", L"192.168.1.0"},
               {L"1 2 3 4 5", L"1.2.3.4"},
               {L"", L"0.0.0.0"},
               {L"10.0..7", L"10.0.7.0"},
               {L"300.1.2.3", L"255.1.2.3"}};
  for (const auto& c : cases) {
    settings_.NET_IP_ADDRESS = c.setting;
    settings_.NET_SHARE_IP_ADDRESS = c.setting;
    // The network page is not selected here, so this also shows that OK converts the fields of a
    // page the user has not opened.
    auto dialog = Open();
    Press(*dialog, IDOK);
    EXPECT_EQ(settings_.NET_IP_ADDRESS, c.stored) << c.setting;
    EXPECT_EQ(settings_.NET_SHARE_IP_ADDRESS, c.stored) << c.setting;
  }
}

TEST_F(OptionsDialogTest, CancelAfterEditsKeepsEverySetting) {
  const std::wstring before = Snapshot(settings_);
  auto dialog = Open();
  // The edits cover sliders, check boxes, colours, a combo box, an address and a text field,
  // because each kind has its own way into the settings. A control that wrote through at once
  // would make the final snapshot differ.
  Control<QSlider>(*dialog, kGeneral, 4266)->setValue(300);
  Control<QCheckBox>(*dialog, kGeneral, 1332)->click();
  Control<plat::CXColourPicker>(*dialog, kPan, 1156)->SetColour(0x123456);
  Control<QSlider>(*dialog, kPan, 1154)->setValue(10);
  Control<QSlider>(*dialog, kSlice, 1107)->setValue(60);
  Control<QSlider>(*dialog, kNerve, 1153)->setValue(40);
  Control<QSlider>(*dialog, kImplant, 4267)->setValue(99);
  Control<QCheckBox>(*dialog, k3D, 1066)->click();
  Control<QComboBox>(*dialog, k3D, 1314)->setCurrentIndex(0);
  Unlock(*dialog, kNetwork);
  Control<plat::CIPAddressCtrl>(*dialog, kNetwork, 1346)->SetAddress(1, 1, 1, 1);
  Control<QLineEdit>(*dialog, kNetwork, 1355)->setText("someone");
  Press(*dialog, IDCANCEL);
  EXPECT_EQ(dialog->GetResult(), IDCANCEL);
  EXPECT_EQ(Snapshot(settings_), before);
}

TEST_F(OptionsDialogTest, SlidersShowTheirScaledValues) {
  // StudyInfo is shared state outside the dialog. A spacing of 0 stands for the state without a
  // data set, which the slice page's distance label depends on.
  StudyInfo.PixelSpacing[0] = 0;
  auto dialog = Open();
  auto* step = Control<QSlider>(*dialog, kGeneral, 4266);
  // Positions are whole numbers in a unit of their own for each slider: 25 is 0.25mm in hundredths
  // here, while the nerve radius below counts in tenths, so 15 is 1.50mm.
  EXPECT_EQ(step->value(), 25);
  EXPECT_EQ(Control<QLabel>(*dialog, kGeneral, 1318)->text(), "0.25mm");
  auto* radius = Control<QSlider>(*dialog, kNerve, 1153);
  EXPECT_EQ(radius->value(), 15);
  EXPECT_EQ(Control<QLabel>(*dialog, kNerve, 1171)->text(), "1.50mm");
  EXPECT_EQ(Control<QSlider>(*dialog, kPan, 1154)->value(), 53);
  EXPECT_EQ(Control<QLabel>(*dialog, kPan, 1170)->text(), "0.53");
  EXPECT_EQ(Control<QLabel>(*dialog, kSlice, 1168)->text(), "30mm");
  // No data set loaded: the spacing reads 0.00mm.
  EXPECT_EQ(Control<QLabel>(*dialog, kSlice, 1169)->text(), "0.00mm");
  EXPECT_EQ(Control<QLabel>(*dialog, kImplant, 1320)->text(), "20mm");
  EXPECT_EQ(Control<QLabel>(*dialog, k3D, 1316)->text(), "0.53");
  // 1024 * 0.53 is 542.72, so the field shows the value cut off and not rounded to 543.
  EXPECT_EQ(Control<QLineEdit>(*dialog, k3D, 1317)->text(), "542");  // int(1024 * 0.53)

  // Moving a slider as the keyboard does updates its label at once.
  step->setFocus();
  // Home goes to the slider's minimum, position 10, and End to its maximum. The labels 0.10mm and
  // 4.00mm therefore check the ends of the ranges as well as the scaling.
  QTest::keyClick(step, Qt::Key_Home);
  EXPECT_EQ(step->value(), 10);
  EXPECT_EQ(Control<QLabel>(*dialog, kGeneral, 1318)->text(), "0.10mm");
  QTest::keyClick(radius, Qt::Key_End);
  EXPECT_EQ(Control<QLabel>(*dialog, kNerve, 1171)->text(), "4.00mm");
  // The spacing has to be in place before the slider moves, as the label is worked out from both:
  // 6 * 0.25 gives 1.50mm.
  StudyInfo.PixelSpacing[0] = 0.25;
  Control<QSlider>(*dialog, kSlice, 5106)->setValue(6);
  EXPECT_EQ(Control<QLabel>(*dialog, kSlice, 1169)->text(), "1.50mm");
  Control<QSlider>(*dialog, k3D, 4265)->setValue(50);
  EXPECT_EQ(Control<QLineEdit>(*dialog, k3D, 1317)->text(), "512");
  // Put back because the value outlives this dialog and would change the distance label in
  // whatever opens next.
  StudyInfo.PixelSpacing[0] = 0;

  Press(*dialog, IDOK);
  // The step and the radius are stored in millimetres, not as slider positions: 10 becomes 0.1 and
  // 40 becomes 4.0. The space between slices is stored as the plain position 6, without the pixel
  // spacing.
  EXPECT_FLOAT_EQ(settings_.SLICE_STEP_VALUE, 0.1f);
  EXPECT_DOUBLE_EQ(settings_.NERVE_LINE_RADIUS, 4.0);
  EXPECT_EQ(settings_.SLICE_SPACEBETWEEN, 6);
  EXPECT_FLOAT_EQ(settings_.DISPLAY_MEMORY_RADIO, 0.5f);
}

TEST_F(OptionsDialogTest, ChecksCombosAndColoursAreStored) {
  auto dialog = Open();
  // A click toggles, so the values expected below depend on the fixture's starting settings.
  // Changing those defaults turns the results around.
  Control<QCheckBox>(*dialog, kGeneral, 1331)->click();  // 1 -> 0
  Control<QCheckBox>(*dialog, kGeneral, 1334)->click();  // 0 -> 1
  Control<QCheckBox>(*dialog, kGeneral, 1336)->click();
  Control<QCheckBox>(*dialog, kGeneral, 1338)->click();
  Control<QCheckBox>(*dialog, kPan, 1335)->click();
  // The three colour bytes all differ, so an exchange of red and blue on the way to the settings
  // would fail the comparison.
  Control<plat::CXColourPicker>(*dialog, kNerve, 1157)->SetColour(0x00ABCDEF);
  // The two combo boxes get different indexes, so storing one in the other's setting cannot pass
  // unnoticed.
  Control<QComboBox>(*dialog, k3D, 1315)->setCurrentIndex(0);
  Control<QComboBox>(*dialog, k3D, 1314)->setCurrentIndex(1);
  Press(*dialog, IDOK);
  EXPECT_EQ(settings_.EXACT_MOVE_ASC, 0);
  EXPECT_EQ(settings_.EXACT_MOVE_MPR, 1);
  EXPECT_EQ(settings_.EXACT_MOVE_CS, 1);
  EXPECT_EQ(settings_.CUT_PLANE_FROM_2D_3D, 0);
  EXPECT_TRUE(settings_.ENABLE_SHARE_DATA);
  EXPECT_FALSE(settings_.PAN_PROCESSED);
  EXPECT_EQ(settings_.NERVE_LINE_COLOR, 0x00ABCDEF);
  EXPECT_EQ(settings_.MODEL_TYPE_3D, 0);
  EXPECT_EQ(settings_.LOD_LEVEL, 1);
}

TEST_F(OptionsDialogTest, ReopeningShowsTheStoredValues) {
  COptionDlg dialog(&settings_, &mainWindow_);
  // DoModal does not return until the dialog ends, so the edits have to come from a callback set
  // up beforehand. Returning false passes over a modal window that is not this dialog; true
  // reports that it has been dealt with.
  auto moveAndOk = plat::test::ModalAnswerer([&](QWidget* modal) {
    if (modal != &dialog) return false;
    Control<QSlider>(dialog, kImplant, 4267)->setValue(77);
    // Position 29 is a telling one: 0.29 * 100 is 28.999999999999996 in double arithmetic, so
    // cutting off instead of rounding when the page loads again would show 28.
    Control<QSlider>(dialog, kPan, 1154)->setValue(29);
    Press(dialog, IDOK);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(settings_.IMPLANT_LINE_LENGTH, 77);
  EXPECT_DOUBLE_EQ(settings_.PAN_CURVE_SURFACE_OPACITY, 0.29);

  // -1 is no value the test stores, so a second run in which the callback does not read the
  // sliders fails the checks below.
  int implantPosition = -1, opacityPosition = -1;
  auto readAndCancel = plat::test::ModalAnswerer([&](QWidget* modal) {
    if (modal != &dialog) return false;
    implantPosition = Control<QSlider>(dialog, kImplant, 4267)->value();
    opacityPosition = Control<QSlider>(dialog, kPan, 1154)->value();
    Press(dialog, IDCANCEL);
    return true;
  });
  // The same object runs a second time. Its controls have to be filled from the settings again,
  // and its pages and list entries made anew without the old ones staying behind.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(implantPosition, 77);
  EXPECT_EQ(opacityPosition, 29);
  EXPECT_EQ(dialog.GetPageCount(), 8);  // rebuilt, not appended
  EXPECT_EQ(dialog.GetPageList()->count(), 8);
}

TEST_F(OptionsDialogTest, RunOptionsDialogReturnsTheResult) {
  auto ok = plat::test::ModalAnswerer([](QWidget* modal) {
    // RunOptionsDialog creates the dialog itself, so the test has no pointer to compare and
    // recognises the window by its type.
    auto* dialog = dynamic_cast<COptionDlg*>(modal);
    if (!dialog) return false;
    Control<QSlider>(*dialog, kSlice, 1107)->setValue(12);
    qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK))->click();
    return true;
  });
  EXPECT_EQ(RunOptionsDialog(&mainWindow_, settings_), IDOK);
  EXPECT_EQ(settings_.SLICE_LENGTH, 12);
}

// Each case is run for both guarded pages. Letters match in either case, an empty entry and a
// cancelled prompt are both refused, and a configured code replaces QRWB completely: the last case
// shows that the old one no longer opens anything.
TEST_F(OptionsDialogTest, AccessCodeGuardsPrintAndNetwork) {
  struct {
    const char* how;
    std::optional<std::wstring> typed;
    std::wstring code;
    bool opens;
  } cases[] = {{"upper case", L"QRWB", L"QRWB", true},
               {"lower case", L"qrwb", L"QRWB", true},
               {"mixed case", L"qRwB", L"QRWB", true},
               {"wrong", L"QRWX", L"QRWB", false},
               {"empty", L"", L"QRWB", false},
               {"cancelled", std::nullopt, L"QRWB", false},
               {"configured code", L"open9", L"OPEN9", true},
               {"old code after change", L"QRWB", L"OPEN9", false}};
  for (const auto& c : cases) {
    for (int page : {kPrint, kNetwork}) {
      settings_.OPTIONS_ACCESS_CODE = c.code;
      auto dialog = Open();
      // Starting on the slice page separates two outcomes that would look alike from the first
      // page: a refusal leads to General, not back to the page shown before.
      Select(*dialog, kSlice);
      // The answer has to be waiting before the row is selected, because the selection itself
      // brings up the prompt and does not return while that is open.
      auto answer = AnswerPassword(c.typed);
      Select(*dialog, page);
      // Without this check, a page that opened with no prompt at all would pass the cases that
      // expect it to open.
      ASSERT_TRUE(answer.Finished()) << c.how;
      const int shown = c.opens ? page : kGeneral;
      EXPECT_EQ(dialog->GetPageList()->currentRow(), shown) << c.how;
      for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->GetPage(i)->isVisible(), i == shown) << c.how;
    }
  }
}

// With the mouse: a refused code leaves the General entry selected (highlighted), not the
// clicked one.
TEST_F(OptionsDialogTest, AClickWithARefusedCodeSelectsGeneralAgain) {
  for (int page : {kPrint, kNetwork}) {
    auto dialog = Open();
    QListWidget* list = dialog->GetPageList();
    auto answer = AnswerPassword(std::wstring(L"WRONG"));
    // The list's items lie in its viewport and visualItemRect gives viewport coordinates, so the
    // click has to go there and not to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(page)).center());
    ASSERT_TRUE(answer.Finished()) << page;
    // Current row and selection are separate in a list widget, so the row alone does not prove
    // which entry is highlighted. The check waits because the selection may be corrected after the
    // mouse event has been handled.
    EXPECT_TRUE(plat::test::WaitUntil([&] {
      const QList<QListWidgetItem*> selected = list->selectedItems();
      return selected.size() == 1 && selected[0] == list->item(kGeneral);
    })) << page;
    EXPECT_EQ(list->currentRow(), kGeneral);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dialog->GetPage(i)->isVisible(), i == kGeneral) << i;
  }
}

TEST_F(OptionsDialogTest, TheCodeIsAskedAtEverySelection) {
  auto dialog = Open();
  int asked = 0;
  // One answerer serves all the prompts and counts them. Network, print and network again make
  // three; the pan page asks nothing. A code accepted once is not remembered, even for a page
  // already opened in the same dialog.
  auto answer = AnswerPassword(std::wstring(L"QRWB"), &asked);
  Select(*dialog, kNetwork);
  Select(*dialog, kPrint);
  Select(*dialog, kPan);
  Select(*dialog, kNetwork);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(dialog->GetPage(kNetwork)->isVisible());
}

TEST_F(OptionsDialogTest, ShadingAppliesAtOnceAndSurvivesCancel) {
  int sceneOpened = 0;
  plat::WindowBase* scenePage = nullptr;
  OptionsServices services;
  // The service is replaced by a recorder, so the button can be tested without opening the scene
  // dialog, and the page handed over can be checked.
  services.openSceneProperties = [&](plat::WindowBase* page) {
    ++sceneOpened;
    scenePage = page;
  };
  auto dialog = Open(services);
  // Control ids are unique only within a page: 1335 is a different box on the pan page, so the
  // page index matters as much as the id.
  Control<QCheckBox>(*dialog, k3D, 1335)->click();
  EXPECT_EQ(settings_.SHADE_3D_MODEL, 1);
  // The setting changes during the click, but the main window's message arrives later through the
  // event loop, hence the wait.
  ASSERT_TRUE(plat::test::WaitUntil([&] { return mainWindow_.appearanceChanges == 1; }));

  Control<QPushButton>(*dialog, k3D, 1336)->click();
  EXPECT_EQ(sceneOpened, 1);
  EXPECT_EQ(scenePage, dialog->GetPage(k3D));

  Press(*dialog, IDCANCEL);
  EXPECT_EQ(settings_.SHADE_3D_MODEL, 1);
  // Gives a second message time to arrive, so that the count of 1 shows that Cancel neither
  // repeats nor reverses the change.
  plat::test::PumpEventsFor(50);
  EXPECT_EQ(mainWindow_.appearanceChanges, 1);
}

TEST_F(OptionsDialogTest, ShowModelEnablesItsFiveControls) {
  settings_.SHOW_3D_MODEL = 0;
  auto dialog = Open();
  // The ids of the controls that have a meaning only while the model is shown. A control added to
  // that group belongs here too.
  const int dependents[] = {1335, 1336, 1315, 1314, 4265};
  for (int id : dependents) EXPECT_FALSE(Control<QWidget>(*dialog, k3D, id)->isEnabled()) << id;
  Control<QCheckBox>(*dialog, k3D, 1066)->click();
  for (int id : dependents) EXPECT_TRUE(Control<QWidget>(*dialog, k3D, id)->isEnabled()) << id;
  EXPECT_EQ(settings_.SHOW_3D_MODEL, 0);  // stored only by OK
  Control<QCheckBox>(*dialog, k3D, 1066)->click();
  for (int id : dependents) EXPECT_FALSE(Control<QWidget>(*dialog, k3D, id)->isEnabled()) << id;
  // The third click leaves the box checked (off, on, off, on), so OK has a changed value to store.
  Control<QCheckBox>(*dialog, k3D, 1066)->click();
  Press(*dialog, IDOK);
  EXPECT_EQ(settings_.SHOW_3D_MODEL, 1);
}

TEST_F(OptionsDialogTest, PrintPageEditsTheChosenEntry) {
  settings_.FilmPrint.CURRENT_PRINTER_ID = 2;
  auto dialog = Open();
  Unlock(*dialog, kPrint);
  auto* entry = Control<QComboBox>(*dialog, kPrint, 1458);
  ASSERT_EQ(entry->count(), 7);
  // The setting counts from 0 while the list and the descriptions count from 1: id 2 appears as
  // "3" and "printer 3".
  EXPECT_EQ(entry->currentText(), "3");
  EXPECT_EQ(Control<QLineEdit>(*dialog, kPrint, 1001)->text(), "printer 3");
  EXPECT_EQ(Control<QLineEdit>(*dialog, kPrint, 1004)->text(), "106");
  EXPECT_EQ(Control<QComboBox>(*dialog, kPrint, 1020)->currentText(), "BLUE FILM");
  EXPECT_EQ(Control<QComboBox>(*dialog, kPrint, 5128)->currentIndex(), 1);

  struct {
    const char* how;
    QMessageBox::StandardButton answer;
    std::wstring entry3;
  } cases[] = {{"No discards", QMessageBox::No, L"printer 3"},
               {"Yes keeps", QMessageBox::Yes, L"edited"}};
  for (const auto& c : cases) {
    // The OK at the end of the previous case wrote its edits into these settings, so each case
    // starts from fresh ones. The printer id has to be set after that, as the assignment
    // overwrites it.
    settings_ = KnownSettings();
    settings_.FilmPrint.CURRENT_PRINTER_ID = 2;
    auto d = Open();
    Unlock(*d, kPrint);
    Control<QLineEdit>(*d, kPrint, 1001)->setText("edited");
    Control<QLineEdit>(*d, kPrint, 1006)->setText("3");
    MessageBoxRecorder boxes(c.answer);
    auto* combo = Control<QComboBox>(*d, kPrint, 1458);
    combo->setFocus();
    // A key press counts as the user's choice and makes the combo box emit activated, which
    // setCurrentIndex does not. Focus comes first so that the key is handled as it would be for a
    // user.
    QTest::keyClick(combo, Qt::Key_Down);  // the user picks entry 4
    EXPECT_EQ(boxes.count, 1) << c.how;
    // The question is about the entry's edits, not about quitting.
    EXPECT_EQ(boxes.text, QStringLiteral("Keep the edits made to this film printer entry?"));
    EXPECT_TRUE(boxes.caption.isEmpty());
    // Counted from 0, so 3 is the entry listed as "4". Both answers move on to it; they differ
    // only in what happens to the edits of the entry left behind.
    EXPECT_EQ(static_cast<COptionPrintDlg*>(d->GetPage(kPrint))->EditedEntry(), 3);
    EXPECT_EQ(Control<QLineEdit>(*d, kPrint, 1001)->text(), "printer 4") << c.how;
    // These edits belong to the entry now chosen and have to land at index 3. Index 2 holds
    // whatever the answer decided: with No the description stays "printer 3" with 1 copy, with Yes
    // it is "edited" with 3.
    Control<QLineEdit>(*d, kPrint, 1003)->setText("printhost");
    Control<QComboBox>(*d, kPrint, 5127)->setCurrentIndex(2);
    Control<QComboBox>(*d, kPrint, 5131)->setCurrentText("BLACK");
    Press(*d, IDOK);
    EXPECT_EQ(boxes.count, 1);  // OK does not ask
    EXPECT_EQ(settings_.FilmPrint.Description[2], c.entry3) << c.how;
    EXPECT_EQ(settings_.FilmPrint.Copies[2], c.answer == QMessageBox::Yes ? 3 : 1) << c.how;
    EXPECT_EQ(settings_.FilmPrint.Hostname[3], L"printhost");
    EXPECT_EQ(settings_.FilmPrint.Trim[3], 2);
    EXPECT_EQ(settings_.FilmPrint.BorderDensity[3], L"BLACK");
    EXPECT_EQ(settings_.FilmPrint.CURRENT_PRINTER_ID, 2);  // never changed here
  }
}

// The question speaks the interface's language on its buttons too, not only in its text.
TEST_F(OptionsDialogTest, TheKeepEditsQuestionNamesItsButtonsInTheInterfacesLanguage) {
  settings_.FilmPrint.CURRENT_PRINTER_ID = 2;
  auto d = Open();
  Unlock(*d, kPrint);
  Control<QLineEdit>(*d, kPrint, 1001)->setText("edited");
  const std::wstring english = EnglishLanguageFile();
  // Keeps the folder up to and including the last slash and changes the file name. The switch
  // happens with the page already open, so the question has to look up its texts when it is asked.
  LanguageFilePath = english.substr(0, english.rfind(L'/') + 1) + L"Tolvane_cn.ini";
  plat::test::BoxAnswerer boxes(QMessageBox::No);
  auto* combo = Control<QComboBox>(*d, kPrint, 1458);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(boxes.buttons.size(), 1u);
  // One list of button texts is recorded for each box, here Yes before No, with the & marking the
  // shortcut key.
  EXPECT_EQ(boxes.buttons[0], (std::vector<std::wstring>{L"是(&Y)", L"否(&N)"}));
  EXPECT_EQ(Control<QLineEdit>(*d, kPrint, 1001)->text(), "printer 4");
}

TEST_F(OptionsDialogTest, NetworkPageFields) {
  // One character string is too long when loaded and another, the share below, is too long when
  // set in the field. Both have to end at 63 characters: 70 and 80 are cut.
  settings_.NET_SHARE_USER = std::wstring(70, L'u');
  auto dialog = Open();
  Unlock(*dialog, kNetwork);
  auto* drive = Control<QComboBox>(*dialog, kNetwork, 1315);
  EXPECT_EQ(drive->count(), 26);
  EXPECT_EQ(drive->currentIndex(), 25);  // "Z:" is the last entry
  EXPECT_EQ(Control<QComboBox>(*dialog, kNetwork, 1352)->currentIndex(), 3);
  auto* password = Control<QLineEdit>(*dialog, kNetwork, 1354);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  auto* share = Control<QLineEdit>(*dialog, kNetwork, 1353);
  share->setText(QString(80, QChar('s')));
  // The drives run from A: at 0, so index 3 is stored as "D:" and 25 is "Z:".
  drive->setCurrentIndex(3);
  Control<QLineEdit>(*dialog, kNetwork, 1347)->setText("3307");
  Control<QComboBox>(*dialog, kNetwork, 1352)->setCurrentIndex(1);
  Press(*dialog, IDOK);
  EXPECT_EQ(settings_.NET_SHARE_HOST_DIR, std::wstring(63, L's'));
  EXPECT_EQ(settings_.NET_SHARE_USER, std::wstring(63, L'u'));
  EXPECT_EQ(settings_.NET_SHARE_LOCAL_DIRVER, L"D:");
  EXPECT_EQ(settings_.NET_IP_PORT, 3307);
  EXPECT_EQ(settings_.SAVE_SOLUTION_IN_SERVER, 1);
  EXPECT_EQ(settings_.NET_SHARE_PWD, L"secret");
}

TEST_F(OptionsDialogTest, DriveSettingsOutsideAToZSelectNothing) {
  // The drive letter has to be a capital: "z:" is not taken for "Z:". Index -1 is a combo box
  // without a selection, so a setting that does not fit shows an empty choice and not a wrong
  // drive.
  for (const wchar_t* setting : {L"", L"z:", L"9:"}) {
    settings_.NET_SHARE_LOCAL_DIRVER = setting;
    auto dialog = Open();
    EXPECT_EQ(Control<QComboBox>(*dialog, kNetwork, 1315)->currentIndex(), -1) << setting;
  }
}

TEST_F(OptionsDialogTest, APortOutsideTheRangeIsRefused) {
  const std::wstring before = Snapshot(settings_);
  auto dialog = Open();
  Unlock(*dialog, kNetwork);
  auto* port = Control<QLineEdit>(*dialog, kNetwork, 1347);
  // Typed input takes digits only.
  port->clear();
  port->setFocus();
  // The letter and the minus sign are dropped as they are typed, which leaves 808.
  QTest::keyClicks(port, "8a0-8");
  EXPECT_EQ(port->text(), "808");
  // setText is not held back by the input check that applies to typing, so 70000 reaches the range
  // check made by OK.
  port->setText("70000");
  // A valid edit on another page. If OK stored page by page before finding the bad port, this
  // value would show up in the snapshot.
  Control<QSlider>(*dialog, kGeneral, 4266)->setValue(100);
  MessageBoxRecorder boxes(QMessageBox::Ok);
  Press(*dialog, IDOK);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text.toStdWString(), LoadLangString(L"ID_MESSAGE_PORT_RANGE"));
  EXPECT_TRUE(dialog->isVisible());  // still open, nothing stored
  EXPECT_EQ(Snapshot(settings_), before);
  // The highest port number is accepted, and the dialog can be confirmed after a refusal without
  // being opened again.
  port->setText("65535");
  Press(*dialog, IDOK);
  EXPECT_EQ(dialog->GetResult(), IDOK);
  EXPECT_EQ(settings_.NET_IP_PORT, 65535);
}

TEST_F(OptionsDialogTest, EnterAndEscapeInAPageDoNothing) {
  auto dialog = Open();
  auto* edit = Control<QLineEdit>(*dialog, k3D, 1317);
  // Shown directly and not through the list, so the keys go to a visible page. Qt's dialogs take
  // Enter and Escape as accept and reject, and a page that did so would close inside its frame.
  dialog->GetPage(k3D)->show();
  QTest::keyClick(dialog->GetPage(k3D), Qt::Key_Return);
  QTest::keyClick(dialog->GetPage(k3D), Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
  // 0 is neither IDOK nor IDCANCEL, so no key press has ended the dialog.
  EXPECT_EQ(dialog->GetResult(), 0);
  EXPECT_TRUE(edit);
}

}  // namespace
}  // namespace options_test
