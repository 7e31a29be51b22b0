#pragma once
// Whole-file reads and writes of record files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

/// The file's bytes; nullopt when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);
/// Creates or truncates the file and writes the bytes; false on failure.
[[nodiscard]] bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
