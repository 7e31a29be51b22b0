#pragma once
// A rename that never takes the place of a file already there: what a crash leaves must not
// cost an earlier crash its files.
#include <string>

/// Renames from to to unless something is at to: 0, or the errno (EEXIST when taken).
int RenameWithoutReplacing(const std::string& from, const std::string& to);
