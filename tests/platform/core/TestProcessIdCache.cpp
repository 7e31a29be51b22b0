/*
 * Checks that the process id the platform layer answers equals the kernel's, before and after its
 * set-up and again in a forked child.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/ProcessIdCache.h"

namespace {

// A raw system call, so no id kept in user space can be the answer.
pid_t KernelId() { return static_cast<pid_t>(syscall(SYS_getpid)); }

TEST(ProcessIdCache, AnswersTheKernelsIdBeforeAndAfterInitialise) {
  EXPECT_EQ(plat::process_id::Get(), KernelId());
  plat::process_id::Initialise();
  plat::process_id::Initialise();  // once per process
  EXPECT_EQ(plat::process_id::Get(), KernelId());
}

TEST(ProcessIdCache, AForkedChildAnswersItsOwnId) {
  plat::process_id::Initialise();
  const pid_t parent = plat::process_id::Get();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 0: right; 1: the parent's id kept; 2: another wrong answer.
    const pid_t seen = plat::process_id::Get();
    // _exit skips the exit handlers inherited from the parent; the status alone carries the
    // verdict.
    _exit(seen == KernelId() ? 0 : seen == parent ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(plat::process_id::Get(), parent);  // the parent keeps its own
}

}  // namespace
