/*
 * Tests the film print page as the program uses it: a window message names the data kind, the page
 * takes that kind's set-up, and images, controls and files then act on its film. The shared
 * fixture supplies the scratch install root, the settings and the study; the tests read results
 * back from the film's model, the settings and the files written. Opening a page again replaces
 * the one before, so pointers to its controls must be fetched anew. Message boxes are modal, so
 * the object that answers them is made before the call that raises them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QImage>
#include <QTest>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/Paths.h"
#include "data/DicomTestFiles.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"
#include "print/ui/CFilmPrint.h"
#include "print/ui/CFilmPrintDialog.h"
#include "tests/print/ui/FilmPrintPageFixture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Adds to the shared fixture the sex, series date and accession number that the patient lines
// print.
class FilmPrintDialogTest : public filmpagetest::FilmPrintPageFixture {
 protected:
  FilmPrintDialogTest() : FilmPrintPageFixture("film-page") {}
  void SetUp() override {
    FilmPrintPageFixture::SetUp();
    StudyInfo.PatientSex = L"F";
    StudyInfo.SeriesDate = L"20210203";
    AccessionNumber = L"A42";
  }
  // The base class destroys the page first, so the accession number is cleared only when no page
  // is left to read it.
  void TearDown() override {
    FilmPrintPageFixture::TearDown();
    AccessionNumber.clear();
  }
  // Opens a new page and sends it the data kind as a message, which it must answer with 1. The
  // page is already shown by then, so the set-up is applied before this returns.
  CFilmPrintDialog& OpenWithKind(int kind) {
    CFilmPrintDialog& dialog = Open();
    EXPECT_EQ(plat::SendMessage(dialog.GetSafeHwnd(), UM_FILM_DATA_KIND, kind, 0), 1);
    return dialog;
  }
  void Type(int comboId, const char* text) { Control<QComboBox>(comboId)->setEditText(text); }
  FilmPage& Page() { return dialog_->FilmCanvas()->Model(); }
  // Samples the middle of a cell in the page's row-by-row pixels. For a cell {0, 0, 1400, 3400} on
  // a page 2800 wide that is row 1700, column 700, at index 1700 x 2800 + 700 = 4760700.
  std::int16_t CentreOfCell(std::size_t cell) {
    const FilmRect r = Page().FilmCells()[cell];
    return Page().Page()[static_cast<std::size_t>((r.top + r.bottom) / 2) * Page().Width() +
                         (r.left + r.right) / 2];
  }
};

}  // namespace

TEST_F(FilmPrintDialogTest, ControlsCarryTheirIdsTextsAndChoices) {
  Open();
  EXPECT_FALSE(dialog_->FilmBusy);
  EXPECT_EQ(dialog_->GetDlgWindow(CFilmPrint::kControlId), dialog_->FilmCanvas());
  EXPECT_EQ(dialog_->FilmCanvas()->geometry(), QRect(20, 20, 540, 720));
  for (int id : {1275, 1268, 4269, 1272, 1066, 1269, 1021, 1271, 5123, 1297, 1296, 1270, 1293,
                 1273, 1307, 1308, 1276, 1459, 1274, 1277})
    EXPECT_NE(dialog_->GetDlgItem(id), nullptr) << id;
  EXPECT_EQ(dialog_->GetDlgItemText(1273).toStdWString(), LoadLangString(L"IDD207_1273"));
  auto* list = Control<QListWidget>(4269);
  ASSERT_EQ(list->count(), 15);
  EXPECT_EQ(list->item(14)->text(), "6 X 8");
  EXPECT_EQ(Control<QComboBox>(1021)->count(), 11);
  EXPECT_EQ(Control<QComboBox>(1021)->currentText(), "8INX10IN");
  EXPECT_EQ(Control<QComboBox>(5123)->count(), 8);
  settings_.Description[2] = L"Lab";
  // The page is destroyed before the printer is changed, and the new one has to pick up both the
  // printer and its description while it is made.
  dialog_.reset();
  settings_.CURRENT_PRINTER_ID = 2;
  Open();
  // Printers are stored from 0 and shown from 1, so entry 2 reads "3 - Lab".
  EXPECT_EQ(Control<QComboBox>(1459)->currentText(), "3 - Lab");
  EXPECT_EQ(Control<QComboBox>(1459)->count(), 7);
}

TEST_F(FilmPrintDialogTest, DataKindAppliesThatKindsSetup) {
  OpenWithKind(kDataKindCT);
  // 14 x 17 inches at 200 dots per inch: 14 x 200 = 2800 and 17 x 200 = 3400.
  EXPECT_EQ(dialog_->CurrentWidth(), 2800);
  EXPECT_EQ(dialog_->CurrentHeight(), 3400);
  EXPECT_EQ(dialog_->CurrentLayout(), L"2 X 2");
  EXPECT_EQ(Page().FilmCells().size(), 4u);
  EXPECT_TRUE(dialog_->GetDlgItem(1277)->isEnabled());
  EXPECT_EQ(Page().Title(), L"Clinic");
  EXPECT_EQ(Page().Subtitle(), L"Doe^Jane/P7/F \r\nExamDate: 20210203 \r\nNo.: A42 ");
  EXPECT_EQ(Page().FooterCentre(), L"Varnholt Inc.");

  // Turned: width and height exchange; an unknown kind uses the fourth entry, whose empty
  // layout leaves printing and exporting off.
  settings_.Redirection[FilmKindCT] = true;
  OpenWithKind(kDataKindCT);
  EXPECT_EQ(dialog_->CurrentWidth(), 3400);
  EXPECT_TRUE(Control<QCheckBox>(1066)->isChecked());
  OpenWithKind(-1);
  EXPECT_EQ(dialog_->DataKind(), FilmKindDEF);
  for (int id : {1277, 1274, 1307}) EXPECT_FALSE(dialog_->GetDlgItem(id)->isEnabled()) << id;
  EXPECT_TRUE(dialog_->GetDlgItem(1308)->isEnabled());
}

TEST_F(FilmPrintDialogTest, AdjustTakesTheControlsAndKeepsThemForTheKind) {
  OpenWithKind(kDataKindCT);
  // Typed text alone changes nothing; OnAdjust reads the boxes.
  Type(1021, "24CMX30CM");
  Type(5123, "STANDARD");
  dialog_->SetDlgItemText(1296, "Dental");
  dialog_->OnAdjust();
  // Reading the flag clears it, so the second call returns false.
  EXPECT_TRUE(dialog_->TakeLayoutChanged());
  EXPECT_FALSE(dialog_->TakeLayoutChanged());
  // 24 cm / 2.54 x 200 = 1889.8 and 30 cm / 2.54 x 200 = 2362.2; both are cut to whole pixels, not
  // rounded.
  EXPECT_EQ(dialog_->CurrentWidth(), 1889);
  EXPECT_EQ(dialog_->CurrentHeight(), 2362);
  // "STANDARD" is replaced by the resolution it stands for, in the box as well as in the settings.
  EXPECT_EQ(Control<QComboBox>(5123)->currentText(), "200 DPI");
  EXPECT_EQ(settings_.FilmSizeID[FilmKindCT], L"24CMX30CM");
  EXPECT_EQ(settings_.ResolutionID[FilmKindCT], L"200 DPI");
  EXPECT_EQ(settings_.Layout[FilmKindCT], L"2 X 2");
  EXPECT_EQ(settings_.Title, L"Dental");

  // Text that gives no size falls back to 14INX17IN, and the box shows the size really used.
  Type(1021, "abc");
  dialog_->OnAdjust();
  EXPECT_EQ(Control<QComboBox>(1021)->currentText(), "14INX17IN");
  EXPECT_EQ(dialog_->CurrentWidth(), 2800);
}

TEST_F(FilmPrintDialogTest, RefusedSizeWarnsAndChangesNothing) {
  OpenWithKind(kDataKindCT);
  // At 200 DPI this would be a page of 100 x 100 pixels. Unlike "abc" it can be read as a size, so
  // it is refused with a warning and not replaced.
  Type(1021, "0.5INX0.5IN");
  QString shown;
  // Returns false for a window that is not a message box, so that the answerer goes on looking,
  // and true once the warning is confirmed. OnAdjust stays inside the modal box until then.
  plat::test::ModalAnswerer answer([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  dialog_->OnAdjust();
  EXPECT_TRUE(answer.Finished());
  EXPECT_EQ(shown.toStdWString(), LoadLangString(L"IDD207_0007"));
  EXPECT_FALSE(dialog_->TakeLayoutChanged());
  // A refusal leaves the film, the settings and the changed flag as they were before the typing.
  EXPECT_EQ(dialog_->CurrentWidth(), 2800);
  EXPECT_EQ(settings_.FilmSizeID[FilmKindCT], L"14INX17IN");
}

TEST_F(FilmPrintDialogTest, SameSetupKeepsImagesAndANewLayoutClearsThem) {
  OpenWithKind(kDataKindCT);
  ASSERT_TRUE(Send());
  const std::int16_t placed = CentreOfCell(0);  // the value through the image's window
  EXPECT_NE(placed, Page().Background());
  // Placing an image moves the selection on, so the next one would go to cell 1.
  EXPECT_EQ(Page().SelectedCell(), 1u);
  // The controls still hold the set-up in use, so adjusting must not build the page again and lose
  // the image.
  dialog_->OnAdjust();
  EXPECT_EQ(CentreOfCell(0), placed);

  Control<QListWidget>(4269)->setCurrentRow(5);  // "3 X 3": a preview only
  EXPECT_EQ(CentreOfCell(0), placed);
  dialog_->OnAdjust();
  EXPECT_EQ(dialog_->CurrentWidth(), 2800);
  EXPECT_EQ(dialog_->CurrentLayout(), L"3 X 3");
  ASSERT_EQ(Page().FilmCells().size(), 9u);
  // The layout did change this time, and the new page starts with empty cells.
  EXPECT_EQ(CentreOfCell(0), Page().Background());
}

// Importing a layout file that gives no cell (UTF-8 without its byte-order mark reads as UTF-16;
// an empty file) is refused with a warning that says so: nothing is offered to apply, the list,
// the layout and the image on the page stay. The same records with the mark import, and Yes
// lays their cells.
TEST_F(FilmPrintDialogTest, ALayoutFileThatGivesNoCellIsRefusedWithItsReason) {
  OpenWithKind(kDataKindCT);
  fs::path chosen;
  // Stands in for the file dialog. It holds chosen by reference, so each import below gets the
  // path set just before it.
  dialog_->SetFileAsker([&chosen](FilmFileQuestion, const std::wstring&) {
    return std::optional<std::wstring>(chosen.wstring());
  });
  std::vector<std::wstring> texts;
  plat::test::ModalAnswerer answer([&texts](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      texts.push_back(box->text().toStdWString());
      // A question has a Yes button and a warning only Ok, so one answerer serves both the
      // refusals and the import that asks whether to apply.
      QAbstractButton* yes = box->button(QMessageBox::Yes);
      (yes ? yes : box->button(QMessageBox::Ok))->click();
    }
    return false;  // answers every box
  });
  // Clears the texts first, so that the comparison afterwards also proves that exactly one box was
  // shown.
  const auto import = [this, &texts] {
    texts.clear();
    QTest::mouseClick(Control<QAbstractButton>(CFilmPrintDialog::kImportLayout), Qt::LeftButton);
  };
  ASSERT_TRUE(Send());
  const std::int16_t placed = CentreOfCell(0);
  auto* list = Control<QListWidget>(CFilmPrintDialog::kLayoutList);
  const int listed = list->count();
  // Two cells, each given as left, top, right and bottom in fractions of the page: the left half
  // and the right half.
  const std::string twoUp = "0,0,0.5,1;0.5,0,1,1;";
  struct {
    const char* name;
    std::string bytes;
  } refused[] = {{"Two Up.fpl", twoUp}, {"Empty.fpl", ""}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    chosen = scratch_.Path() / c.name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the import reads it.
    std::ofstream(chosen, std::ios::binary) << c.bytes;
    import();
    EXPECT_EQ(texts, std::vector<std::wstring>{LoadLangString(L"IDD207_0013")});
    EXPECT_EQ(list->count(), listed);
    EXPECT_EQ(dialog_->CurrentLayout(), L"2 X 2");
    ASSERT_EQ(Page().FilmCells().size(), 4u);
    EXPECT_EQ(CentreOfCell(0), placed);
    // A refused file must not be copied into the layout folder either.
    EXPECT_FALSE(fs::exists(scratch_.Path() / "Print/CT/layout" / c.name));
  }

  chosen = scratch_.Path() / "Two Up.fpl";
  // The same records as in the refused file; the three bytes of the mark are the sole difference.
  std::ofstream(chosen, std::ios::binary) << "\xEF\xBB\xBF" << twoUp;
  import();
  EXPECT_EQ(texts, std::vector<std::wstring>{LoadLangString(L"IDD207_0004")});
  ASSERT_EQ(list->count(), listed + 1);
  EXPECT_EQ(dialog_->CurrentLayout(), L"Two Up");
  // 0.5 x 2800 = 1400 parts the cells, and both take the full height of 3400.
  EXPECT_EQ(Page().FilmCells(), (std::vector<FilmRect>{{0, 0, 1400, 3400}, {1400, 0, 2800, 3400}}));
}

TEST_F(FilmPrintDialogTest, ImagesAreRefusedWhileBusyAndLinkedOnesKeepTheirCells) {
  OpenWithKind(kDataKindCT);
  dialog_->FilmBusy = true;
  // A busy page takes no image; the flag is lowered by hand because the test raised it.
  EXPECT_FALSE(Send());
  dialog_->FilmBusy = false;
  // Marks the next image as the pan base. Its cell is then remembered in PanBaseCell, here cell 0.
  dialog_->LinkedCells()->PanBasePending = true;
  ASSERT_TRUE(Send(1000));
  const std::int16_t panBase = CentreOfCell(0);
  EXPECT_EQ(Page().PanBaseCell, 0);
  dialog_->LinkedCells()->PanViewPending = true;
  ASSERT_TRUE(Send(2000));
  // The pan view went into cell 1, but the selection returns to the base's cell instead of moving
  // on.
  EXPECT_EQ(Page().SelectedCell(), 0u);  // the pan base comes again
  EXPECT_EQ(dialog_->LinkedCells()->PanViewCell, 1);
  EXPECT_NE(CentreOfCell(1), Page().Background());
  // The images were sent with 1000 and 2000, so differing centres show that the view did not land
  // on the base.
  EXPECT_NE(CentreOfCell(1), panBase);
}

// A data folder named beyond ASCII: the series' file still gives the template.
TEST_F(FilmPrintDialogTest, StudyTemplateFromANonAsciiDataFolder) {
  OpenWithKind(kDataKindCT);
  const fs::path folder = scratch_.Path() / "Patienten_ä" / "张三";
  fs::create_directories(folder);
  testfiles::TestImage image;
  image.elements = {{DCM_StudyInstanceUID, "1.2.3.7"}};
  ASSERT_TRUE(testfiles::WriteImage(folder / "ü.dcm", image));
  ASSERT_TRUE(dialog_->PrepareStudyTemplate(plat::WidePath((folder / "ü.dcm").string())));
  DcmFileFormat header;
  // The stored wide path has to be turned back into the file system's own bytes before DCMTK can
  // open it.
  ASSERT_TRUE(header.loadFile(plat::NativePath(dialog_->FilmFile()).c_str()).good());
  OFString study;
  header.getDataset()->findAndGetOFString(DCM_StudyInstanceUID, study);
  EXPECT_EQ(study, "1.2.3.7");
}

TEST_F(FilmPrintDialogTest, StudyTemplateIsTheHeaderOfTheLoadedSeriesOwnFile) {
  OpenWithKind(kDataKindCT);
  const fs::path film(dialog_->FilmFile());
  // A multi-frame file with functional groups, and (where pydicom's files are) a lossy JPEG.
  const fs::path frames = scratch_.Path() / "frames.dcm";
  {
    testfiles::TestImage image;
    image.frames = 3;
    image.elements = {{DCM_StudyInstanceUID, "1.2.3.9"}};
    ASSERT_TRUE(testfiles::WriteImage(frames, image));
    // The test writer adds no functional groups, so the file is loaded again, given the sequence
    // and saved. Without this the check that the template drops the sequence would prove nothing.
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(frames.c_str()).good());
    DcmItem* group = nullptr;
    ASSERT_TRUE(file.getDataset()
                    ->findOrCreateSequenceItem(DCM_SharedFunctionalGroupsSequence, group)
                    .good());
    ASSERT_TRUE(file.saveFile(frames.c_str(), EXS_LittleEndianExplicit).good());
  }
  std::vector<fs::path> sources = {frames};
  if (!testfiles::PydicomFiles().empty())
    sources.push_back(testfiles::PydicomFiles() / "JPEG-lossy.dcm");
  // The slice folder holds another file: it is never the template.
  fs::create_directories(scratch_.Path() / "CT-DATA/SLC");
  std::ofstream(scratch_.Path() / "CT-DATA/SLC/0001") << "other study";
  // Neither a path nor a source for one is given, so there is no template, although the slice
  // folder holds a file that could be mistaken for one.
  EXPECT_FALSE(dialog_->PrepareStudyTemplate(L""));
  EXPECT_FALSE(fs::exists(film));
  for (const fs::path& source : sources) {
    SCOPED_TRACE(source.string());
    // With an empty path the page asks this source for the loaded series' file.
    dialog_->SetStudyFileSource([&source] { return source.wstring(); });
    ASSERT_TRUE(dialog_->PrepareStudyTemplate(L""));
    DcmFileFormat header;
    ASSERT_TRUE(header.loadFile(film.c_str()).good());
    OFString study, expected;
    DcmFileFormat original;
    ASSERT_TRUE(original.loadFile(source.c_str()).good());
    // The expected UID is read from the source itself, because the lossy file brings its own.
    original.getDataset()->findAndGetOFString(DCM_StudyInstanceUID, expected);
    header.getDataset()->findAndGetOFString(DCM_StudyInstanceUID, study);
    EXPECT_EQ(study, expected);
    EXPECT_EQ(header.getDataset()->getOriginalXfer(), EXS_LittleEndianExplicit);
    // What describes the source's pixels must go: a frame count or functional groups left behind
    // would contradict the single film frame written next.
    for (const DcmTagKey& key :
         {DCM_PixelData, DCM_NumberOfFrames, DCM_SharedFunctionalGroupsSequence})
      EXPECT_FALSE(header.getDataset()->tagExists(key)) << key.toString().c_str();
    // The film goes into it (before, a lossy syntax could not be written again) as one frame.
    ASSERT_TRUE(Page().WriteFilmDicom(film.wstring()));
    DcmFileFormat written;
    ASSERT_TRUE(written.loadFile(film.c_str()).good());
    EXPECT_FALSE(written.getDataset()->tagExists(DCM_NumberOfFrames));
    EXPECT_EQ(written.getDataset()->getOriginalXfer(), EXS_LittleEndianExplicit);
    const Uint16* values = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(written.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good());
    // 2800 x 3400 values make one frame of the whole film, even where the source had three.
    EXPECT_EQ(count, 2800u * 3400u);
  }
  // The next study has no readable file: the last one's template is gone.
  const fs::path text = scratch_.Path() / "notes.txt";
  std::ofstream(text) << "series file";
  // The source set in the loop is still there, but a path that is given counts and is not replaced
  // by it. The failure also removes the template, so a film cannot go out under the last study's
  // header.
  EXPECT_FALSE(dialog_->PrepareStudyTemplate(text.wstring()));
  EXPECT_FALSE(fs::exists(film));
  EXPECT_FALSE(dialog_->PrepareStudyTemplate((scratch_.Path() / "missing.dcm").wstring()));
  EXPECT_EQ(dialog_->GetDlgItemText(1293).toStdWString(),
            L"Doe^Jane/P7/F \nExamDate: 20210203 \nNo.: A42 ");
  // The box is filled with a space after the colons when the kind arrives; the update writes the
  // lines without it.
  dialog_->UpdatePatientInfo();
  EXPECT_EQ(dialog_->GetDlgItemText(1293).toStdWString(),
            L"Doe^Jane/P7/F \nExamDate:20210203 \nNo.:A42 ");
}

TEST_F(FilmPrintDialogTest, ClosingWritesTheSettingsCopyAndEscapeIsSwallowed) {
  Open();
  // Escape closes a plain dialog. sendEvent delivers the key before it returns, so the page's
  // visibility can be checked at once.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog_.get(), &escape);
  EXPECT_TRUE(dialog_->isVisible());
  // The path is asked for while the page exists; the file is written when the page is destroyed on
  // the next line.
  const std::filesystem::path file = dialog_->SettingsFile();
  dialog_.reset();
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[CTFilmPrint]"), std::string::npos);
  // The first printer's section carries no number, so the numbered ones run from 2 to 7.
  for (int printer = 2; printer <= 7; ++printer)
    EXPECT_NE(text.str().find("[CTFilmPrint" + std::to_string(printer) + "]"), std::string::npos)
        << printer;
  EXPECT_NE(text.str().find("Layout_CT=2 X 2"), std::string::npos);
}

TEST_F(FilmPrintDialogTest, MissingLayoutFolderDisablesThePage) {
  // The fixture has just made this folder; removing it before the page opens is what disables the
  // page.
  std::filesystem::remove_all(scratch_.Path() / "Print/CT/layout");
  OpenWithKind(kDataKindCT);
  EXPECT_TRUE(dialog_->FilmBusy);
  EXPECT_FALSE(dialog_->isEnabled());
  EXPECT_FALSE(Send());
}

TEST_F(FilmPrintDialogTest, HiddenPageMakesItsFilmWhenShownOrFirstUsed) {
  // The data kind reaches a hidden page while the program starts: its film (tens of MB) waits
  // for the first use or show, and is then the same as on a shown page.
  struct {
    const char* trigger;
    std::function<void(CFilmPrintDialog&)> use;
  } cases[] = {
      {"shown", [](CFilmPrintDialog& d) { d.show(); }},
      {"composed into", [this](CFilmPrintDialog&) { EXPECT_TRUE(Send()); }},
      {"read by a composer", [](CFilmPrintDialog& d) { EXPECT_NE(d.Canvas(), nullptr); }},
      {"adjusted", [](CFilmPrintDialog& d) { d.OnAdjust(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trigger);
    // Each case needs a page of its own, because the first use makes the film and ends the
    // waiting.
    Open().hide();
    EXPECT_EQ(plat::SendMessage(dialog_->GetSafeHwnd(), UM_FILM_DATA_KIND, kDataKindCT, 0), 1);
    EXPECT_TRUE(dialog_->FilmSetupPending());
    // The message is answered with 1, yet no pixel memory is taken and the width is still 0.
    EXPECT_TRUE(Page().Page().empty());
    EXPECT_EQ(dialog_->CurrentWidth(), 0);
    // Whatever the trigger, the same set-up must follow: size, layout, title and the enabled
    // button.
    c.use(*dialog_);
    EXPECT_FALSE(dialog_->FilmSetupPending());
    EXPECT_EQ(dialog_->CurrentWidth(), 2800);
    EXPECT_EQ(dialog_->CurrentLayout(), L"2 X 2");
    EXPECT_EQ(Page().Page().size(), 2800u * 3400u);
    EXPECT_EQ(Page().Title(), L"Clinic");
    EXPECT_TRUE(dialog_->GetDlgItem(1277)->isEnabled());
  }

  // Composed into while hidden, then a new data set of the same kind: the image stays, as on a
  // shown page; the page shown later applies the setup without clearing it.
  Open().hide();
  plat::SendMessage(dialog_->GetSafeHwnd(), UM_FILM_DATA_KIND, kDataKindCT, 0);
  ASSERT_TRUE(Send());
  const std::int16_t placed = CentreOfCell(0);
  EXPECT_NE(placed, Page().Background());
  // The second message finds a film that already holds an image. Making it anew with the same
  // set-up would lose that image.
  plat::SendMessage(dialog_->GetSafeHwnd(), UM_FILM_DATA_KIND, kDataKindCT, 0);
  dialog_->show();
  EXPECT_FALSE(dialog_->FilmSetupPending());
  EXPECT_EQ(CentreOfCell(0), placed);

  // The background is turned with the data (as the main window does): the page waits, and is
  // made on that background.
  Open().hide();
  plat::SendMessage(dialog_->GetSafeHwnd(), UM_FILM_DATA_KIND, kDataKindCT, 0);
  // Turning the background is no use of the film, so it must not make the page.
  dialog_->SetInvertedBackground(true);
  EXPECT_TRUE(dialog_->FilmSetupPending());
  EXPECT_TRUE(Page().Page().empty());
  dialog_->show();
  EXPECT_EQ(Page().Background(), 4096);
  // No image was sent, so the cell's centre shows the background, 4096 instead of the usual 0.
  EXPECT_EQ(CentreOfCell(0), 4096);
  EXPECT_EQ(Page().Title(), L"Clinic");

  // A shown page applies it at once.
  OpenWithKind(kDataKindCT);
  EXPECT_FALSE(dialog_->FilmSetupPending());
  EXPECT_EQ(dialog_->CurrentWidth(), 2800);
}

TEST_F(FilmPrintDialogTest, HeaderLinesFitTheBandInTheExportedFilms) {
  // Three patient lines right-aligned in a band of int(3400 x 0.05) = 170 rows, each drawn
  // with a cell of int(170 / 3) = 56 rows.
  OpenWithKind(kDataKindCT);
  // Writes the shorter lines without spaces after the colons, the form that the height check below
  // names.
  dialog_->UpdatePatientInfo();
  const int band = 170;
  const fs::path bmp = scratch_.Path() / "film.bmp";
  const fs::path dicom = scratch_.Path() / "whole.dcm";
  ASSERT_TRUE(Page().ExportBmp(bmp.wstring()));
  ASSERT_TRUE(Page().WriteFilmDicom(dicom.wstring()));

  const QImage image(QString::fromStdString(bmp.string()));
  ASSERT_EQ(image.width(), 2800);
  DcmFileFormat film;
  ASSERT_TRUE(film.loadFile(dicom.c_str()).good());
  const Uint16* values = nullptr;
  ASSERT_TRUE(film.getDataset()->findAndGetUint16Array(DCM_PixelData, values).good());
  // Ink is black on white in both files, so a pixel counts as ink below half of the range: 128 in
  // the 8-bit bitmap, 2048 in the film's values. The tests read image and values by reference, so
  // both must outlive this list.
  const std::vector<std::pair<const char*, std::function<bool(int, int)>>> files = {
      {"bmp", [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; }},
      {"dicom", [&](int x, int y) {
         return static_cast<std::int16_t>(values[static_cast<std::size_t>(y) * 2800 + x]) < 2048;
       }}};
  for (const auto& [what, ink] : files) {
    SCOPED_TRACE(what);
    // Runs of rows with ink in the right half, where the patient lines stand.
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < band; ++y) {
      bool inked = false;
      // One dark pixel is enough for a row to count, so the scan stops at the first.
      for (int x = 1400; x < 2800 && !inked; ++x) inked = ink(x, y);
      if (!inked) continue;
      // A row next to the last run extends it, any other starts a new one: rows 10, 11, 12 and 20
      // give (10, 12) and (20, 20).
      if (lines.empty() || lines.back().second != y - 1)
        lines.emplace_back(y, y);
      else
        lines.back().second = y;
    }
    // Three separate runs mean that blank rows stand between the lines; lines that touched would
    // merge and give fewer.
    ASSERT_EQ(lines.size(), 3u);
    // "No.:A42" has the capitals' height of "ExamDate:20210203" and ends above the band's edge.
    EXPECT_LT(lines[2].second, band - 1);
    // The last line may be one row shorter than the one above it, but not more, or its foot was
    // cut off at the band's edge.
    EXPECT_GE(lines[2].second - lines[2].first, lines[1].second - lines[1].first - 1);
  }
}
