#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under an X server.
# Tests that need a server (MariaDB, smbd, the DICOM print peer) start and stop it themselves.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BUILD:-$here/build}"
export TOLVANE_TESTDATA="$here/.cache/testdata"

bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON

cd "$build"
jobs="${TOLVANE_TEST_JOBS:-$(nproc)}"
# Debian's VTK renders only through X: every test runs under one Xvfb display.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure -j "$jobs" "$@"
