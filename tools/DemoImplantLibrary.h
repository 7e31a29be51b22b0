#pragma once
// Writes an implant library folder: the empty store an installation starts with, and on
// request the demo library (two brands, eight implants, one model file scrambled and one
// ASCII, the others plain binary STL).
#include <filesystem>
#include <string>
#include <vector>

#include "tools/StlFacets.h"

/// Makes the folder and an empty store in it, then the demo implants when asked. False (with
/// the reason) when the folder already holds a store or anything fails.
bool WriteImplantLibrary(const std::filesystem::path& folder, bool withDemoImplants,
                         std::string& error);

/// A demo implant body: tapered, rounded at the apex (-length/2), a collar at +length/2,
/// closed at both ends, 32 segments round.
std::vector<StlFacet> DemoImplantFacets(double occlusal, double apical, double length);
