#pragma once
// Debian's DICOM print server (dcmprscp) as a test's printer on 127.0.0.1: one local printer
// with the values it lists, display format 1,1, a scratch database and spool. What arrived is
// read from its DIMSE dump and from the objects it filed. Run it inside EnterPrivateNetwork:
// it binds every interface.
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"

class DicomPrintPeer {
 public:
  struct Options {
    std::string aeTitle = "TOLVANEPEER";
    int port = 10005;
    std::string filmSizes = "8INX10IN\\14INX17IN";
    std::string mediumTypes = "PAPER\\BLUE FILM";
    std::string destinations = "MAGAZINE\\PROCESSOR";
    std::string magnifications = "REPLICATE\\NONE";
    std::string resolutions = "STANDARD\\HIGH";
  };

  DicomPrintPeer();
  ~DicomPrintPeer();

  /// Path of dcmprscp, empty when it is not installed.
  static std::filesystem::path Program();
  /// Writes the configuration and starts the server; true once its port accepts.
  bool Start(const Options& options);
  bool Start() { return Start(Options{}); }
  /// Starts the server with the configuration Debian ships (StockConfiguration()) as its
  /// printer `printer`; its relative folders (database, spool, log) lie in the scratch
  /// folder. Settings() then holds that printer's AE title and port. False when the file or
  /// the printer is missing or the server does not start.
  bool StartStock(const std::string& printer = "IHEFULL");
  /// The installed configuration of dcmtk's print tools; empty when absent.
  static std::filesystem::path StockConfiguration();
  void Stop();
  /// Stops the process without ending it (SIGSTOP): it keeps its socket but answers nothing.
  void Freeze();

  /// The server's output so far (verbose, with every DIMSE message dumped).
  std::string Dump() const;
  /// The messages that reached the server (with their data sets) in a dump, or in Dump().
  static std::string Received(const std::string& dump);
  std::string Received() const { return Received(Dump()); }
  /// DICOM files the server filed in its database, oldest first.
  std::vector<std::filesystem::path> FiledObjects() const;
  const Options& Settings() const { return options_; }

 private:
  bool Run(const std::vector<std::string>& arguments);

  ScratchFolder folder_{"tolvane-print-peer"};
  std::filesystem::path database_;
  ServerProcess process_;
  Options options_;
};
