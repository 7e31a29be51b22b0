#pragma once
// What every window of the program has, whatever Qt widget shows it: a handle and
// window procedure (MessageTarget), a control id, a logical parent chain with the
// page and the main window, message and command maps, and timers.
#include "platform/core/MessageBus.h"
#include "platform/ui/Menu.h"

#include <functional>
#include <memory>
#include <unordered_map>

class QAbstractButton;
class QCloseEvent;
class QMenuBar;
class QRect;
class QString;
class QWidget;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr WORD BN_CLICKED = 0;

namespace plat {

class WindowTimers;

/// Where a window stands in the program: pages (the tab pages) and the main
/// window are found by role, never by counting Qt parents (a tab widget puts its
/// own stacked widget between a page and the tab control).
enum class WindowRole { Child, Page, Main };

using MessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;
using CommandHandler = std::function<void()>;

/// The window part of a Qt widget. A concrete window derives from a Qt widget
/// class and from this (see Window, Dialog, VtkViewHost). Lives and is used on
/// the UI thread; other threads reach it only by message through its handle.
class WindowBase : public MessageTarget {
 public:
  ~WindowBase() override;

  QWidget* GetWidget() const { return widget_; }

  int GetDlgCtrlID() const;
  void SetDlgCtrlID(int controlId);

  /// The logical parent given at construction (not necessarily the Qt parent).
  WindowBase* GetParentWindow() const { return parent_; }
  void SetParentWindow(WindowBase* parent) { parent_ = parent; }
  WindowRole GetRole() const { return role_; }
  /// Main also makes this the process's main window (see GetMainWindow).
  void SetRole(WindowRole role);
  /// This window or its nearest logical ancestor that is a page; null if none.
  WindowBase* GetPage() const;
  /// This window or its nearest logical ancestor that is the main window; else
  /// the process's main window (the last window made Main that still exists).
  WindowBase* GetMainWindow() const;
  static WindowBase* GetAppMainWindow();

  /// The control with that id below this window, the nearest first, or null.
  QWidget* GetDlgItem(int controlId) const;
  /// The window with that control id below this window, or null.
  WindowBase* GetDlgWindow(int controlId) const;
  bool SetDlgItemText(int controlId, const QString& text);
  QString GetDlgItemText(int controlId) const;
  /// Gives the button its control id; its clicks arrive here as WM_COMMAND
  /// (id in the low word, BN_CLICKED in the high word).
  void BindButton(int controlId, QAbstractButton* button);

  /// Starts timer timerId (period in ms) whose ticks arrive as WM_TIMER and
  /// OnTimer; a running timer of the same number is replaced. Returns timerId, 0
  /// on failure.
  UINT SetTimer(UINT timerId, UINT periodMs);
  /// Stops the timer; false when it was not running.
  bool KillTimer(UINT timerId);

  /// Binds a message number to a handler; it replaces the default handling.
  void MapMessage(UINT message, MessageHandler handler);
  /// Binds a command id (menu item, button) to a handler.
  void MapCommand(UINT commandId, CommandHandler handler);

  /// Mapped handlers first; then WM_TIMER -> OnTimer, WM_COMMAND -> OnCommand,
  /// WM_CLOSE -> OnClose; everything else DefWindowProc.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  /// SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_MINIMIZE, SW_RESTORE;
  /// returns whether the window was visible before.
  bool ShowWindow(int showCommand);
  bool IsWindowVisible() const;
  void SetWindowText(const QString& text);
  QString GetWindowText() const;

  /// Shows root as this window's menu bar; its commands come here.
  void SetMenu(Menu root);
  Menu GetMenu() const { return menu_; }
  /// The area below the menu bar, in widget coordinates.
  QRect GetClientRect() const;

 protected:
  /// self is the widget of the deriving class (already constructed).
  WindowBase(QWidget* self, WindowBase* parent, int controlId);

  virtual void OnTimer(UINT timerId) {}
  /// A command; wParam's low word is the id. The default runs the command map.
  /// Returns true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  /// WM_CLOSE; the default is DefWindowProc's.
  virtual void OnClose();
  /// Messages nobody handled. WM_CLOSE hides the window; everything else gives 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  /// For closeEvent of the deriving widget: a close the window asked for itself
  /// goes ahead; any other request (close box, Alt+F4) becomes WM_CLOSE and the
  /// window decides.
  void RouteCloseEvent(QCloseEvent* event);
  /// Closes the widget without asking OnClose again.
  void CloseWithoutRequest();

 private:
  /// The height of the shown menu bar, 0 without one.
  int MenuBarHeight() const;

  QWidget* widget_;
  WindowBase* parent_;
  WindowRole role_ = WindowRole::Child;
  bool closingByRequest_ = false;
  bool routingClose_ = false;
  bool acceptRoutedClose_ = false;
  std::unique_ptr<WindowTimers> timers_;
  std::unordered_map<UINT, MessageHandler> messageMap_;
  std::unordered_map<UINT, CommandHandler> commandMap_;
  Menu menu_;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace plat
