#pragma once
// The pane's button images (bitmap ids 300 to 313): 300 restore, 301 + i button i.
#include <QPixmap>

/// The image of a bitmap id; an empty pixmap for an unknown id.
QPixmap PaneIcon(int bitmapId);
