#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under an X server.
# Tests that need a server (MariaDB, smbd, the DICOM print peer) start and stop it themselves.
#
#   scripts/test.sh [--sanitize | --tsan | --busy] [ctest arguments]
# --sanitize builds into build-asan with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the tests leak-checked (suppressions: scripts/lsan.supp). Slow: not part of CI.
# --tsan builds into build-tsan with ThreadSanitizer only the tests labelled `threads` (those
# that run the program's worker threads: reslice workers and their overlay cutters, film row
# workers, occlusion and level-set threads, implant import, the thread primitives) and runs
# them; any report fails the test (suppressions: scripts/tsan.supp). Not part of CI.
# --busy runs the whole suite three times in a row as on a busy two-core machine: the tests
# (and their X server) on cores 0 and 1 only, shared with four busy loops pinned there too,
# TOLVANE_TEST_JOBS defaulting to 2. The loops end with the script, on a failure or Ctrl-C too.
# Any failed run fails it. Not part of CI: a test that waits on time fails here first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=0
tsan=0
busy=0
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=1
  shift
elif [[ "${1:-}" == "--tsan" ]]; then
  tsan=1
  shift
elif [[ "${1:-}" == "--busy" ]]; then
  busy=1
  shift
fi
export TOLVANE_TESTDATA="$here/.cache/testdata"

bash "$here/scripts/install-deps.sh"
if [[ $sanitize == 1 ]]; then
  export TOLVANE_BUILD="${TOLVANE_BUILD:-$here/build-asan}"
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  # Not following __tls_get_addr: for a dynamic TLS block whose address is 16 past a page
  # boundary, GCC 12's runtime reads a "glibc 2.19 header" before it that a block from its own
  # malloc does not have; LeakSanitizer's tracer then scans a bogus range and crashes at exit
  # (8 of 48 runs of views/volume.EncodedGradients, 8 at a time). The blocks stay heap blocks
  # that the thread's TLS reaches, and are scanned as such.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [[ $tsan == 1 ]]; then
  export TOLVANE_BUILD="${TOLVANE_BUILD:-$here/build-tsan}"
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  TOLVANE_BUILD_TARGETS=thread_tests bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=ON \
    -DTOLVANE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread"
  # Only our code is built with ThreadSanitizer. VTK, Qt, oneTBB (VTK's SMP backend) and Mesa
  # hand data between their own threads through atomics and futex waits it cannot see, so
  # their memcpy, memcmp, new and delete would read as races (a TBB worker copying a slice our
  # worker made, Qt's D-Bus thread registering type names): those libraries' calls are not
  # checked for races; their locks still count. A report fails the test at its end (exit code
  # 66), after every report of the run is out.
  export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp:ignore_noninstrumented_modules=1:print_suppressions=0:second_deadlock_stack=1:history_size=4"
  set -- -L threads "$@"
else
  bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON
fi
build="${TOLVANE_BUILD:-$here/build}"

cd "$build"
# Debian's VTK renders only through X: every test runs under one Xvfb display. The display
# search starts at a random number: two runs on one machine that picked the same free number at
# once would share (and lose) one server.
# A session bus, as a desktop has: without one, Qt's accessibility bridge makes libdbus fork a
# bus launcher from a threaded program, and under the sanitizers that child can hang on an
# allocator lock held at the fork (the program then waits for the bus forever).
run_tests() {
  "$@" dbus-run-session -- \
    xvfb-run -n $((200 + RANDOM % 500)) -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure -j "$jobs" "${ctest_arguments[@]}"
}
ctest_arguments=("$@")

if [[ $busy == 0 ]]; then
  jobs="${TOLVANE_TEST_JOBS:-$(nproc)}"
  run_tests
  exit
fi

busy_cores=0,1
jobs="${TOLVANE_TEST_JOBS:-2}"
# The loops in a session (and so a process group) of their own, ended together whatever ends
# the script.
setsid taskset -c "$busy_cores" bash -c 'for i in 1 2 3 4; do while :; do :; done & done; wait' &
loops=$!
trap 'kill -- -"$loops" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
failed=0
for run in 1 2 3; do
  echo "== run $run of 3 on cores $busy_cores beside four busy loops"
  if ! run_tests taskset -c "$busy_cores"; then
    echo "== run $run of 3 failed"
    failed=1
  fi
done
exit "$failed"
