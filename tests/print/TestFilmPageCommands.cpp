// The film page's file and printer commands, driven through a recording host.
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>

#include "FilmPageFixture.h"
#include "basics/AppGlobals.h"
#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/DicomTestFiles.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "print/FilmDicomImport.h"
#include "print/FilmImageItem.h"
#include "print/FilmPageCommands.h"
#include "print/FilmPrintJob.h"
#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;
using testfiles::Bytes16;
using testfiles::TestImage;

namespace {

/// Records what the commands asked of the page and answers from its fields.
class RecordingHost : public FilmCommandHost {
 public:
  // The page is borrowed, not owned, and Canvas() hands the same one back, so the commands change
  // the very page the test then inspects.
  explicit RecordingHost(FilmPage* page) : page_(page) {}

  std::optional<std::wstring> AskLayoutFile() override { return chosen; }
  std::optional<std::wstring> AskExportFile(const std::wstring& proposed) override {
    proposedName = proposed;
    return chosen;
  }
  std::optional<std::wstring> AskDicomFile() override { return chosen; }
  // Every kind of box lands in one list under its own prefix, so a single comparison proves the
  // kind, the text, the order and that nothing else was shown.
  void Warn(const std::wstring& text) override { boxes.push_back(L"warn:" + text); }
  void Inform(const std::wstring& text) override { boxes.push_back(L"info:" + text); }
  bool AskYesNo(const std::wstring& text) override {
    boxes.push_back(L"ask:" + text);
    return answerYes;
  }
  void ShowText(const std::wstring& text) override { boxes.push_back(L"text:" + text); }
  FilmPage* Canvas() override { return page_; }
  void AppendLayoutName(const std::wstring& name) override { layoutList.push_back(name); }
  bool SelectLayoutStartingWith(const std::wstring& name) override {
    selected = name;
    return findsLayout;
  }
  void Adjust() override { ++adjusted; }
  std::wstring TitleText() override { return L"Clinic"; }
  void SetInfoText(const std::wstring& text) override { info = text; }
  void SetHeader(const std::wstring& title, const std::wstring& subtitle) override {
    header = title + L"|" + subtitle;
  }
  bool AddFilmImage(const FilmImageItem& item) override {
    // The item holds just a pointer to its pixels, so they are copied here and can still be
    // compared after the command has returned.
    added.assign(item.Pixels, item.Pixels + item.Columns * item.Rows);
    addedWindow = {item.WindowWidth, item.WindowCenter};
    addedSize = {item.Columns, item.Rows};
    return true;
  }
  bool PrintToPrinter() override { return ++printed, true; }
  void OpenWithDesktop(const std::wstring& path) override { opened.push_back(path); }
  std::wstring FilmFile() override { return filmFile; }
  int SelectedPrinter() override { return printer; }
  int FilmKind() override { return kind; }
  FilmPrintSettings& Settings() override { return settings; }
  HWND PageWindow() override { return window; }
  void SetFilmBusy(bool on) override { busy.push_back(on); }

  // Answers all three file dialogs. Without a value the dialog counts as cancelled; holding an
  // empty string it is a chosen path without text, which the commands must treat differently.
  std::optional<std::wstring> chosen;
  bool answerYes = true;
  bool findsLayout = true;
  std::wstring proposedName, selected, info, header, filmFile;
  std::vector<std::wstring> boxes, layoutList, opened;
  std::vector<std::int16_t> added;
  std::pair<int, int> addedWindow{}, addedSize{};
  int adjusted = 0, printed = 0, printer = 0, kind = 0;
  FilmPrintSettings settings;
  HWND window = 0;
  std::vector<bool> busy;

