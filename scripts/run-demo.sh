#!/usr/bin/env bash
# Installs what is missing, builds, installs into ./dist (with the demo implant library when
# dist/Implant is empty, its first implant the default implant), generates the demo CBCT phantom
# when the slice folder is empty, and starts the program on it.
# --pan: the phantom's panoramic X-ray image (dist/CT-DATA/PAN/pan.dcm) instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BUILD:-$here/build}"

bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF
# An empty implant library folder gets the demo library (installing alone puts an empty one);
# the install names its first implant as the default implant in dist/Config/Tolvane.cfg.
implant="$here/dist/Implant"
if [ ! -d "$implant" ] || [ -z "$(ls -A "$implant")" ]; then
  echo "Writing the demo implant library into $implant ..."
  "$build/tools/tolvane-implantlib" --demo --out "$implant"
fi
cmake --install "$build" >/dev/null

if [ "${1:-}" = "--pan" ]; then
  shift
  pan="$here/dist/CT-DATA/PAN/pan.dcm"
  mkdir -p "$(dirname "$pan")"
  if [ ! -f "$pan" ]; then
    echo "Generating the demo panoramic image $pan ..."
    "$build/tools/tolvane-phantom" --pan "$pan"
  fi
  # The file's folder is the data folder.
  set -- "$pan" "$@"
else
  slc="$here/dist/CT-DATA/SLC"
  mkdir -p "$slc"
  if [ -z "$(ls -A "$slc")" ]; then
    echo "Generating the demo CBCT phantom into $slc ..."
    "$build/tools/tolvane-phantom" --out "$slc"
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program under Xvfb." >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$here/dist/Bin/tolvane" "$@"
fi
exec "$here/dist/Bin/tolvane" "$@"
