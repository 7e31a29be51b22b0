#pragma once
// The face of every film text: Liberation Sans, weight 600, sized in pixels (fontconfig
// supplies the Chinese and Japanese faces for characters it lacks).
#include <QFont>
#include <QString>

#include <string>

inline QFont FilmFont(int pixelHeight) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::DemiBold);
  return font;
}

/// Film texts break lines at "\r\n".
inline QString FilmQtText(const std::wstring& text) {
  QString s = QString::fromStdWString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