 private:
  FilmPage* page_;
};

/// A layout file as UTF-8 text with its byte-order mark.
void WriteLayout(const fs::path& path, const std::string& records) {
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the whole file is on disk before a command reads it.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << records;
}

class CommandsTest : public FilmPageFixture {
 protected:
  void SetUp() override {
    // Texts of our own, so that each key shows which box was meant.
    const fs::path language = scratch.Path() / "lang.ini";
    {
      std::ofstream out(language);
      out << "[String]\n";
      // Keys below 10 get one more zero to keep four digits: 4 gives IDD207_0004=text 4 and 13
      // gives IDD207_0013=text 13.
      for (int key = 4; key <= 13; ++key)
        out << "IDD207_00" << (key < 10 ? "0" : "") << key << "=text " << key << "\n";
    }
    // This path is global, so TearDown clears it; otherwise later tests would go on pointing at
    // this test's scratch file.
    LanguageFilePath = language.wstring();
    MakePage(60, 40);
  }
  void TearDown() override { LanguageFilePath.clear(); }

  std::wstring Path(const char* name) const { return (scratch.Path() / name).wstring(); }
  // Builds the entry the host records for a warning with this key. Widening char by char is
  // enough, since the keys are plain ASCII.
  static std::wstring Warned(const char* key) {
    return L"warn:" + LoadLangString(std::wstring(key, key + std::strlen(key)));
  }

  // The order matters: commands is given the host and the address of the job, so both are declared
  // before it and destroyed after it.
  ScratchFolder scratch;
  FilmPrintJob job;
  RecordingHost host{&page};
  FilmPageCommands commands{host, &job};
};

}  // namespace

// One layout list grows through the whole test, so each step relies on the counts left by the
// steps before: adjusted reaches 1 with the first layout and must stay there.
TEST_F(CommandsTest, ImportLayout) {
  commands.ImportLayout();  // cancelled
  EXPECT_TRUE(host.boxes.empty());
  WriteLayout(scratch.Path() / "Two Up.fpl", "0,0,0.5,1;0.5,0,1,1;");
  host.chosen = Path("Two Up.fpl");
  commands.ImportLayout();
  EXPECT_EQ(host.layoutList, std::vector<std::wstring>{L"Two Up"});
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], L"ask:" + LoadLangString(L"IDD207_0004"));
  EXPECT_EQ(host.selected, L"Two Up");
  EXPECT_EQ(host.adjusted, 1);

  // The same name in another case is a duplicate: refused, the list kept.
  fs::create_directories(scratch.Path() / "other");
  WriteLayout(scratch.Path() / "other" / "TWO UP.fpl", "0,0,1,1;");
  host.chosen = Path("other/TWO UP.fpl");
  host.boxes.clear();
  commands.ImportLayout();
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"warn:text 6"});
  // Both the host's list and the page's own must stay at one entry; a refused file may not leave
  // half of its import behind.
  EXPECT_EQ(host.layoutList.size(), 1u);
  EXPECT_EQ(page.GetLayoutNames().size(), 1u);

  // Not applied on No; a name the list cannot find is told.
  WriteLayout(scratch.Path() / "Three.fpl", "0,0,1,1;");
  host.chosen = Path("Three.fpl");
  // No skips the applying alone: the layout still joins the list, as the count of 3 further down
  // shows (Two Up, Three, Four).
  host.answerYes = false;
  commands.ImportLayout();
  EXPECT_EQ(host.adjusted, 1);
  WriteLayout(scratch.Path() / "Four.fpl", "0,0,1,1;");
  host.chosen = Path("Four.fpl");
  host.answerYes = true;
  // Yes, but with a failed search: the question comes first and the message about the name last,
  // hence back(), and the page is not adjusted.
  host.findsLayout = false;
  host.boxes.clear();
  commands.ImportLayout();
  EXPECT_EQ(host.boxes.back(), L"text:" + LoadLangString(L"IDD207_0005"));
  EXPECT_EQ(host.adjusted, 1);

  // A file that gives no cell (UTF-8 without its mark reads as UTF-16; an empty one) is refused
  // with its own warning, nothing offered to apply.
  host.findsLayout = true;
  struct {
    const char* name;
    const char* text;
  } noCell[] = {{"Five.fpl", "0,0,1,1;"}, {"Six.fpl", ""}};
  for (const auto& c : noCell) {
    SCOPED_TRACE(c.name);
    std::ofstream(scratch.Path() / c.name) << c.text;
    host.chosen = Path(c.name);
    host.boxes.clear();
    commands.ImportLayout();
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{Warned("IDD207_0013")});
    EXPECT_EQ(host.layoutList.size(), 3u);
    EXPECT_EQ(host.adjusted, 1);
  }
}

