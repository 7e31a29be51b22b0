#pragma once
// The fixed grey window of the film page and its conversions, and the page bands.
#include <cstdint>

/// The page window: width 4096, centre 2048, never changed.
constexpr int kFilmWindowWidth = 4096;
constexpr int kFilmWindowCenter = 2048;
constexpr int kFilmBlack = kFilmWindowCenter - kFilmWindowWidth / 2;  ///< 0
constexpr int kFilmWhite = kFilmWindowCenter + kFilmWindowWidth / 2;  ///< 4096

/// Page value to the grey byte shown or printed: int(256 / 4096 x (v - 2048)) + 128,
/// truncated toward zero, clamped to 0..255.
inline std::uint8_t FilmGreyByte(int pageValue) {
  const int g = static_cast<int>(256.0 / kFilmWindowWidth * (pageValue - kFilmWindowCenter)) + 128;
  return static_cast<std::uint8_t>(g < 0 ? 0 : (g > 255 ? 255 : g));
}

/// Grey byte of a text or band bitmap to a page value: (b - 128) x 16 + 2048, so white
/// (255) becomes 4080 and black 0.
inline std::int16_t FilmPageValueOfByte(std::uint8_t b) {
  return static_cast<std::int16_t>(
      static_cast<int>((b - 128) * (kFilmWindowWidth * 0.00390625)) + kFilmWindowCenter);
}

/// Rows of the header band (top) and the footer band (bottom) of a page H rows high.
inline int FilmHeaderRows(int pageHeight) { return static_cast<int>(pageHeight * 0.05); }
inline int FilmFooterRows(int pageHeight) { return static_cast<int>(pageHeight * 0.02); }
