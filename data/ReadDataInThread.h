#pragma once
// The reading thread's procedure: lists the folder, chooses and orders the
// series, reads it into a new CurrentVolume and reports to job.MainWindow:
// UM_LOAD_PROGRESS while reading, then exactly one of UM_DATA_LOADED (wParam:
// the volume with one added reference, see CurrentVolume.h; lParam 0),
// UM_DATA_READ_FAILED or UM_DATA_DIR_FAILED.
namespace zect::zd {

struct DataReadJob;

/// Runs one read on the calling thread. Exit code: the result of posting
/// UM_DATA_LOADED after success, 1 after a failed read, 876 when the folder
/// cannot be listed.
int ReadDataInThread(DataReadJob& job);

}  // namespace zect::zd
