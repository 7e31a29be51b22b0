#pragma once
// The main window's progress bar with a text over it (control 1014): each letter is
// drawn in the colour that contrasts with the part of the bar under it.
#include <QColor>
#include <QString>

#include <string>

#include "platform/ui/Window.h"

class CTextProgressCtrl : public plat::Window {
 public:
  CTextProgressCtrl(plat::WindowBase* parent, int controlId);

  /// Stores the bounds; no redraw.
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  /// Stores the position and redraws at once when the bar's width changed; returns the
  /// previous position.
  int SetPos(int position);
  /// The same for progress that comes faster than frames (the slice reader's): the bar is
  /// painted with the next frame, once for all the positions set before it.
  int SetPosCoalesced(int position);
  int GetPos() const { return position_; }

  /// The window text as the wait-text message passes it: 8-bit text in the legacy code
  /// page; null empties it. Redraws.
  void SetWindowTextAnsi(const char* text);
  /// The window text; redraws.
  void SetText(const QString& text);
  QString GetText() const { return text_; }

  /// The text painted: the window text, else "Reading Slices:<position>/<upper>".
  QString DisplayText() const;
  /// Width of the bar in pixels: (position - lower) / (upper - lower) of the client
  /// width, truncated and kept within 0..width; 0 when the bounds are empty.
  int BarWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  /// Stores the position; true when the bar's width changed.
  bool StorePos(int position);

  int position_ = 0;
  int lower_ = 0;
  int upper_ = 100;
  QString text_;
  bool showText_ = true;
  int cachedBarWidth_ = -1;
  QColor barColor_;
  QColor backgroundColor_;
  QColor textOverBackground_;
  QColor textOverBar_;
};
