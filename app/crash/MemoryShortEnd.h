#pragma once
// The end of a run that memory is too short for. It is no crash: a restart would meet the same
// shortage, and a dump tells nothing. The words are shown by this program run again with
// "--memory-short-message" (a fresh process: the short one may have no memory left for a
// dialog, nor a state to trust one to), while the short process waits for the box to close.
#include <functional>
#include <string>

inline constexpr const char* kMemoryMessageArgument = "--memory-short-message";

/// The exit code of a run ended for want of memory: that of the other fatal messages.
constexpr int kExitMemoryShort = 1;

/// The box that says memory is short (UTF-8), and the language of its OK button: Qt's name of
/// the interface's translation ("zh_CN", "ja"), empty for English.
struct MemoryShortWords {
  std::string caption;
  std::string text;
  std::string qtLocale;
};

/// Shows the box with an OK button and returns when it is closed.
using MemoryShortBoxShower = std::function<void(const MemoryShortWords&)>;

/// True while handling an exception that means memory is short: std::bad_alloc, or a
/// std::system_error of EAGAIN or ENOMEM (what std::thread throws when no thread can be made).
/// Allocates nothing.
bool CurrentExceptionIsMemoryShortage();

/// Writes a line and the text on standard error, has `executable` show the box and ends the
/// process with kExitMemoryShort once it is closed. The words come from `words`, or are
/// English ones when it fails or is empty; nothing else is allocated. Only the first thread
/// says it; one that comes later waits for the end (the same thread again ends at once).
[[noreturn]] void EndShortOfMemory(const char* executable,
                                   const std::function<MemoryShortWords()>& words);

/// The shower's work: arguments "--memory-short-message" caption text qt-locale. Returns 0, or 2
/// for malformed arguments.
int RunMemoryMessage(int argc, char** argv, const MemoryShortBoxShower& showBox);
