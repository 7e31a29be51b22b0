#pragma once
// Names a code address of a crashed process from the file it was mapped from, in the crash
// helper: naming inside the crashing process would take the dynamic loader's lock.
#include <cstdint>
#include <optional>
#include <string>

struct ElfFunction {
  std::string name;      ///< as the symbol table has it (mangled for C++)
  std::uint64_t offset;  ///< bytes from the function's start
};

/// The function of the 64-bit ELF file at path that holds the byte at fileOffset (an offset
/// into the file, as a memory map line gives it), from the full symbol table where the file
/// keeps one, else from the dynamic one. nullopt for a file that is missing, is no such ELF,
/// is damaged, or has no function there.
std::optional<ElfFunction> ElfFunctionAt(const std::string& path, std::uint64_t fileOffset);
