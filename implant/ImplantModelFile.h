#pragma once
// The model file of a library implant, read as the program draws it. What a merge takes into
// the library is what this reading accepts, so that every model taken draws.
#include <string>

#include <vtkSmartPointer.h>

class vtkPolyData;
class vtkZeSTLReader;

/// How far from its origin an implant model's corners may lie, in mm. An implant is at most
/// 30 mm long and its model is drawn about its own origin; 100 mm leaves room for a model drawn
/// off its origin, while a model beyond it is no implant (a part of a head, a unit below mm, or
/// bytes read as floats).
inline constexpr double kImplantModelReachMm = 100;
/// The least extent of an implant model along its longest side, in mm. The shortest implants
/// are some 4 mm long and 3 mm wide; a model below 1 mm is no implant in mm (one written in
/// metres spans thousandths, and would plant invisible).
inline constexpr double kImplantModelLeastSpanMm = 1;

/// The surface reader reads from the model file (UTF-8 path), when it is a sound implant model:
/// read without an error into triangles of non-zero area (corners on one point or one line make
/// none), every corner within kImplantModelReachMm and spanning at least
/// kImplantModelLeastSpanMm along some axis; a binary file its header and whole facets only, and
/// its count of facets the number there unless the file is the scrambled variant (a key of zeros
/// scrambles nothing: such a file is a plain one with a wrong count). Null otherwise. The reader's
/// settings are the caller's: the program draws with merging on.
vtkSmartPointer<vtkPolyData> ReadImplantModel(vtkZeSTLReader* reader, const std::string& path);

/// True when ReadImplantModel with a reader as the library dialog draws with takes the file.
bool IsSoundModelFile(const std::string& path);
