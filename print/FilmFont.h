#pragma once
// The face of every film text: Liberation Sans, weight 600 (fontconfig supplies the Chinese
// and Japanese faces for characters it lacks).
#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <string>

/// The film's text heights are whole character cells, line step included, while Qt sizes a
/// font by its em: the largest pixel size whose line step fits cellHeight, so that n lines
/// of a band's font take no more than n cells.
inline QFont FilmFont(int cellHeight) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setWeight(QFont::DemiBold);
  int size = std::max(1, cellHeight);
  font.setPixelSize(size);
  const int step = QFontMetrics(font).lineSpacing();
  if (step > cellHeight && step > 0) {
    size = std::max(1, cellHeight * size / step);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).lineSpacing() > cellHeight) font.setPixelSize(--size);
  }
  return font;
}

/// Film texts break lines at "\r\n".
inline QString FilmQtText(const std::wstring& text) {
  QString s = QString::fromStdWString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
