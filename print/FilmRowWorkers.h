#pragma once
// A few threads kept for the film page's pixel passes. Starting threads for every placement
// puts their first time slice on the critical path, which on a loaded machine costs more than
// the pass itself; kept threads that wake late simply find no work left.
#include <functional>

/// Runs work(0) .. work(blocks - 1), each once, on the calling thread and up to helpers kept
/// threads (capped by the usable CPUs), and returns when all have finished.
void RunFilmRowBlocks(int blocks, int helpers, const std::function<void(int)>& work);
