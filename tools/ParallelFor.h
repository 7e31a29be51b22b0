#pragma once

#include <functional>

/// Runs work(0) .. work(count - 1) on up to threadCount threads (0: one per hardware thread),
/// each index exactly once, and returns when all are done.
void RunInParallel(int count, const std::function<void(int)>& work, int threadCount = 0);
