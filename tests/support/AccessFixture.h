#pragma once
// The small Access file Debian ships with the Free Pascal database units (table FPdev: id,
// UserName, InstEmail), unpacked into a test's folder.
#include <filesystem>
#include <string>

/// The unpacked file named `name` in `folder`; empty when the package is not installed.
std::filesystem::path UnpackAccessFixture(const std::filesystem::path& folder,
                                          const std::string& name);
