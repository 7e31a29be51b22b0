/*
 * Ends the process when memory has run out, after telling the user through a second process. The
 * ending thread claims the end, writes to standard error, runs the executable again with the
 * message arguments and waits for that child before it exits. In the child, RunMemoryMessage
 * checks those arguments and hands the words to the box. The two sides must agree on the argument
 * order.
 */
#include "app/crash/MemoryShortEnd.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

namespace {

constexpr const char* kEnglishCaption = "Tolvane";
constexpr const char* kEnglishText =
    "Not enough memory to run the program. Close other programs or raise the memory limit, "
    "then start the program again.";

// The id of the thread that is ending the process, 0 while there is none.
std::atomic<pid_t> endingThread{0};

void WriteError(const char* text) {
  // write may take only part of the text, so the loop goes on from what was written; an error
  // other than EINTR gives up silently.
  for (size_t written = 0, size = std::strlen(text); written < size;) {
    const ssize_t n = write(STDERR_FILENO, text + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

/// Runs the shower and waits until its box is closed. _Fork: no memory of this process is
/// needed, and no atfork handler runs (one may want a lock a short thread holds).
void ShowAndWait(const char* executable, const char* caption, const char* text,
                 const char* qtLocale) {
  char* const argv[] = {const_cast<char*>(executable), const_cast<char*>(kMemoryMessageArgument),
                        const_cast<char*>(caption),    const_cast<char*>(text),
                        const_cast<char*>(qtLocale),   nullptr};
  const pid_t shower = _Fork();
  if (shower == 0) {
    // Not this run's descriptors (lock files, sockets), nor its input.
    const int none = open("/dev/null", O_RDONLY);
    if (none >= 0) dup2(none, STDIN_FILENO);
    close_range(3, ~0U, 0);
    execv(executable, argv);
    _exit(127);
  }
  if (shower < 0) return;
  while (waitpid(shower, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool CurrentExceptionIsMemoryShortage() {
  // A bare throw with no exception in flight would call std::terminate.
  if (!std::current_exception()) return false;
  // Rethrown as it is (std::rethrow_exception would allocate).
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::system_error& error) {
    return error.code() == std::errc::resource_unavailable_try_again ||
           error.code() == std::errc::not_enough_memory;
  } catch (...) {
  }
  return false;
}

void EndShortOfMemory(const char* executable, const std::function<MemoryShortWords()>& words) {
  const auto self = static_cast<pid_t>(syscall(SYS_gettid));
  pid_t first = 0;
  // On failure, first receives the id of the thread that got here earlier. If that is this thread,
  // ending has itself run short and it exits without another try; another thread sleeps until
  // _exit takes it along.
  if (!endingThread.compare_exchange_strong(first, self)) {
    if (first == self) _exit(kExitMemoryShort);
    for (;;) pause();
  }
  WriteError("Tolvane: not enough memory to run; the program ends.\n");
  MemoryShortWords said;
  try {
    if (words) said = words();
  } catch (...) {
    said = {};
  }
  // Caption and text are used only as a pair, so a half-filled answer falls back to English whole.
  // The pointers borrow from said, which lives until the process ends.
  const bool own = !said.caption.empty() && !said.text.empty();
  const char* caption = own ? said.caption.c_str() : kEnglishCaption;
  const char* text = own ? said.text.c_str() : kEnglishText;
  // English words get English buttons.
  const char* qtLocale = own ? said.qtLocale.c_str() : "";
  WriteError(text);
  WriteError("\n");
  ShowAndWait(executable, caption, text, qtLocale);
  // _exit runs no destructors or exit handlers, which might need memory or locks.
  _exit(kExitMemoryShort);
}

int RunMemoryMessage(int argc, char** argv, const MemoryShortBoxShower& showBox) {
  // The five are the program, the marker, caption, text and locale, as ShowAndWait passes them; an
  // empty locale still takes its place.
  if (argc != 5 || std::strcmp(argv[1], kMemoryMessageArgument) != 0) return 2;
  if (showBox) showBox({argv[2], argv[3], argv[4]});
  return 0;
}
