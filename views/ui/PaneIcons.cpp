/*
 * Turns a bitmap id into a pixmap from XPM images that are compiled into the program, so no image
 * file is read at run time.
 */
#include "views/ui/PaneIcons.h"

#include "res/PaneIcons/pane_300.xpm"
#include "res/PaneIcons/pane_301.xpm"
#include "res/PaneIcons/pane_302.xpm"
#include "res/PaneIcons/pane_303.xpm"
#include "res/PaneIcons/pane_304.xpm"
#include "res/PaneIcons/pane_305.xpm"
#include "res/PaneIcons/pane_306.xpm"
#include "res/PaneIcons/pane_307.xpm"
#include "res/PaneIcons/pane_308.xpm"
#include "res/PaneIcons/pane_309.xpm"
#include "res/PaneIcons/pane_310.xpm"
#include "res/PaneIcons/pane_311.xpm"
#include "res/PaneIcons/pane_312.xpm"
#include "res/PaneIcons/pane_313.xpm"

QPixmap PaneIcon(int bitmapId) {
  static const char* const* const kImages[] = {
      pane_300_xpm, pane_301_xpm, pane_302_xpm, pane_303_xpm, pane_304_xpm,
      pane_305_xpm, pane_306_xpm, pane_307_xpm, pane_308_xpm, pane_309_xpm,
      pane_310_xpm, pane_311_xpm, pane_312_xpm, pane_313_xpm,
  };
  // The table begins at id 300, so id 305 reads entry 5; ids outside its 14 entries must stop
  // here, before the index is formed.
  if (bitmapId < 300 || bitmapId > 313) return QPixmap();
  return QPixmap(kImages[bitmapId - 300]);
}
