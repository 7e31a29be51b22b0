#pragma once
// Thread count for the panorama samplers.

/// The CPUs this process may run on (its affinity mask), at least 1.
int PanThreadCount();
