/*
 * Checks that a dialog's caption and its children's texts are replaced from a language file. Each
 * test builds a plain widget with labels that carry control ids, calls ApplyDialogLanguage with a
 * dialog number, and compares the texts. The number and the id together form the key, such as
 * IDD300_10 for control 10 of dialog 300. The file is reached through the global LanguageFilePath,
 * which the fixture sets before each test and clears after it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "basics/AppGlobals.h"
#include "basics/AppTestFolder.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/GuiTestApp.h"

namespace {

class DialogLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The doubled backslash puts a backslash and the letter n into the file, not a line break.
    AppTestFolder::WriteFile(
        folder_ / "lang.ini",
        "[String]\nIDD300_Title=Caption\nIDD300_10=Label ten\n"
        "IDD300_11=two\\nwords\nIDD300_12=\nIDD300_-1=minus\nIDD300_20=inner\n");
    LanguageFilePath = (folder_ / "lang.ini").wstring();
  }
  void TearDown() override { LanguageFilePath.clear(); }

  // The label belongs to its parent, so the returned pointer is good only as long as that widget
  // lives.
  QLabel* Child(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(text, parent);
    plat::SetControlId(label, id);
    return label;
  }
  AppTestFolder folder_;
};

TEST_F(DialogLanguageTest, CaptionAndDirectChildren) {
  QWidget dialog;
  dialog.setWindowTitle("Built-in");
  QLabel* ten = Child(&dialog, 10, "ten");
  QLabel* eleven = Child(&dialog, 11, "eleven");
  QLabel* twelve = Child(&dialog, 12, "twelve");      // empty value: kept
  QLabel* thirteen = Child(&dialog, 13, "thirteen");  // no key: kept
  // An id of -1 is looked up like the others, under IDD300_-1.
  QLabel* minus = Child(&dialog, -1, "static");
  auto* box = new QWidget(&dialog);
  // The file does hold a text for IDD300_20, so only the label's depth keeps it unchanged.
  QLabel* inner = Child(box, 20, "grandchild");  // not visited
  ApplyDialogLanguage(&dialog, 300);
  EXPECT_EQ(dialog.windowTitle(), "Caption");
  EXPECT_EQ(ten->text(), "Label ten");
  EXPECT_EQ(eleven->text(), "two\\nwords");  // set as it is
  EXPECT_EQ(twelve->text(), "twelve");
  EXPECT_EQ(thirteen->text(), "thirteen");
  EXPECT_EQ(minus->text(), "minus");
  EXPECT_EQ(inner->text(), "grandchild");
}

TEST_F(DialogLanguageTest, MissingTitleOrFileKeepsEverything) {
  QWidget dialog;
  dialog.setWindowTitle("Built-in");
  QLabel* ten = Child(&dialog, 10, "ten");
  // The file exists but has no key for dialog 301; further down the keys are asked for in a file
  // that does not exist.
  ApplyDialogLanguage(&dialog, 301);
  EXPECT_EQ(dialog.windowTitle(), "Built-in");
  LanguageFilePath = (folder_ / "missing.ini").wstring();
  ApplyDialogLanguage(&dialog, 300);
  EXPECT_EQ(dialog.windowTitle(), "Built-in");
  EXPECT_EQ(ten->text(), "ten");
}

}  // namespace
