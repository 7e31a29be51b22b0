#pragma once
// A plain window: a QWidget with the window part (handle, control id, parent
// chain, message map, timers). Panes, pages built as widgets and custom controls
// derive from it.
#include "platform/ui/WindowBase.h"

#include <QWidget>

namespace plat {

class Window : public QWidget, public WindowBase {
 public:
  /// The Qt parent is parent's widget; controlId 0 means none.
  explicit Window(WindowBase* parent = nullptr, int controlId = 0);
  ~Window() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace plat
