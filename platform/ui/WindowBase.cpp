/*
 * Lets a Qt widget behave as a window driven by messages. Timer ticks, clicks of bound buttons and
 * close events become WM_TIMER, WM_COMMAND and WM_CLOSE; WindowProc tries the mapped handlers
 * first, then the virtual On methods, then DefWindowProc. Closing is a conversation between
 * RouteCloseEvent and CloseWithoutRequest, which share three flags to tell a request from the
 * close that answers it. Searches for the page and main window follow the logical parents, not the
 * Qt ones.
 */
#include "platform/ui/WindowBase.h"

#include "platform/core/MessagePayloads.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/ControlText.h"
#include "platform/ui/DeliverMessage.h"
#include "platform/ui/WindowTimers.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>

namespace plat {

namespace {
// A handle, not a pointer: a destroyed main window simply stops being found.
std::atomic<HWND> appMainWindow{0};
}  // namespace

WindowBase::WindowBase(QWidget* self, WindowBase* parent, int controlId)
    : widget_(self), parent_(parent), timers_(std::make_unique<WindowTimers>([this](UINT timerId) {
        // Ticks enter through WindowProc, so a handler mapped for WM_TIMER gets them before
        // OnTimer.
        WindowProc(WM_TIMER, timerId, 0);
      })) {
  SetControlId(widget_, controlId);
}

// Defaulted here because destroying timers_ needs the complete WindowTimers type, which the header
// only declares.
WindowBase::~WindowBase() = default;

int WindowBase::GetDlgCtrlID() const { return ControlId(widget_); }

void WindowBase::SetDlgCtrlID(int controlId) { SetControlId(widget_, controlId); }

void WindowBase::SetRole(WindowRole role) {
  role_ = role;
  if (role == WindowRole::Main) appMainWindow.store(GetSafeHwnd());
}

WindowBase* WindowBase::GetPage() const {
  for (const WindowBase* window = this; window; window = window->parent_) {
    if (window->role_ == WindowRole::Page) return const_cast<WindowBase*>(window);
  }
  return nullptr;
}

WindowBase* WindowBase::GetMainWindow() const {
  for (const WindowBase* window = this; window; window = window->parent_) {
    if (window->role_ == WindowRole::Main) return const_cast<WindowBase*>(window);
  }
  return GetAppMainWindow();
}

WindowBase* WindowBase::GetAppMainWindow() {
  return dynamic_cast<WindowBase*>(LookupTarget(appMainWindow.load()));
}

QWidget* WindowBase::GetDlgItem(int controlId) const { return FindControl(widget_, controlId); }

WindowBase* WindowBase::GetDlgWindow(int controlId) const {
  // A cast across to a sibling base: a plain Qt control with this id is no WindowBase and gives
  // null.
  return dynamic_cast<WindowBase*>(GetDlgItem(controlId));
}

bool WindowBase::SetDlgItemText(int controlId, const QString& text) {
  QWidget* item = GetDlgItem(controlId);
  if (!item) return false;
  SetControlText(item, text);
  return true;
}

QString WindowBase::GetDlgItemText(int controlId) const {
  return ControlText(GetDlgItem(controlId));
}

void WindowBase::BindButton(int controlId, QAbstractButton* button) {
  if (!button) return;
  SetControlId(button, controlId);
  const HWND self = GetSafeHwnd();
  // The connection lasts as long as the button, so the lambda holds the window's handle rather
  // than this. Each call adds a connection, so binding one button twice sends two commands per
  // click.
  QObject::connect(button, &QAbstractButton::clicked, button, [self, controlId] {
    DeliverMessage(self, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlId), BN_CLICKED), 0);
  });
}

UINT WindowBase::SetTimer(UINT timerId, UINT periodMs) { return timers_->Set(timerId, periodMs); }

bool WindowBase::KillTimer(UINT timerId) { return timers_->Kill(timerId); }

void WindowBase::MapMessage(UINT message, MessageHandler handler) {
  messageMap_[message] = std::move(handler);
}

void WindowBase::MapCommand(UINT commandId, CommandHandler handler) {
  commandMap_[commandId] = std::move(handler);
}

LRESULT WindowBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto it = messageMap_.find(message); it != messageMap_.end()) {
    // A copy: the handler may rebind its own message.
    const MessageHandler handler = it->second;
    return handler(wParam, lParam);
  }
  switch (message) {
    case WM_TIMER: OnTimer(static_cast<UINT>(wParam)); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    case WM_CLOSE: OnClose(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
  }
}

