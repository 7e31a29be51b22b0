#pragma once
// Named film layouts and their ".fpl" files: one record "%f,%f,%f,%f;" per cell (left, top,
// right, bottom as fractions of the whole page), read as UTF-16LE text unless a byte-order
// mark says UTF-8 or UTF-16LE.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One cell of a named layout, fractions 0..1 of the page width or height.
struct FPGrid {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

/// A layout read from a file: its base name and its cells in file order.
struct FPLayout {
  std::wstring name;
  std::vector<FPGrid> cells;
};

/// What importing a layout file came to.
enum class LayoutImport {
  Imported,
  Unreadable,  ///< no path, no such file, or it cannot be read
  NameTaken,   ///< a layout of that name (any case) is loaded
  NoCell,      ///< none of its records makes a cell on the page
};

/// A cell lies on the page when its fractions are within 0..1 and it is not inverted (zero
/// width or height passes); other cells are dropped when a layout is applied.
bool LayoutCellFitsPage(double left, double top, double right, double bottom);
/// True when at least one of the cells lies on the page.
bool LayoutGivesACell(const std::vector<FPGrid>& cells);

/// Layout names are unique without regard to case.
bool LayoutNamesEqualIgnoringCase(std::wstring_view a, std::wstring_view b);

/// The layout name of a file path: the base name without ".fpl" (any case); the empty name
/// when the path has another extension. A path without "." keeps its last component.
std::wstring LayoutNameFromPath(std::wstring_view path);

/// The cells of layout text: records until the first that does not yield four numbers
/// (C-locale scanf rules: white space before a number is skipped, ";" must follow directly).
std::vector<FPGrid> ParseLayoutRecords(std::string_view text);

/// Decodes the bytes of a layout file by its byte-order mark (UTF-8 or UTF-16LE; none:
/// UTF-16LE) and parses its records.
std::vector<FPGrid> ParseLayoutFileBytes(std::string_view bytes);

/// Reads and parses a layout file; nullopt when it cannot be read.
std::optional<std::vector<FPGrid>> ReadLayoutFile(const std::wstring& path);
