#pragma once
// The one DICOM print job of the film print page: the record the page fills from the chosen
// printer and the data kind, and a one-shot worker that runs the print client on it and posts
// the result code to the page. The page is disabled while the worker runs, so the record is
// never written while it is read.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/PrivateMessages.h"
#include "platform/core/WinTypes.h"
#include "print/DicomPrintClient.h"

struct FilmPrintSettings;

class FilmPrintJob {
 public:
  FilmPrintJob() = default;
  /// Cancels a running job and waits for its worker a few seconds at most.
  ~FilmPrintJob();
  FilmPrintJob(const FilmPrintJob&) = delete;
  FilmPrintJob& operator=(const FilmPrintJob&) = delete;

  /// Fills the settings from printer (0..6) and the data kind (FilmDataKind, 0..3) of the
  /// film print settings; with the kind's Redirection set, portrait and landscape trade
  /// places. False (nothing changes) for an index out of range.
  bool Fill(const FilmPrintSettings& film, int printer, int dataKind);
  /// Starts the worker for filmPath, which posts resultMessage (result code, 0) to
  /// resultWindow when the client returns. The worker prints copies of the settings and the
  /// path. False when no thread can be made. The caller starts no job before the last one
  /// has reported (it would wait for it).
  bool Start(const std::wstring& filmPath, HWND resultWindow,
             UINT resultMessage = UM_DICOM_PRINT_DONE);
  /// Waits for the worker, if any.
  void Join();
  /// Stops a running job: its association ends at once and it posts kPrintSpool.
  void Cancel();
  /// Waits for the worker at most `limit`; true when it has ended. A worker that outlasts the
  /// limit is let go (it owns what it works on).
  bool JoinFor(std::chrono::milliseconds limit);
  /// True while a worker has not yet posted its result, a let-go one included.
  bool Running() const;

  PrintSettings settings;
  std::string filmPath;  ///< narrow (UTF-8), never cut
  HWND resultWindow = 0;
  UINT resultMessage = UM_DICOM_PRINT_DONE;

 private:
  struct Run;  // what the worker shares with the job: its cancel and its end
  std::thread worker_;
  std::shared_ptr<Run> run_;
};

/// The process-wide job, made on first use and destroyed at exit.
FilmPrintJob& TheFilmPrintJob();

/// The text that reports a print result: "IDD207_0010" for 0, else "IDD207_0011", a line
/// break and the low 8 bits of the code as eight hex digits in parentheses.
std::wstring DicomPrintResultText(int result);
