#pragma once
// The text of an ASCII STL file as the STL reader takes it: VTK's grammar (one or more solids of
// facets, each an outer loop of three vertex lines; "color" lines among the facets; keywords in
// any letter case; blank lines), with its numbers held to their plain form: a vertex line is
// "vertex" and three decimal numbers, nothing more. strtod, which VTK reads them with, takes
// "0x10" as 16, "1..5" as 1 followed by .5, and passes over a fourth number.
#include <istream>
#include <string>

class vtkFloatArray;

struct StlAsciiRead {
  bool ok = false;
  std::string error;  ///< what is wrong and on which line, when not ok
  std::string names;  ///< the solids' names, one a line
};

/// Appends the corners of every triangle of the text (x, y, z, three corners per triangle) to
/// corners and, when given, each triangle's solid number (0, 1, ...) to solids. A line longer
/// than 64 KiB is an error: no STL line is, and the text comes from outside.
StlAsciiRead ReadStlAsciiText(std::istream& in, vtkFloatArray* corners, vtkFloatArray* solids);