bool WindowBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only the low word counts: a command mapped with an id above 65535 is never found here.
  auto it = commandMap_.find(LOWORD(wParam));
  if (it == commandMap_.end()) return false;
  // Copied as in WindowProc: a handler that remaps its own command would otherwise destroy the
  // function being run.
  const CommandHandler handler = it->second;
  handler();
  return true;
}

void WindowBase::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

LRESULT WindowBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A message left unhandled drops what it carries.
  DropPayload(message, wParam);
  if (message == WM_CLOSE) CloseWithoutRequest();
  return 0;
}

void WindowBase::RouteCloseEvent(QCloseEvent* event) {
  // This is the event raised by CloseWithoutRequest's own close(); sending WM_CLOSE again would
  // ask the window a second time.
  if (closingByRequest_) {
    event->accept();
    return;
  }
  // Qt refuses a nested close(), so a WM_CLOSE handler that closes the window
  // lets this very event through instead.
  routingClose_ = true;
  acceptRoutedClose_ = false;
  // By default this runs OnClose, DefWindowProc and CloseWithoutRequest, which sets
  // acceptRoutedClose_. A handler that returns without closing leaves it false, and the window
  // stays open. The flags are used after the call, so a handler must not delete the window
  // directly.
  WindowProc(WM_CLOSE, 0, 0);
  routingClose_ = false;
  event->setAccepted(acceptRoutedClose_);
}

void WindowBase::CloseWithoutRequest() {
  if (routingClose_) {
    acceptRoutedClose_ = true;
    return;
  }
  closingByRequest_ = true;
  // close() delivers the close event before it returns, so closingByRequest_ is still set when
  // RouteCloseEvent sees it.
  widget_->close();
  closingByRequest_ = false;
}

bool WindowBase::ShowWindow(int showCommand) {
  const bool wasVisible = widget_->isVisible();
  switch (showCommand) {
    case SW_HIDE: widget_->hide(); break;
    case SW_SHOWMAXIMIZED: widget_->showMaximized(); break;
    case SW_MINIMIZE: widget_->showMinimized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: widget_->showNormal(); break;
    // SW_SHOW and unlisted values come here; unlike showNormal(), show() keeps a maximized or
    // minimized state.
    default: widget_->show(); break;
  }
  return wasVisible;
}

bool WindowBase::IsWindowVisible() const { return widget_->isVisible(); }

void WindowBase::SetWindowText(const QString& text) { SetControlText(widget_, text); }

QString WindowBase::GetWindowText() const { return ControlText(widget_); }

void WindowBase::SetMenu(Menu root) {
  // The old bar goes before the null check, so a null menu simply removes the bar.
  delete menuBar_;
  menuBar_ = nullptr;
  menu_ = root;
  if (root.IsNull()) return;
  root.SetOwner(GetSafeHwnd());
  menuBar_ = CreateMenuBar(root, widget_);
  QLayout* layout = widget_->layout();
  if (!layout) {
    // Only the menu bar is laid out; children keep their own geometry below it.
    layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->setMenuBar(menuBar_);
  // The layout would show and place the bar only at its next pass; the client area
  // shrinks now, so a window laying out its controls right after SetMenu sees it.
  menuBar_->show();
  menuBar_->setGeometry(0, 0, widget_->width(), MenuBarHeight());
}

int WindowBase::MenuBarHeight() const {
  // Tests isHidden, not isVisible: a bar already shown inside a window not yet on screen must
  // still count.
  if (!menuBar_ || menuBar_->isHidden()) return 0;
  // The height the layout gives the bar: it wraps when the window is narrow.
  int height = menuBar_->heightForWidth(std::max(widget_->width(), menuBar_->minimumWidth()));
  // A negative height means the bar has no width-dependent height.
  if (height < 0) height = menuBar_->sizeHint().height();
  return std::clamp(height, menuBar_->minimumSizeHint().height(), menuBar_->maximumHeight());
}

QRect WindowBase::GetClientRect() const {
  QRect client = widget_->rect();
  // setTop moves only the top edge: a widget 600 high with a bar of 20 leaves a client area 580
  // high.
  client.setTop(MenuBarHeight());
  return client;
}

}  // namespace plat
