/*
 * Reads ASCII STL text into VTK arrays: three corner points per triangle and, if wanted, the
 * number of the solid each triangle belongs to. ReadStlAsciiText takes a line from NextLine, cuts
 * it with Tokens and checks its first word against the one Expect state it is in, which runs from
 * solid through facet, loop, vertices, endloop and endfacet back to facet. The first line out of
 * order ends the read with an error naming that line; corners read before it stay in the array.
 */
#include "implant/StlAsciiText.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <vector>

#include <vtkFloatArray.h>

namespace {

// Limits the memory a text without line ends can take. A line of exactly 65536 bytes still passes;
// one byte more fails.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// What the next line that is not blank has to begin with. Facet also lets a color line or endsolid
// through.
enum class Expect { Solid, Facet, Loop, Vertex, EndLoop, EndFacet };

const char* Keyword(Expect expect) {
  switch (expect) {
    case Expect::Solid: return "solid";
    case Expect::Facet: return "facet";
    case Expect::Loop: return "outer loop";
    case Expect::Vertex: return "vertex";
    case Expect::EndLoop: return "endloop";
    case Expect::EndFacet: return "endfacet";
  }
  return "";
}

// The cast is needed because isspace is undefined for negative values, which bytes above 127 are
// where char is signed. A carriage return counts as space, so CRLF text needs no special case.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

/// The next line without its end; false at the end of the text or for a line too long.
bool NextLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  // Reads from the buffer directly, so the stream's own eof and fail bits are not set here.
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    // A last line without a line end still counts; the call after it returns false.
    if (c == std::char_traits<char>::eof()) return !line.empty();
    if (c == '\n') return true;
    if (line.size() == kMaxLineBytes) {
      tooLong = true;
      return false;
    }
    line += static_cast<char>(c);
  }
}

// The tokens point into the line's own characters and hold only until that line changes. Leading
// and trailing space gives no empty token.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Only the token is lowered, so the keyword must be given in lower case: "FACET" matches "facet".
bool Is(std::string_view token, std::string_view keyword) {
  if (token.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(token[i])) != keyword[i]) return false;
  return true;
}

/// A number in plain decimal form spanning the whole token: a sign, digits with at most one
/// point, an exponent. Read as a double and then made a float, as VTK's reader does.
bool PlainNumber(std::string_view token, float& value) {
  std::string_view magnitude = token;
  if (!magnitude.empty() && (magnitude.front() == '+' || magnitude.front() == '-'))
    magnitude.remove_prefix(1);
  // from_chars alone also takes "inf" and "nan"; it takes no '+'.
  if (magnitude.empty() || !(std::isdigit(static_cast<unsigned char>(magnitude.front())) ||
                             magnitude.front() == '.'))
    return false;
  // Only a plus is dropped: "+1.5" is parsed as "1.5", while "-1.5" goes in whole. "+-1" has
  // already been refused above.
  const std::string_view parsed = token.front() == '+' ? magnitude : token;
  double number = 0;
  const char* end = parsed.data() + parsed.size();
  const auto [stop, error] = std::from_chars(parsed.data(), end, number, std::chars_format::general);
  // "1.5x" stops before the end and "1e999" is out of range; both are refused.
  if (error != std::errc() || stop != end) return false;
  value = static_cast<float>(number);
  return true;
}

}  // namespace

// Equal corners are not merged, so n triangles give 3n tuples. A null solids skips the solid
// numbers.
StlAsciiRead ReadStlAsciiText(std::istream& in, vtkFloatArray* corners, vtkFloatArray* solids) {
  StlAsciiRead read;
  corners->SetNumberOfComponents(3);
  Expect expect = Expect::Solid;
  int solid = -1;
  int corner = 0;
  std::size_t lineNumber = 0;
  std::string line;
  bool tooLong = false;
  const auto fail = [&](const std::string& what) {
    read.error = "line " + std::to_string(lineNumber) + ": " + what;
    return read;
  };
  while (NextLine(in, line, tooLong)) {
    // Blank lines count too, so the number in an error matches the text.
    ++lineNumber;
    const std::vector<std::string_view> tokens = Tokens(line);
    if (tokens.empty()) continue;
    const std::string_view word = tokens.front();
    switch (expect) {
      case Expect::Solid:
        if (!Is(word, "solid")) return fail("expecting 'solid'");
        // Starts at -1, so the first solid is number 0.
        ++solid;
        {
          // The name as written after the keyword, without the line's end.
          std::string_view name =
              std::string_view(line).substr(word.data() - line.data() + word.size());
          while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
          while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
          if (!read.names.empty()) read.names += '\n';
          read.names += name;
        }
        expect = Expect::Facet;
        break;
      case Expect::Facet:
        // Skipped without a change of state, so a facet or endsolid is still expected.
        if (Is(word, "color")) break;
        if (Is(word, "facet"))
          expect = Expect::Loop;
        else if (Is(word, "endsolid"))
          expect = Expect::Solid;
        else
          return fail("expecting 'facet'");
        break;
      case Expect::Loop:
        if (!Is(word, "outer")) return fail("expecting 'outer loop'");
        expect = Expect::Vertex;
        break;
      case Expect::Vertex: {
        if (!Is(word, "vertex")) return fail("expecting 'vertex'");
        float xyz[3];
        if (tokens.size() != 4 || !PlainNumber(tokens[1], xyz[0]) ||
            !PlainNumber(tokens[2], xyz[1]) || !PlainNumber(tokens[3], xyz[2]))
          return fail("a vertex is three decimal numbers");
        corners->InsertNextTuple(xyz);
        // The state stays at Vertex until the third corner, and only then does the triangle get
        // its one solid number.
        if (++corner == 3) {
          corner = 0;
          if (solids) solids->InsertNextValue(static_cast<float>(solid));
          expect = Expect::EndLoop;
        }
        break;
      }
      case Expect::EndLoop:
        if (!Is(word, "endloop")) return fail("expecting 'endloop'");
        expect = Expect::EndFacet;
        break;
      case Expect::EndFacet:
        if (!Is(word, "endfacet")) return fail("expecting 'endfacet'");
        expect = Expect::Facet;
        break;
    }
  }
  // The line that made NextLine fail was not counted yet, so an overlong line is reported under
  // its own number.
  ++lineNumber;
  if (tooLong) return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
  // The end of the text ends a file only between solids, and only after one.
  if (expect != Expect::Solid || solid < 0)
    return fail(std::string("premature end of file while reading '") + Keyword(expect) + "'");
  read.ok = true;
  return read;
}
