#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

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
  const auto chosen = AskSaveFile(nullptr, L"BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||",
                                  L".bmp", proposed);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, proposed + L".bmp");
  EXPECT_EQ(answer.filters, (QStringList{"BMP file (*.bmp)", "DICOM file (*.dcm)"}));

  answer.AnswerNext(false);
  EXPECT_FALSE(AskOpenFile(nullptr, L"DICOM file (*.dcm)|*.dcm||", L".dcm", L"*.dcm").has_value());
}
