/*
 * Forks a child for the work, polls for its end every 20 ms and turns its exit status into the
 * result.
 */
#include "app/crash/BoundedChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

bool RunInBoundedChild(const std::function<bool()>& work, std::chrono::milliseconds limit) {
  const pid_t child = fork();
  if (child < 0) return false;
  // _exit skips the exit handlers and stdio buffers the child inherited from the parent.
  if (child == 0) _exit(work() ? 0 : 1);
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    kill(child, SIGKILL);
    // Collects the killed child, so no zombie remains.
    waitpid(child, &status, 0);
    return false;
  }
  // A child ended by a signal fails WIFEXITED, and a waitpid error (-1) fails the first test.
  return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
