#pragma once
// VTK gives every thread-local value (a range, a bounds, a filter's partial result) a table for
// each compiled backend, the std::thread one too, and sizes that one from
// std::thread::hardware_concurrency, which glibc answers by reading sysfs on every call: three
// system calls each time a small array's range or a poly data's bounds is computed (a moved
// cross handle or a culled actor, several per frame).

namespace plat {

/// Tells VTK's std::thread backend the usable CPU count once, so that its thread-local tables
/// no longer ask the system. The active backend and its thread count stay as they were. Call it
/// from the main thread before any other thread uses VTK.
void SetVtkThreadTableSize();

}  // namespace plat
