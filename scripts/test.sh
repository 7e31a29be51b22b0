#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under an X server.
# Tests that need a server (MariaDB, smbd, the DICOM print peer) start and stop it themselves.
#
#   scripts/test.sh [--sanitize] [ctest arguments]
# --sanitize builds into build-asan with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the tests leak-checked (suppressions: scripts/lsan.supp). Slow: not part of CI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=0
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=1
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
else
  bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON
fi
build="${TOLVANE_BUILD:-$here/build}"

cd "$build"
jobs="${TOLVANE_TEST_JOBS:-$(nproc)}"
# Debian's VTK renders only through X: every test runs under one Xvfb display. The display
# search starts at a random number: two runs on one machine that picked the same free number at
# once would share (and lose) one server.
xvfb-run -n $((200 + RANDOM % 500)) -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure -j "$jobs" "$@"
