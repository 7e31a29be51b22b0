#pragma once
// The files one crash leaves in the dump folder, under names no earlier crash holds.
#include <string>

/// A dump file made afresh, open for writing; closed with the object.
class NewDumpFile {
 public:
  /// Creates "<folder>/<stem>.dmp", or "<stem>-2.dmp", "-3", ... while a dump or a screenshot
  /// ("<stem>.bmp") of the name is there: another crash in the same second keeps its own.
  /// Not Open() when none could be made.
  NewDumpFile(const std::string& folder, const std::string& stem);
  ~NewDumpFile();
  NewDumpFile(const NewDumpFile&) = delete;
  NewDumpFile& operator=(const NewDumpFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  /// The path without extension, for the dump's screenshot (".bmp").
  const std::string& Base() const { return base_; }
  std::string Path() const { return base_ + ".dmp"; }
  /// Writes all of text; false when it could not.
  bool Write(const std::string& text);

 private:
  std::string base_;
  int fd_ = -1;
};
