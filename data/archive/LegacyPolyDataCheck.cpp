/*
 * Walks a binary VTK legacy polydata file held in memory and decides whether its structure holds
 * together, without building any geometry. A scanner moves forward through the bytes: the fixed
 * header first, then one keyword line at a time, each passed to the handler for its section. Data
 * blocks are skipped by size once they are known to fit; point coordinates and cell lists are also
 * read value by value. Counts gathered on the way are shared state, so order matters: points
 * before the cells that use them, and both before attribute data. The first failure ends the scan.
 */
#include "data/archive/LegacyPolyDataCheck.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Limits a text line to 65,536 bytes, so a long run of binary data without a line end is refused
// as a line instead of being split into words.
constexpr size_t kMaxLineLength = 1 << 16;

/// Bytes of one value of a legacy data type name; 0 for a type the archive never writes.
size_t TypeSize(std::string_view type) {
  struct Entry {
    const char* name;
    size_t size;
  };
  static constexpr Entry kTypes[] = {
      {"unsigned_char", 1}, {"char", 1},          {"short", 2},     {"unsigned_short", 2},
      {"int", 4},           {"unsigned_int", 4},  {"float", 4},     {"double", 8},
      {"vtktypeint64", 8},  {"vtktypeuint64", 8}, {"vtkidtype", 8},
  };
  // Lower-casing lets vtkIdType match the table's vtkidtype. A type that is not in the table, such
  // as long, gives 0, which Block refuses.
  std::string lower(type);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Entry& e : kTypes)
    if (lower == e.name) return e.size;
  return 0;
}

// Holds a view of the bytes, not a copy, so they must outlive the scanner. Position and counts are
// not reset, so one object serves one Run.
class Scanner {
 public:
  explicit Scanner(std::string_view bytes) : bytes_(bytes) {}

  bool Run() {
    if (!Header()) return false;
    // Each pass consumes at least a keyword line, so the loop ends. Running out of bytes between
    // sections is the normal end; a header with nothing after it passes.
    while (true) {
      SkipWhitespace();
      if (AtEnd()) return true;
      std::vector<std::string_view> words;
      if (!KeywordLine(words)) return false;
      if (!Section(words)) return false;
    }
  }
  const std::string& Reason() const { return reason_; }

