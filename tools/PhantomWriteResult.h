#pragma once

/// Result of writing phantom DICOM files; 0 is success.
enum class PhantomWriteResult : int {
  Ok = 0,
  FolderFailed = 1,     ///< the output folder could not be made
  EncodeFailed = 2,     ///< the pixel data could not be compressed
  FileWriteFailed = 3,  ///< a file could not be written
};
