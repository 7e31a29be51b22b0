// The film print page's DICOM print job on Debian's dcmprscp (in a network namespace of this
// test's own) and its file commands, on the real page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/CfgFile.h"
#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"
#include "print/FilmPrintJob.h"
#include "print/ui/CFilmPrint.h"
#include "print/ui/CFilmPrintDialog.h"
#include "tests/print/ui/FilmPrintPageFixture.h"
#include "support/DicomPrintPeer.h"
#include "support/PrivateNetwork.h"
#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

// Before any thread exists: the whole process moves into its own network.
std::string networkRefusal;
const bool privateNetwork = EnterPrivateNetwork(&networkRefusal);

class FilmPrintJobPageTest : public filmpagetest::FilmPrintPageFixture {
 protected:
  FilmPrintJobPageTest() : FilmPrintPageFixture("film-job") {}
  void SetUp() override {
    FilmPrintPageFixture::SetUp();
    for (int p = 0; p < kFilmPrinterCount; ++p) {
      settings_.Hostname[p] = L"127.0.0.1";
      settings_.Port[p] = 10005;
      settings_.Aec[p] = L"PRINTSCP";
      settings_.Aet[p] = L"TOLVANE";
      settings_.MaxPDU[p] = 16384;
      settings_.Orientation[p] = 2;
      settings_.Trim[p] = 2;
    }
  }
  CFilmPrintDialog& Open() {
    FilmPrintPageFixture::Open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    // The CT kind's film setup makes the sheet.
    EXPECT_EQ(plat::SendMessage(dialog_->GetSafeHwnd(), UM_FILM_DATA_KIND, FilmKindCT, 0), 1);
    EXPECT_TRUE(dialog_->FilmCanvas()->Model().Width() > 0);
    return *dialog_;
  }
  void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
  /// Runs action, then answers the message box that follows; its text.
  std::wstring AnswerBoxAfter(const std::function<void()>& action) {
    std::wstring text;
    plat::test::ModalAnswerer answer([&text](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return false;
      text = box->text().toStdWString();
      box->button(QMessageBox::Ok)->click();
      return true;
    });
    action();
    EXPECT_TRUE(plat::test::WaitUntil([&] { return answer.Finished(); }, 90000));
    return text;
  }
};

}  // namespace

TEST_F(FilmPrintJobPageTest, PrinterTwoOnALandscapePage) {
  if (!privateNetwork) GTEST_SKIP() << "no private network namespace: " << networkRefusal;
  if (DicomPrintPeer::Program().empty()) GTEST_SKIP() << "dcmprscp (dcmtk) is not installed";
  if (DicomPrintPeer::StockConfiguration().empty()) GTEST_SKIP() << "no dcmpstat.cfg";
  // The printer as Debian configures it, with the page's default film setup: its resolution
  // "200 DPI" is no defined term of the film box.
  DicomPrintPeer peer;
  ASSERT_TRUE(peer.StartStock()) << peer.Dump();
  settings_.Port[1] = peer.Settings().port;
  settings_.Aec[1] = plat::Utf8ToWide(peer.Settings().aeTitle);
  settings_.Aet[1] = L"TOLVANE2";
  settings_.Orientation[1] = 0;
  settings_.Redirection[FilmKindCT] = true;  // the page's width and height exchanged
  Open();
  Control<QComboBox>(CFilmPrintDialog::kPrinter)->setCurrentIndex(1);

  bool busyWhilePrinting = false, refusedWhilePrinting = false;
  const std::wstring text = AnswerBoxAfter([&] {
    Click(CFilmPrintDialog::kDicomPrint);
    busyWhilePrinting = dialog_->FilmBusy && !dialog_->isEnabled();
    refusedWhilePrinting = !Send();
  });
  EXPECT_TRUE(busyWhilePrinting);
  EXPECT_TRUE(refusedWhilePrinting);
  EXPECT_FALSE(dialog_->FilmBusy);
  EXPECT_TRUE(dialog_->isEnabled());
  const std::string dump = peer.Dump();
  EXPECT_EQ(text, LoadLangString(L"IDD207_0010")) << dump;
  EXPECT_NE(dump.find("Association Received (127.0.0.1:TOLVANE2 -> IHEFULL)"), std::string::npos);
  EXPECT_NE(dump.find("(2010,0040) CS [LANDSCAPE]"), std::string::npos);
  EXPECT_EQ(DicomPrintPeer::Received(dump).find("(2020,0050)"), std::string::npos);

  // The choice is kept for this run only: the next start reads printer 1 again.
  EXPECT_EQ(settings_.CURRENT_PRINTER_ID, 1);
  dialog_.reset();
  CfgFile file((scratch_.Path() / "Print/CT/config/params.cfg").wstring());
  FilmPrintSettings read;
  ReadFilmPrintSettings(file, read);
  EXPECT_EQ(read.CURRENT_PRINTER_ID, 0);
  EXPECT_EQ(read.Aec[1], L"IHEFULL");
}