 private:
  bool Fail(std::string why) {
    // The first reason is the most specific one: a message from KeywordLine or Block survives when
    // an outer check fails because of it.
    if (reason_.empty()) reason_ = std::move(why);
    return false;
  }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - pos_; }
  // strchr also matches the terminator of its search string, so a zero byte needs the extra test
  // to count as data. Call this before text, not before a binary block, whose first byte may
  // happen to equal a space or a line end.
  void SkipWhitespace() {
    while (!AtEnd() && std::strchr(" \t\r\n", bytes_[pos_]) && bytes_[pos_] != '\0') ++pos_;
  }
  // One text line without its end; false at the end of the bytes or for an overlong line.
  bool Line(std::string_view& line) {
    if (AtEnd()) return false;
    const size_t end = bytes_.find('\n', pos_);
    // The last line may lack a line end; it then runs to the end of the bytes. An overlong line
    // leaves pos_ where it was.
    const size_t stop = end == std::string_view::npos ? bytes_.size() : end;
    if (stop - pos_ > kMaxLineLength) return false;
    line = bytes_.substr(pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? bytes_.size() : end + 1;
    return true;
  }
  static std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
  }
  bool KeywordLine(std::vector<std::string_view>& words) {
    std::string_view line;
    if (!Line(line)) return Fail("a keyword line is missing or too long");
    words = Words(line);
    return !words.empty() || Fail("empty keyword line");
  }
  static bool Count(std::string_view word, int64_t& value, int64_t lowest = 0) {
    // The whole word must be a number: 12x stops short of the word's end, and a value beyond 64
    // bits sets ec. Callers pass lowest = 1 where zero makes no sense, as for component counts.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value >= lowest;
  }
  // Skips count items of perItem values of valueSize bytes; false when fewer bytes remain.
  // The count is compared before any product: a header's count times 3 can overflow.
  bool Block(int64_t count, int64_t perItem, size_t valueSize, const char* what) {
    if (valueSize == 0) return Fail(std::string(what) + ": unknown data type");
    // Dividing the remaining bytes avoids overflow. With 50 bytes left and triples of 4-byte
    // values, 50 / 4 / 3 gives 4: a count of 4 takes 48 bytes and passes, while 5 would need 60
    // and fails. The product below is then known to fit.
    if (count < 0 || perItem < 1 ||
        static_cast<uint64_t>(count) > Remaining() / valueSize / static_cast<uint64_t>(perItem))
      return Fail(std::string(what) + ": more values than bytes");
    pos_ += static_cast<size_t>(count) * static_cast<size_t>(perItem) * valueSize;
    return true;
  }
  // Legacy binary data is big-endian, so little-endian hosts swap. memcpy is used because a block
  // starts wherever its text line ended, which may be unaligned. The caller must first have made
  // sure, through Block, that the bytes exist.
  uint32_t BigEndian32(size_t at) const {
    uint32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    return std::endian::native == std::endian::little ? __builtin_bswap32(v) : v;
  }
  uint64_t BigEndian64(size_t at) const {
    uint64_t v;
    std::memcpy(&v, bytes_.data() + at, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
  }

  bool Header() {
    std::string_view line;
    if (!Line(line) || line.rfind("# vtk DataFile Version ", 0) != 0)
      return Fail("not a VTK legacy file");
    // The prefix is 23 characters long, so only the version number is left; Line has already
    // removed a carriage return that would spoil the comparison.
    const std::string_view version = line.substr(23);
    if (version != "3.0" && version != "4.0" && version != "4.1" && version != "4.2")
      return Fail("file version other than 3.0 to 4.2");
    // The title may hold anything, even nothing, as long as it is a line within the length limit.
    if (!Line(line)) return Fail("no title line");
    if (!Line(line) || Words(line).size() != 1 || Words(line)[0] != "BINARY")
      return Fail("not a binary file");
    SkipWhitespace();
    std::vector<std::string_view> words;
    if (!KeywordLine(words) || words.size() != 2 || words[0] != "DATASET" || words[1] != "POLYDATA")
      return Fail("not polydata");
    return true;
  }

  // w[0] exists because KeywordLine refuses empty lines. FIELD is accepted with or without a
  // preceding POINT_DATA or CELL_DATA; the other attribute keywords need one of them first.
  bool Section(const std::vector<std::string_view>& w) {
    const std::string_view key = w[0];
    if (key == "POINTS") return Points(w);
    if (key == "VERTICES" || key == "LINES" || key == "POLYGONS" || key == "TRIANGLE_STRIPS")
      return Cells(w);
    if (key == "METADATA") return MetaData();
    if (key == "FIELD") return Field(w, -1);
    if (key == "POINT_DATA" || key == "CELL_DATA") {
      int64_t n = 0;
      if (w.size() != 2 || !Count(w[1], n)) return Fail("bad attribute count");
      const int64_t expected = key == "POINT_DATA" ? points_ : cells_;
      if (n != expected) return Fail(std::string(key) + " count differs from the data set");
      attributeCount_ = n;
      return true;
    }
    if (attributeCount_ < 0) return Fail("unknown section " + std::string(key));
    return Attribute(w);
  }

  bool Points(const std::vector<std::string_view>& w) {
    // A value of 0 or more means POINTS was already read. A second section is refused, since it
    // would change the range that earlier cell ids were checked against.
    if (points_ >= 0 || w.size() != 3 || !Count(w[1], points_)) return Fail("bad POINTS line");
    const size_t size = TypeSize(w[2]);
    if (w[2] != "float" && w[2] != "double") return Fail("points neither float nor double");
    const size_t start = pos_;
    if (!Block(points_, 3, size, "POINTS")) return false;
    // Block has already moved pos_ past the coordinates, so the loop goes back over start to pos_,
    // one value per step.
    for (size_t at = start; at < pos_; at += size) {
      const double value = size == 4 ? static_cast<double>(std::bit_cast<float>(BigEndian32(at)))
                                     : std::bit_cast<double>(BigEndian64(at));
      if (!std::isfinite(value)) return Fail("a point coordinate is not finite");
    }
    return true;
  }

  bool Cells(const std::vector<std::string_view>& w) {
    int64_t n = 0;
    int64_t size = 0;
    // Each cell stores its point count ahead of its ids, so size can't be below n. Two triangles
    // read as POLYGONS 2 8, since 2 * (1 + 3) = 8.
    if (w.size() != 3 || !Count(w[1], n) || !Count(w[2], size) || n > size)
      return Fail("bad cell line");
    const size_t start = pos_;
    if (!Block(size, 1, 4, "cells")) return false;
    // If no POINTS section came before, the valid range is empty and a cell that names a point
    // fails.
    const int64_t points = points_ < 0 ? 0 : points_;
    int64_t k = 0;
    // k is the index of the current cell's count. For two triangles it goes 0, 4, 8 and has to end
    // exactly on size.
    for (int64_t cell = 0; cell < n; ++cell) {
      if (k >= size) return Fail("cell sizes run past the cell block");
      const auto count = static_cast<int32_t>(BigEndian32(start + static_cast<size_t>(k) * 4));
      // A stored value above the int32_t range shows up as negative here. The ids must fit behind
      // the count: with size 8 and k 4, at most 3 are left.
      if (count < 0 || count > size - k - 1) return Fail("a cell size lies");
      for (int64_t j = 1; j <= count; ++j) {
        const auto id = static_cast<int32_t>(BigEndian32(start + static_cast<size_t>(k + j) * 4));
        if (id < 0 || id >= points) return Fail("a cell point id is out of range");
      }
      k += count + 1;
    }
    if (k != size) return Fail("cell block size differs from its cells");
    // Summed over vertices, lines, polygons and strips, because CELL_DATA covers them together.
    cells_ = (cells_ < 0 ? 0 : cells_) + n;
    return true;
  }

  // Lines up to an empty one; INFORMATION and COMPONENT_NAMES must have their lines.
  bool MetaData() {
    // The lines are collected first, so that the counts inside can be compared with the number of
    // lines really there.
    std::vector<std::string_view> lines;
    std::string_view line;
    while (Line(line) && !Words(line).empty()) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto w = Words(lines[i]);
      int64_t k = 0;
      if (w[0] == "INFORMATION") {
        if (w.size() != 2 || !Count(w[1], k) || static_cast<uint64_t>(k) > (lines.size() - i) / 2)
          return Fail("bad INFORMATION count");
        i += static_cast<size_t>(2 * k);
      } else if (w[0] == "COMPONENT_NAMES") {
        // The keyword carries no count of its own; the number of names comes from the latest Array
        // call.
        if (static_cast<uint64_t>(lastComponents_) > lines.size() - i - 1)
          return Fail("component names missing");
        i += static_cast<size_t>(lastComponents_);
      } else {
        return Fail("unknown metadata");
      }
    }
    return true;
  }

  // FIELD name k, then k arrays "name components tuples type", each maybe with METADATA.
  bool Field(const std::vector<std::string_view>& w, int64_t) {
    int64_t arrays = 0;
    // Each array needs at least one byte of text, so a count above the remaining bytes can't be
    // met.
    if (w.size() != 3 || !Count(w[2], arrays) || static_cast<uint64_t>(arrays) > Remaining())
      return Fail("bad FIELD line");
    for (int64_t a = 0; a < arrays; ++a) {
      SkipWhitespace();
      std::vector<std::string_view> array;
      if (!KeywordLine(array)) return false;
      // NULL_ARRAY stands alone on its line, with no data block behind it.
      if (array.size() == 1 && array[0] == "NULL_ARRAY") continue;
      int64_t components = 0;
      int64_t tuples = 0;
      if (array.size() != 4 || !Count(array[1], components, 1) || components > 64 ||
          !Count(array[2], tuples))
        return Fail("bad field array line");
      if (tuples > static_cast<int64_t>(Remaining())) return Fail("field array: too many tuples");
      if (!Array(tuples, components, TypeSize(array[3]), "field array")) return false;
    }
    return true;
  }

  bool Array(int64_t tuples, int64_t components, size_t valueSize, const char* what) {
    if (!Block(tuples, components, valueSize, what)) return false;
    lastComponents_ = components;
    return true;
  }

  bool Attribute(const std::vector<std::string_view>& w) {
    const std::string_view key = w[0];
    const int64_t n = attributeCount_;
    if (key == "SCALARS") {
      // The component count is optional: "SCALARS name float" means 1, and a fourth word gives
      // another. The LOOKUP_TABLE line that must follow has two words and only names a table,
      // unlike the three-word form below, which brings entries.
      int64_t components = 1;
      if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && !Count(w[3], components, 1)) ||
          components > 4)
        return Fail("bad SCALARS line");
      SkipWhitespace();
      std::vector<std::string_view> table;
      if (!KeywordLine(table) || table.size() != 2 || table[0] != "LOOKUP_TABLE")
        return Fail("SCALARS without LOOKUP_TABLE");
      return Array(n, components, TypeSize(w[2]), "SCALARS");
    }
    if (key == "COLOR_SCALARS") {
      int64_t components = 0;
      if (w.size() != 3 || !Count(w[2], components, 1) || components > 4)
        return Fail("bad COLOR_SCALARS line");
      // Binary colour scalars take one byte per component, so the line carries no type name.
      return Array(n, components, 1, "COLOR_SCALARS");
    }
    if (key == "LOOKUP_TABLE") {
      int64_t entries = 0;
      if (w.size() != 3 || !Count(w[2], entries)) return Fail("bad LOOKUP_TABLE line");
      // The table has its own entry count, independent of points and cells. Each entry is four
      // bytes, so 256 entries skip 1024 bytes.
      return Array(entries, 4, 1, "LOOKUP_TABLE");
    }
    if (key == "VECTORS" || key == "NORMALS") {
      if (w.size() != 3) return Fail("bad " + std::string(key) + " line");
      return Array(n, 3, TypeSize(w[2]), "vectors");
    }
    if (key == "TEXTURE_COORDINATES") {
      int64_t dimension = 0;
      if (w.size() != 4 || !Count(w[2], dimension, 1) || dimension > 3)
        return Fail("bad TEXTURE_COORDINATES line");
      return Array(n, dimension, TypeSize(w[3]), "texture coordinates");
    }
    if (key == "TENSORS") {
      if (w.size() != 3) return Fail("bad TENSORS line");
      // A tensor is a 3 by 3 matrix, hence nine values per item.
      return Array(n, 9, TypeSize(w[2]), "tensors");
    }
    if (key == "GLOBAL_IDS") {
      if (w.size() != 3) return Fail("bad GLOBAL_IDS line");
      return Array(n, 1, TypeSize(w[2]), "global ids");
    }
    if (key == "FIELD") return Field(w, n);
    return Fail("unknown attribute " + std::string(key));
  }

  std::string_view bytes_;
  // Never passes the end of bytes_; Remaining relies on that, as its unsigned subtraction would
  // wrap otherwise.
  size_t pos_ = 0;
  std::string reason_;
  // -1 means no POINTS section yet, as opposed to one with 0 points; POINT_DATA 0 without POINTS
  // therefore fails.
  int64_t points_ = -1;
  int64_t cells_ = 0;
  int64_t attributeCount_ = -1;  // points or cells of the current attribute block
  int64_t lastComponents_ = 1;
};

}  // namespace

bool CheckLegacyPolyDataBytes(std::string_view bytes, std::string* reason) {
  Scanner scanner(bytes);
  const bool ok = scanner.Run();
  // On success the caller's string is left untouched.
  if (!ok && reason) *reason = scanner.Reason();
  return ok;
}