// The format follows the file's ending whatever its case. An unknown ending and a folder that does
// not exist give the same warning, leave no file and open nothing.
TEST_F(CommandsTest, ExportByEndingInAnyCase) {
  StudyInfo.PatientName = L"Film^Patient";
  struct {
    const char* name;
    bool written;
  } cases[] = {{"page.bmp", true}, {"page.dcm", true}, {"PAGE.BMP", true}, {"Page.Dcm", true},
               {"page.png", false}, {"no-folder/page.bmp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.boxes.clear();
    host.opened.clear();
    host.chosen = Path(c.name);
    commands.Export();
    EXPECT_EQ(host.proposedName, L"Film^Patient");
    EXPECT_EQ(fs::exists(*host.chosen), c.written);
    if (c.written) {
      EXPECT_EQ(host.opened, std::vector<std::wstring>{*host.chosen});
      EXPECT_TRUE(host.boxes.empty());
    } else {
      EXPECT_TRUE(host.opened.empty());
      EXPECT_EQ(host.boxes, std::vector<std::wstring>{Warned("IDD207_0012")});
    }
  }
  // Existence alone does not show which writer ran for the upper-case ending, so the first two
  // bytes are checked: BMP files begin with BM.
  std::ifstream dcm(scratch.Path() / "PAGE.BMP", std::ios::binary);
  char magic[2] = {};
  dcm.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  host.chosen.reset();
  host.boxes.clear();
  commands.Export();
  EXPECT_TRUE(host.boxes.empty());
  commands.Print();
  EXPECT_EQ(host.printed, 1);
}

// Every film route where the user names a file, with names beyond ASCII in the file and its
// folder: layout import, export as BMP and DICOM, DICOM image import.
TEST_F(CommandsTest, NonAsciiPathsOnEveryFileRoute) {
  const fs::path folder = scratch.Path() / "Filme_ö_胶片";
  fs::create_directories(folder);
  const auto wide = [&folder](const char* name) { return plat::WidePath((folder / name).string()); };

  WriteLayout(folder / "Zwei_ä.fpl", "0,0,0.5,1;0.5,0,1,1;");
  host.chosen = wide("Zwei_ä.fpl");
  commands.ImportLayout();
  EXPECT_EQ(host.layoutList, std::vector<std::wstring>{L"Zwei_ä"});

  // The file is looked up through the std::filesystem path while the command got the wide string,
  // so finding it shows that both name the same place on disk.
  for (const char* name : {"页面_ä.bmp", "页面_ä.dcm"}) {
    SCOPED_TRACE(name);
    host.boxes.clear();
    host.chosen = wide(name);
    commands.Export();
    EXPECT_TRUE(fs::is_regular_file(folder / name));
    EXPECT_TRUE(host.boxes.empty());
  }

  TestImage t;
  t.elements = {{DCM_WindowCenter, "40"}, {DCM_WindowWidth, "400"}, {DCM_PatientSex, "F "}};
  ASSERT_TRUE(testfiles::WriteImage(folder / "患者_ü.dcm", t));
  host.boxes.clear();
  host.added.clear();
  host.chosen = wide("患者_ü.dcm");
  commands.ImportDicom();
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(host.added.empty());
  // The sex was stored with a trailing blank, as DICOM pads text to an even length, and must come
  // back without it.
  EXPECT_EQ(ReadFilmDicomImage(wide("患者_ü.dcm")).patientSex, L"F");
}

// The window is turned from rescaled values into stored ones: centre = (centre - intercept) /
// slope and width = width / slope, both cut to whole numbers, so 400.7 gives 400. The pixels are
// passed on without slope or intercept applied.
TEST_F(CommandsTest, ImportDicomValuesAndWindow) {
  struct Case {
    const char* what;
    TestImage image;
    std::vector<std::int16_t> values;
    int width, centre;
  };
  // Builds two pixels in one row. The extra elements follow the default window, and a later entry
  // for the same tag replaces the earlier one, which the case with centre 40000 relies on.
  auto make = [](std::uint16_t bits, std::uint16_t representation, std::vector<std::uint8_t> bytes,
                 std::vector<std::pair<DcmTagKey, std::string>> extra) {
    TestImage t;
    t.rows = 1;
    t.columns = 2;
    t.bitsAllocated = bits;
    t.pixelRepresentation = representation;
    t.pixelBytes = std::move(bytes);
    t.elements = {{DCM_WindowCenter, "40"}, {DCM_WindowWidth, "400.7"}};
    t.elements.insert(t.elements.end(), extra.begin(), extra.end());
    return t;
  };
  TestImage emptySlope = make(16, 1, Bytes16({0, 10}), {{DCM_RescaleIntercept, "-1000"}});
  emptySlope.emptyElements = {DCM_RescaleSlope};
  // With intercept -1000 and slope 2 the centre is (40 + 1000) / 2 = 520 and the width 400.7 / 2 =
  // 200. An infinite intercept counts as 0, so the centre is 40 / 2 = 20. A value above 32767
  // moves the whole image and its centre down by 32768 to fit signed 16 bits: 40000 becomes 7232
  // and 1000 becomes -31768. Without such a value nothing moves.
  const std::vector<Case> cases = {
      {"8-bit signed", make(8, 1, {0xFF, 0x01}, {}), {-1, 1}, 400, 40},
      {"8-bit unsigned", make(8, 0, {0xFF, 0x01}, {}), {255, 1}, 400, 40},
      {"16-bit signed", make(16, 1, Bytes16({-5, 300}), {}), {-5, 300}, 400, 40},
      {"CT with intercept", make(16, 1, Bytes16({0, 1064}), {{DCM_RescaleIntercept, "-1024"}, {DCM_RescaleSlope, "1"}}),
       {0, 1064}, 400, 1064},
      {"slope 2", make(16, 1, Bytes16({0, 10}), {{DCM_RescaleIntercept, "-1000"}, {DCM_RescaleSlope, "2"}}),
       {0, 10}, 200, 520},
      // A slope or intercept that is no number reads as 1 and 0, as a missing one.
      {"slope not a number", make(16, 1, Bytes16({0, 10}), {{DCM_RescaleIntercept, "-1000"}, {DCM_RescaleSlope, "NaN"}}),
       {0, 10}, 400, 1040},
      {"empty slope", emptySlope, {0, 10}, 400, 1040},
      {"infinite intercept", make(16, 1, Bytes16({0, 10}), {{DCM_RescaleIntercept, "-inf"}, {DCM_RescaleSlope, "2"}}),
       {0, 10}, 200, 20},
      {"unsigned above 32767", make(16, 0, Bytes16({40000, 1000}), {{DCM_WindowCenter, "40000"}}),
       {40000 - 32768, 1000 - 32768}, 400, 40000 - 32768},
      {"unsigned below 32768", make(16, 0, Bytes16({30000, 1000}), {}), {30000, 1000}, 400, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same file, so the write is asserted: after a failed one the import
    // would read the previous case's image.
    const fs::path file = scratch.Path() / "in.dcm";
    ASSERT_TRUE(testfiles::WriteImage(file, c.image));
    host.boxes.clear();
    host.added.clear();
    host.chosen = file.wstring();
    commands.ImportDicom();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.added, c.values);
    EXPECT_EQ(host.addedWindow, std::make_pair(c.width, c.centre));
    EXPECT_EQ(host.addedSize, std::make_pair(2, 1));
  }
}

TEST_F(CommandsTest, ImportDicomPatientLine) {
  TestImage t;
  t.elements = {{DCM_WindowCenter, "40"}, {DCM_WindowWidth, "400"}, {DCM_StudyDate, "20200305"},
                {DCM_PatientSex, "F "}, {DCM_AccessionNumber, "A7"}};
  ASSERT_TRUE(testfiles::WriteImage(scratch.Path() / "p.dcm", t));
  host.chosen = Path("p.dcm");
  commands.ImportDicom();
  // The blank before each line break belongs to the separator, not to the sex: the stored "F " is
  // trimmed, and the M used below, which has no blank, gets one too.
  EXPECT_EQ(host.info, L"Test^Patient/P1/F \r\nExamDate:2020-03-05 \r\nNo.:A7 ");
  EXPECT_EQ(host.header, L"Clinic|" + host.info);

  // Fields left empty bring neither their label nor a separator.
  FilmDicomImage bare;
  bare.patientSex = L"M";
  EXPECT_EQ(FilmPatientInfoText(bare), L"M");
  bare.examDate = L"2020";
  EXPECT_EQ(FilmPatientInfoText(bare), L"M \r\nExamDate:2020");

  // With both dates present the series date wins over the study date, which served in the first
  // part of the test.
  t.elements.push_back({DCM_SeriesDate, "20210102"});
  // Replaces the name written by default. 200 letters come back as 128, so longer names are cut
  // rather than refused.
  t.elements.push_back({DCM_PatientName, std::string(200, 'N')});
  ASSERT_TRUE(testfiles::WriteImage(scratch.Path() / "p.dcm", t));
  const FilmDicomImage image = ReadFilmDicomImage(Path("p.dcm"));
  EXPECT_EQ(image.examDate, L"2021-01-02");
  EXPECT_EQ(image.patientName, std::wstring(128, L'N'));
}

TEST_F(CommandsTest, ImportDicomFailuresShowTheirText) {
  // Blanks one element by listing it with an empty value after the others, which the import
  // reports like a missing one.
  auto without = [](DcmTagKey key) {
    TestImage t;
    t.elements = {{DCM_WindowCenter, "40"}, {DCM_WindowWidth, "400"}, {key, ""}};
    return t;
  };
  auto window = [](const char* centre, const char* width,
                   std::vector<std::pair<DcmTagKey, std::string>> extra = {}) {
    TestImage t;
    t.elements = {{DCM_WindowCenter, centre}, {DCM_WindowWidth, width}};
    t.elements.insert(t.elements.end(), extra.begin(), extra.end());
    return t;
  };
  // This key is a private one (odd group number), so nothing the import needs is blanked and the
  // field changed next is the sole cause of the failure.
  TestImage twelveBits = without(DcmTagKey(0x0009, 0x0010));
  twelveBits.bitsAllocated = 12;
  TestImage shortPixels = without(DcmTagKey(0x0009, 0x0010));
  shortPixels.pixelBytes = Bytes16({1, 2, 3});
  // Centre 40 over a slope of 1e-300 is 4e301, far beyond an int. The width overflows as well, but
  // the centre's text is the one shown. A width of 0.5 becomes 0 when cut to a whole number, so it
  // is refused as 0 is.
  struct {
    const char* what;
    std::optional<TestImage> image;  // none: no file at all
    const wchar_t* text;
  } cases[] = {
      {"no file", std::nullopt, L"路径不存在！"},
      {"no rows", without(DCM_Rows), L"读入dcm行数据出错！"},
      {"no columns", without(DCM_Columns), L"读入dcm列数据出错！"},
      {"no window centre", without(DCM_WindowCenter), L"读入dcm的窗位信息时出错！"},
      {"no window width", without(DCM_WindowWidth), L"读入dcm的窗宽信息时出错！"},
      // A window the film cannot map is refused as an unreadable one.
      {"centre not a number", window("NaN", "400"), L"读入dcm的窗位信息时出错！"},
      {"infinite centre", window("-inf", "400"), L"读入dcm的窗位信息时出错！"},
      {"huge centre", window("1e300", "400"), L"读入dcm的窗位信息时出错！"},
      {"slope 1e-300", window("40", "400", {{DCM_RescaleSlope, "1e-300"}}),
       L"读入dcm的窗位信息时出错！"},
      {"width not a number", window("40", "nan"), L"读入dcm的窗宽信息时出错！"},
      {"infinite width", window("40", "inf"), L"读入dcm的窗宽信息时出错！"},
      {"huge width", window("40", "1e12"), L"读入dcm的窗宽信息时出错！"},
      {"width 0", window("40", "0"), L"读入dcm的窗宽信息时出错！"},
      {"negative width", window("40", "-400"), L"读入dcm的窗宽信息时出错！"},
      {"width below one value", window("40", "0.5"), L"读入dcm的窗宽信息时出错！"},
      {"12 bits allocated", twelveBits, L"读入dcm的Bits Allocated参数时出错！"},
      {"no representation", without(DCM_PixelRepresentation), L"读入dcm的Pixel Representation参数时出错！"},
      {"no pixels", without(DCM_PixelData), L"读入dcm的像素信息时出错！"},  // removed below
      {"too few pixels", shortPixels, L"dcm数据长度与宽高不匹配！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A file name per case matters for the case without a file: no other case can have left one
    // under its name.
    const fs::path file = scratch.Path() / (std::string(c.what) + ".dcm");
    if (c.image) ASSERT_TRUE(testfiles::WriteImage(file, *c.image));
    if (std::string(c.what) == "no pixels") {
      DcmFileFormat dicom;
      ASSERT_TRUE(dicom.loadFile(file.c_str()).good());
      // remove() takes the element out of the dataset and passes its ownership to the caller, so
      // it has to be deleted here.
      delete dicom.getDataset()->remove(DCM_PixelData);
      ASSERT_TRUE(dicom.saveFile(file.c_str(), EXS_LittleEndianExplicit).good());
    }
    host.boxes.clear();
    host.added.clear();
    host.chosen = file.wstring();
    commands.ImportDicom();
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"text:" + std::wstring(c.text)});
    EXPECT_TRUE(host.added.empty());
  }
  { std::ofstream(scratch.Path() / "text.dcm") << "not DICOM"; }
  host.boxes.clear();
  host.chosen = Path("text.dcm");
  commands.ImportDicom();
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"text:载入DCM图像出错！"});
  // A chosen but empty path is not a cancel: it is reported like a path that does not exist.
  host.chosen = std::wstring();
  host.boxes.clear();
  commands.ImportDicom();
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"text:路径不存在！"});

  const fs::path ctSmall = testfiles::PydicomFiles() / "CT_small.dcm";
  // Skipping ends the test at this point, so the check that needs the installed file stands last
  // and the ones above run in any case.
  if (testfiles::PydicomFiles().empty() || !fs::exists(ctSmall))
    GTEST_SKIP() << "pydicom's test files are not installed";
  host.boxes.clear();
  host.chosen = ctSmall.wstring();
  commands.ImportDicom();
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"text:读入dcm的窗位信息时出错！"});
}

