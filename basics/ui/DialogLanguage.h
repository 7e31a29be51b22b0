#pragma once
// Language texts of a dialog, keyed by its resource number.
class QWidget;

/// Sets the caption from "IDD<resourceId>_Title" and the text of every direct child
/// control, in window order, from "IDD<resourceId>_<control id>". A missing key or an
/// empty value keeps the built-in text; values are set as they are (backslash-n stays).
/// Grandchildren are not visited.
void ApplyDialogLanguage(QWidget* dialog, int resourceId);
