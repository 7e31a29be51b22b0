#include "app/DicomCodecs.h"

#include "data/DicomCodecs.h"

// The data layer owns the one registration; start-up and exit only drive it.
void RegisterDicomCodecs() { zect::zd::RegisterDicomCodecs(); }

void CleanupDicomCodecs() { zect::zd::UnregisterDicomCodecs(); }
