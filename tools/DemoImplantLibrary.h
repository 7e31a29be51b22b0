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

/// What NameDefaultImplant did.
enum class DefaultNaming { Named, AlreadyNamed, NoImplant, Failed };

/// Names the first implant the library in `folder` lists (by model number, as its dialog
/// does) as the default implant in the settings file `configFile`, unless that file names one
/// already: the implant a new installation plants. Failed (with the reason) when the library
/// cannot be opened or listed.
DefaultNaming NameDefaultImplant(const std::filesystem::path& folder,
                                 const std::filesystem::path& configFile, std::string& error);

/// A demo implant body: tapered, rounded at the apex (-length/2), a collar at +length/2,
/// closed at both ends, 32 segments round.
std::vector<StlFacet> DemoImplantFacets(double occlusal, double apical, double length);
