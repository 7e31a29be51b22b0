#pragma once
// One number formatted into the texts the composers write ("T:%.2fmm", "D:%.2f", ...).
#include <cstdio>
#include <string>

inline std::wstring FilmText(const wchar_t* format, double value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, value);
  return text;
}
