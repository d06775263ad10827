#!/usr/bin/env bash
# Runs a Windows test program as at a text size the user chose: the display's
# pixels per logical inch set to <dpi>, in a scratch Wine prefix of its own
# that shares the test prefix's drive and copies its registry, so that the
# test prefix itself never changes and the run needs nothing set up before.
#   tests/support/at_dpi.sh <dpi> <program> [arguments...]
# The program learns the DPI asked for from ZV_TEST_DPI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/env.sh"
dpi=$1
shift
base=$WINEPREFIX
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zv-dpi$dpi.XXXXXX")
finish() {
  WINEPREFIX=$scratch "$ZV_WINESERVER" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
mkdir "$scratch/dosdevices"
cp "$base/system.reg" "$base/user.reg" "$base/userdef.reg" "$base/.update-timestamp" "$scratch/"
ln -s "$base/drive_c" "$scratch/dosdevices/c:"
ln -s / "$scratch/dosdevices/z:"
export WINEPREFIX=$scratch ZV_TEST_DPI=$dpi
# The two values the system reads the DPI from at a program's start.
"$ZV_WINESERVER" -p >/dev/null 2>&1 </dev/null
"$ZV_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
"$ZV_WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null
# As wine-run.sh sets it up: windows unmanaged, so that Wine does not wait
# for a window manager that is not there.
"$ZV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
"$ZV_WINE" "$@"
