#!/usr/bin/env bash
# Runs a Windows test program with a small disk of its own: a tmpfs of <size>
# mounted on a fresh folder for this run only, named to the program in
# ZV_TEST_SMALL_VOLUME as a Windows path (through drive Z:), and unmounted
# after. Where this machine lets no volume be mounted, the program runs
# without one, and the tests that need it say they were skipped and why.
#   tests/support/on_small_volume.sh <size> <program> [arguments...]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
size=$1
shift
volume=$(mktemp -d "${TMPDIR:-/tmp}/zv-small-volume.XXXXXX")
mounted=0
finish() {
  if [ "$mounted" = 1 ]; then
    umount "$volume" 2>/dev/null || umount -l "$volume" 2>/dev/null
  fi
  rmdir "$volume" 2>/dev/null
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
if mount -t tmpfs -o "size=$size,mode=0777" zv-small-volume "$volume" 2>/dev/null; then
  mounted=1
  export ZV_TEST_SMALL_VOLUME="Z:${volume//\//\\}"
else
  echo "[small volume] no volume could be mounted here: the tests that need one are skipped" >&2
fi
"$here/../../scripts/wine-run.sh" "$@"
