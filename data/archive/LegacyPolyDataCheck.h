#pragma once
// Structural check of a binary VTK legacy polydata file before VTK's reader sees it: VTK's
// legacy reader allocates what a header claims, crashes on some lying counts and reports many
// faults only through its error output.
#include <string>
#include <string_view>

/// True when bytes are a binary legacy polydata file of the layout the archive writer makes
/// (file version 4.2; the older 3.0 to 4.1 share it): every count fits the bytes that remain,
/// every cell's point count and every point id agree with the declared sizes, attribute counts
/// match the points and cells, and only known sections and data types appear. On false, why
/// (one line) goes to *reason when given.
bool CheckLegacyPolyDataBytes(std::string_view bytes, std::string* reason = nullptr);