namespace {

/// The page's window as far as the worker sees it: it collects UM_DICOM_PRINT_DONE.
struct ResultWindow : plat::MessageTarget {
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_DICOM_PRINT_DONE) results.push_back(static_cast<int>(wParam));
    return 0;
  }
  std::vector<int> results;
};

}  // namespace

TEST_F(CommandsTest, DicomPrintFillsTheJobAndReportsTheResult) {
  plat::ThreadMessageBus bus;
  // The bus is installed before the window's handle is taken and before a worker can post to it.
  plat::InstallMessageBus(&bus);
  ResultWindow window;
  host.window = window.GetSafeHwnd();

  // The film cannot be written into a folder that does not exist, so the command stops with a
  // warning before the page is marked busy.
  host.filmFile = Path("no-folder/film.dcm");
  commands.DicomPrint();
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{Warned("IDD207_0008")});
  EXPECT_TRUE(host.busy.empty());

  // Printer 2 (index 1) on a landscape kind: its own connection, the orientation turned.
  FilmPrintSettings& s = host.settings;
  s.Hostname[0] = L"printer-one";
  s.Hostname[1] = L"127.0.0.1";
  s.Port[1] = FindFreeLoopbackPort();  // nobody listens: refused at once
  s.Aec[1] = L"FILMER";
  s.Aet[1] = L"TOLVANE2";
  // Connection, copies and orientation are indexed by printer, film size and redirection by film
  // kind. Here Orientation[1] = 0 with Redirection[2] set reaches the job as 1.
  s.Orientation[1] = 0;
  s.Copies[1] = 3;
  s.Redirection[2] = true;
  s.FilmSizeID[2] = L"14INX17IN";
  host.printer = 1;
  host.kind = 2;
  host.filmFile = Path("film.dcm");
  host.boxes.clear();
  // Returns without waiting for the result: busy holds a single true until PrintResult is called.
  commands.DicomPrint();
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.busy, std::vector<bool>{true});
  EXPECT_EQ(s.CURRENT_PRINTER_ID, 1);
  EXPECT_EQ(job.settings.Hostname, "127.0.0.1");
  EXPECT_EQ(job.settings.Port, s.Port[1]);
  EXPECT_EQ(job.settings.Aec, "FILMER");
  EXPECT_EQ(job.settings.Aet, "TOLVANE2");
  EXPECT_EQ(job.settings.Copies, 3);
  EXPECT_EQ(job.settings.FilmSizeID, "14INX17IN");
  EXPECT_EQ(job.settings.Orientation, 1);
  EXPECT_EQ(job.filmPath, (scratch.Path() / "film.dcm").string());
  // Runs messages until the worker's result has arrived; the limit makes a lost message fail the
  // test instead of hanging it.
  ASSERT_TRUE(plat::RunUntil([&] { return !window.results.empty(); }, 60000));
  EXPECT_EQ(window.results, std::vector<int>{kPrintSpool});
  // The window here just collects results, so the test passes this one on itself, and that call
  // ends the busy state.
  commands.PrintResult(window.results.front());
  EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(host.boxes.back(), L"warn:" + LoadLangString(L"IDD207_0011") + L"\r\n(00000039)");
  // The worker may still be finishing after its message arrived, so it is joined before the bus it
  // posts to is taken away.
  job.Join();
  plat::InstallMessageBus(nullptr);
}

