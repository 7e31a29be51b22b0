#pragma once
// The model file of a library implant, read as the program draws it. What a merge takes into
// the library is what this reading accepts for the implant's row, so that every model taken
// draws at the size the list shows.
#include <string>

#include <vtkSmartPointer.h>

class vtkPolyData;
class vtkZeSTLReader;

/// How far from its origin an implant model's corners may lie, in mm. An implant is at most
/// 30 mm long and its model is drawn about its own origin; 100 mm leaves room for a model drawn
/// off its origin, while a model beyond it is no implant (a part of a head, a unit below mm, or
/// bytes read as floats).
inline constexpr double kImplantModelReachMm = 100;
/// How far each extent of an implant model may be from its row's size, as a factor either way.
/// A model may be several times its row: a short implant drawn with its mount (5 mm long with
/// an 11 to 12.5 mm mount: 3 to 4 times), a mini implant with its housing (3 times across),
/// some 5 times at most. A model in another unit is 10 times off (centimetres), 25.4 (inches)
/// or 1000 (metres). 7 lies between the two (about the geometric mean of 5 and 10): up to 7
/// either way is taken, 8 and beyond refused. The program plants a model along its z axis: z
/// is the length, x and y the diameter (the larger of the row's two).
inline constexpr double kImplantModelFitFactor = 7;

/// The sizes of the row a model file is read for, in mm.
struct ImplantModelSizes {
  double occlusal = 0;
  double apical = 0;
  double length = 0;
};

/// What the program's reading makes of a model file for its row.
enum class ImplantModelVerdict {
  Sound,        ///< an implant model that fits its row
  NoModel,      ///< no surface, or one that is no implant model (see ReadImplantModel)
  BeyondReach,  ///< a surface with a corner beyond kImplantModelReachMm: no implant
  OtherSize,    ///< a sound model whose extent does not fit its row's sizes (another unit)
};

/// The surface reader reads from the model file (UTF-8 path), when it is a sound implant model
/// of its row: read without an error into triangles of non-zero area (corners on one point or
/// one line make none), every corner within kImplantModelReachMm, its extent along z and across
/// within kImplantModelFitFactor of the row's length and diameter (give or take the rounding of
/// the model's numbers, so that exactly the factor is taken); a binary file its header and
/// whole facets only, and its count of facets the number there unless the file is the scrambled
/// variant (a key of zeros scrambles nothing: such a file is a plain one with a wrong count).
/// Null otherwise, and `verdict` (when given) says why. The reader's settings are the caller's:
/// the program draws with merging on.
vtkSmartPointer<vtkPolyData> ReadImplantModel(vtkZeSTLReader* reader, const std::string& path,
                                              const ImplantModelSizes& row,
                                              ImplantModelVerdict* verdict = nullptr);

/// What ReadImplantModel, with a reader as the library dialog draws with, makes of the file.
ImplantModelVerdict JudgeModelFile(const std::string& path, const ImplantModelSizes& row);
