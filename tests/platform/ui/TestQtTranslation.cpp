// Qt's own texts in a chosen language, as the standard buttons of a message box show them.
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/QtTranslation.h"
#include "support/QtTranslations.h"

#include <QMessageBox>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat {
namespace {

// Each translation replaces the one before; one that is not installed leaves Qt's English
// (not the one before), and so does no name.
TEST(QtTranslation, EachChoiceReplacesTheOneBeforeAndAMissingOneGivesEnglish) {
  if (!testsupport::QtTranslationsInstalled()) GTEST_SKIP() << testsupport::kNoQtTranslations;
  const struct {
    const char* locale;
    bool used;
    const char* ok;
    const char* cancel;
  } steps[] = {{"zh_CN", true, "确定", "取消"}, {"xx_YY", false, "OK", "Cancel"},
               {"zh_TW", true, "確定", "取消"}, {"ja", true, "OK", "キャンセル"},
               {"", false, "OK", "Cancel"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.locale);
    EXPECT_EQ(UseQtTranslation(QString::fromUtf8(step.locale)), step.used);
    test::BoxAnswerer boxes(QMessageBox::Cancel);
    EXPECT_EQ(MessageBox(0, QStringLiteral("text"), QString(), MB_OKCANCEL), IDCANCEL);
    const std::vector<std::wstring> shown = {QString::fromUtf8(step.ok).toStdWString(),
                                             QString::fromUtf8(step.cancel).toStdWString()};
    EXPECT_EQ(boxes.buttons, std::vector<std::vector<std::wstring>>{shown});
  }
}

}  // namespace
}  // namespace plat