TEST(FilmPrintJob, OrientationFollowsTheExchangedPage) {
  FilmPrintSettings s;
  FilmPrintJob job;
  // A redirected film kind swaps 0 and 1, while 2 passes through unchanged.
  struct {
    int orientation;
    bool redirection;
    int sent;
  } cases[] = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {0, true, 1}, {1, true, 0}, {2, true, 2}};
  for (const auto& c : cases) {
    s.Orientation[3] = c.orientation;
    s.Redirection[0] = c.redirection;
    ASSERT_TRUE(job.Fill(s, 3, 0));
    EXPECT_EQ(job.settings.Orientation, c.sent) << c.orientation << " " << c.redirection;
  }
  // Indexes out of range on either side must be refused: printer 7, film kind 4 and printer -1.
  EXPECT_FALSE(job.Fill(s, 7, 0));
  EXPECT_FALSE(job.Fill(s, 0, 4));
  EXPECT_FALSE(job.Fill(s, -1, 0));
}

TEST_F(CommandsTest, ResultTexts) {
  // Zero is success and gives an info box; the other results warn with their lowest byte as eight
  // hex digits: 57 = 3 x 16 + 9 shows as 39, and 0x1234 keeps just 34.
  struct {
    int result;
    std::wstring box;
  } cases[] = {
      {0, L"info:" + LoadLangString(L"IDD207_0010")},
      {3, L"warn:" + LoadLangString(L"IDD207_0011") + L"\r\n(00000003)"},
      {57, L"warn:" + LoadLangString(L"IDD207_0011") + L"\r\n(00000039)"},
      {0x1234, L"warn:" + LoadLangString(L"IDD207_0011") + L"\r\n(00000034)"},
  };
  for (const auto& c : cases) {
    commands.PrintResult(c.result);
    EXPECT_EQ(host.boxes.back(), c.box) << c.result;
    EXPECT_EQ(host.busy.back(), false);
  }
  // Guards the table above: if the lookup gave the same text for every key, its comparisons would
  // prove little.
  EXPECT_EQ(LoadLangString(L"IDD207_0010"), L"text 10");
}
