#pragma once
// Qt's own texts (the standard buttons of message boxes, the file, colour and print dialogs,
// the context menus of edits) in the interface's language.
class QString;

namespace plat {

/// Replaces the translation of Qt's own texts by Qt's "qtbase_<locale>.qm" (locale as "zh_CN",
/// "ja") from Qt's translations folder. An empty locale, or a translation that is not installed,
/// leaves Qt's English texts. Returns whether a translation is in use. Does nothing without a
/// QCoreApplication. UI thread.
bool UseQtTranslation(const QString& locale);

}  // namespace plat
