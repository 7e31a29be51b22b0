#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/FileBoxAnswerer.h"
#include "platform/ui/GuiTestApp.h"
#include "print/ui/FilmFileDialogs.h"
#include "support/ScratchFolder.h"

namespace {

/// Answers the next modal file dialog with what it shows, then accepts or rejects it.
struct DialogAnswer {
  QStringList filters;
  QString selected;
  void AnswerNext(bool accept) {
    QTimer::singleShot(0, [this, accept] { Answer(accept); });
  }
  void Answer(bool accept) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {  // not shown yet
      AnswerNext(accept);
      return;
    }
    filters = dialog->nameFilters();
    selected = dialog->selectedFiles().value(0);
    if (accept)
      QMetaObject::invokeMethod(dialog, "accept");
    else
      dialog->reject();
  }
};

}  // namespace

TEST(FilmFileDialogs, FiltersAndDefaultExtension) {
  EXPECT_EQ(QtFileFilter(L"BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||"),
            QStringLiteral("BMP file (*.bmp);;DICOM file (*.dcm)"));
  EXPECT_EQ(QtFileFilter(L"Layout Files (*.fpl)|*.fpl||"), QStringLiteral("Layout Files (*.fpl)"));

  ScratchFolder scratch;
  // The widget dialog, never a desktop portal.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  DialogAnswer answer;
  answer.AnswerNext(true);
  const std::wstring proposed = (scratch.Path() / "Film^Patient").wstring();
  const auto chosen =
      AskSaveFile(nullptr, L"BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||", L".bmp", proposed);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, proposed + L".bmp");
  EXPECT_EQ(answer.filters, (QStringList{"BMP file (*.bmp)", "DICOM file (*.dcm)"}));

  answer.AnswerNext(false);
  EXPECT_FALSE(AskOpenFile(nullptr, L"DICOM file (*.dcm)|*.dcm||", L".dcm", L"*.dcm").has_value());
}

// The film's export in the interface's language (Simplified Chinese here): with the DICOM filter
// chosen, a name typed without an extension is saved as a DICOM file; over an existing one the
// box asks in that language, and No leaves nothing to write.
TEST(FilmFileDialogs, ExportTakesTheChosenFormatsExtensionAndAsksBeforeReplacing) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  LanguageFilePath = plat::Utf8ToWide(std::string(source) + "/res/Config/Language/Tolvane_cn.ini");
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  ScratchFolder scratch;
  std::ofstream(scratch.Path() / "scan.dcm") << "old";
  using Buttons = std::vector<std::vector<std::wstring>>;
  const struct {
    const char* typed;
    const char* saved;  ///< nullptr: nothing
    std::vector<std::wstring> asked;
    Buttons buttons;
  } cases[] = {{"film", "film.dcm", {}, {}},
               {"scan", nullptr, {L"scan.dcm 已存在。\n要替换它吗？"}, {{L"是(&Y)", L"否(&N)"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::test::BoxAnswerer question(QMessageBox::No);
    plat::test::FileBoxAnswerer box(scratch.Path(), c.typed, QStringLiteral("DICOM file (*.dcm)"));
    const std::optional<std::wstring> chosen =
        AskFilmFile(nullptr, FilmFileQuestion::Export, L"Patient");
    ASSERT_TRUE(box.answered) << "no file box was shown";
    EXPECT_EQ(chosen, c.saved ? std::optional((scratch.Path() / c.saved).wstring()) : std::nullopt);
    EXPECT_EQ(question.WideTexts(), c.asked);
    EXPECT_EQ(question.buttons, c.buttons);
  }
  LanguageFilePath.clear();
}
