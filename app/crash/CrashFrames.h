#pragma once
// The crashing thread's frames as the crash handler hands them over (raw addresses) and as the
// dump shows them (named by the helper from the crashed process's memory map).
#include <cstdint>
#include <string>
#include <vector>

/// The addresses of text written as one "0x<hex>" a line (how the handler writes them); other
/// lines are skipped, and at most maxFrames are taken.
std::vector<std::uintptr_t> ParseFrameAddresses(const std::string& text, size_t maxFrames = 256);

/// One line a frame, "#<n> <module>(<function>+0x<offset>) [0x<address>]", named through maps
/// (the text of /proc/<pid>/maps); "<module>(+0x<file offset>)" when the module names no
/// function there, "?" for the module of an address no file is mapped at.
std::string NameFrames(const std::vector<std::uintptr_t>& frames, const std::string& maps);