TEST_F(FilmPrintJobPageTest, ClosingThePageDuringAPrintCancelsIt) {
  if (!privateNetwork) GTEST_SKIP() << "no private network namespace: " << networkRefusal;
  if (DicomPrintPeer::Program().empty()) GTEST_SKIP() << "dcmprscp (dcmtk) is not installed";
  DicomPrintPeer peer;
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  peer.Freeze();  // the printer takes the connection and never answers
  settings_.Port[0] = peer.Settings().port;
  settings_.Aec[0] = plat::Utf8ToWide(peer.Settings().aeTitle);
  Open();
  Click(CFilmPrintDialog::kDicomPrint);
  ASSERT_TRUE(dialog_->FilmBusy);
  // The program quits: the page goes without waiting out the printer's time-outs. Its worker
  // has ended by then, not been let go still waiting for the silent printer.
  dialog_.reset();
  EXPECT_FALSE(TheFilmPrintJob().Running());
}

TEST_F(FilmPrintJobPageTest, FailuresShowTheirCode) {
  if (!privateNetwork) GTEST_SKIP() << "no private network namespace: " << networkRefusal;
  Open();
  // Nobody listens on printer 1's port in this network.
  EXPECT_EQ(AnswerBoxAfter([this] { Click(CFilmPrintDialog::kDicomPrint); }),
            LoadLangString(L"IDD207_0011") + L"\r\n(00000039)");
  EXPECT_TRUE(dialog_->isEnabled());
  EXPECT_EQ(AnswerBoxAfter([this] {
              plat::PostMessage(dialog_->GetSafeHwnd(), UM_DICOM_PRINT_DONE, 3, 0);
            }),
            LoadLangString(L"IDD207_0011") + L"\r\n(00000003)");
}

TEST_F(FilmPrintJobPageTest, FileCommandsThroughTheirDialogs) {
  Open();
  fs::path chosen;
  dialog_->SetFileAsker([&chosen](FilmFileQuestion, const std::wstring&) {
    return std::optional<std::wstring>(chosen.wstring());
  });
  std::vector<std::wstring> texts;
  plat::test::ModalAnswerer answer([&texts](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts.push_back(box->text().toStdWString());
      QAbstractButton* no = box->button(QMessageBox::No);
      (no ? no : box->button(QMessageBox::Ok))->click();
    }
    return false;  // answers every box
  });
  auto* list = Control<QListWidget>(CFilmPrintDialog::kLayoutList);
  chosen = scratch_.Path() / "Two Up.fpl";
  std::ofstream(chosen) << "\xEF\xBB\xBF"
                        << "0,0,0.5,1;0.5,0,1,1;";
  const int before = list->count();
  Click(CFilmPrintDialog::kImportLayout);
  ASSERT_EQ(list->count(), before + 1);
  EXPECT_EQ(list->item(before)->text(), "Two Up");
  Click(CFilmPrintDialog::kImportLayout);  // the same name again
  EXPECT_EQ(list->count(), before + 1);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], LoadLangString(L"IDD207_0004"));
  EXPECT_EQ(texts[1], LoadLangString(L"IDD207_0006"));

  chosen = scratch_.Path() / "page.png";
  Click(CFilmPrintDialog::kExport);
  EXPECT_FALSE(fs::exists(chosen));
  EXPECT_EQ(texts.back(), LoadLangString(L"IDD207_0012"));

  chosen = scratch_.Path() / "missing.dcm";
  Click(CFilmPrintDialog::kImportDicom);
  EXPECT_EQ(texts.back(), L"路径不存在！");
}

// The question whether to replace a layout of the same name speaks the interface's language on
// its buttons too; No keeps the list as it was.
TEST_F(FilmPrintJobPageTest, TheLayoutQuestionNamesItsButtonsInTheInterfacesLanguage) {
  Open();
  const fs::path chosen = scratch_.Path() / "Two Up.fpl";
  std::ofstream(chosen) << "\xEF\xBB\xBF"
                        << "0,0,0.5,1;0.5,0,1,1;";
  dialog_->SetFileAsker([&chosen](FilmFileQuestion, const std::wstring&) {
    return std::optional<std::wstring>(chosen.wstring());
  });
  const std::wstring english = filmpagetest::EnglishLanguageFile();
  LanguageFilePath = english.substr(0, english.rfind(L'/') + 1) + L"Tolvane_cn.ini";
  plat::test::BoxAnswerer boxes(QMessageBox::No);
  auto* list = Control<QListWidget>(CFilmPrintDialog::kLayoutList);
  const int before = list->count();
  Click(CFilmPrintDialog::kImportLayout);
  Click(CFilmPrintDialog::kImportLayout);  // the same name again
  EXPECT_EQ(list->count(), before + 1);
  ASSERT_FALSE(boxes.buttons.empty());
  EXPECT_EQ(boxes.WideTexts()[0], LoadLangString(L"IDD207_0004"));
  EXPECT_EQ(boxes.buttons[0], (std::vector<std::wstring>{L"是(&Y)", L"否(&N)"}));
}
