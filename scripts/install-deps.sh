#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the demo and the tests need.
# Only what is missing is installed; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qtbase5-dev libqt5opengl5-dev qttranslations5-l10n
  libvtk9-dev libvtk9-qt-dev
  libdcmtk-dev dcmtk
  libopencv-dev
  libfreetype-dev libftgl-dev
  libmariadb-dev mariadb-server
  libsmbclient-dev samba smbclient
  libsqlite3-dev mdbtools libmdb3 libmdbsql3 mdbtools-dev
  7zip
  cups-client poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  libopencv-contrib-dev
  xvfb xauth libgl1-mesa-dri libxcb1-dev dbus-daemon
  fonts-arphic-gkai00mp fonts-arphic-ukai fonts-liberation
  python3-pydicom dicom3tools
  fp-units-db
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  apt_opts=(-o DPkg::Lock::Timeout=600 -y --no-install-recommends)
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get "${apt_opts[@]}" install "${missing[@]}"
fi

# octave-dicom ships a real 512x512 CT file; installing it would pull in Octave,
# so only its data file is taken out of the package.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
testdata="${TOLVANE_TESTDATA:-$here/.cache/testdata}"
if [ ! -f "$testdata/CT-MONO2-16-ankle.dcm" ]; then
  mkdir -p "$testdata"
  tmp="$(mktemp -d)"
  if (cd "$tmp" && apt-get download octave-dicom >/dev/null 2>&1); then
    dpkg-deb -x "$tmp"/octave-dicom_*.deb "$tmp/x"
    f="$(find "$tmp/x" -name 'CT-MONO2-16-ankle.dcm' | head -n 1)"
    [ -n "$f" ] && cp "$f" "$testdata/"
  else
    echo "note: octave-dicom could not be downloaded; tests that use its CT file will skip" >&2
  fi
  rm -rf "$tmp"
fi
