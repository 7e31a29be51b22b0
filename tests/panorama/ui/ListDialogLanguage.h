/*
 * Runs the same check once per language file: points the global LanguageFilePath at the file,
 * builds a new dialog with the caller's factory, looks up the text of each labelled child, then
 * creates the dialog and compares what those children show. The lookups come before Create, so
 * children are picked by their built-in text.
 */
#pragma once
// Checks a dialog against the installation's four language files: every direct child that shows
// a built-in text, and the title, has its key, and opening the dialog shows the file's text.
#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/Dialog.h"

// Empty for other kinds of widget, such as a slider or a list, which the caller then skips.
inline QString ShownText(QWidget* child) {
  if (auto* label = qobject_cast<QLabel*>(child)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(child)) return button->text();
  return {};
}

inline void ExpectKeysInEveryLanguage(const std::function<std::unique_ptr<plat::Dialog>()>& make) {
  // Without the variable the path is relative, so the working directory must be the source root.
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::string folder = std::string(source ? source : ".") + "/res/Config/Language/";
  for (const char* file :
       {"Tolvane_cn.ini", "Tolvane_en.ini", "Tolvane_jp.ini", "Tolvane_tw.ini"}) {
    SCOPED_TRACE(file);
    LanguageFilePath = plat::Utf8ToWide(folder + file);
    std::unique_ptr<plat::Dialog> dialog = make();
    const int idd = static_cast<int>(dialog->GetIDD());
    EXPECT_FALSE(DialogTitleText(idd).empty());
    std::vector<std::pair<QWidget*, std::wstring>> keyed;
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      const int id = plat::ControlId(child);
      if (id == 0 || ShownText(child).isEmpty()) continue;
      const std::wstring text = DialogControlText(idd, id);
      EXPECT_FALSE(text.empty()) << "control " << id;
      keyed.emplace_back(child, text);
    }
    // Keeps the comparison below from passing because no child was found.
    EXPECT_FALSE(keyed.empty());
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(dialog->windowTitle().toStdWString(), DialogTitleText(idd));
    for (const auto& [child, text] : keyed)
      EXPECT_EQ(ShownText(child).toStdWString(), text) << plat::ControlId(child);
  }
  LanguageFilePath.clear();
}
