#!/usr/bin/env bash
# Builds the program and starts it under Wine.
# With an X display ($DISPLAY) it runs there until closed. Without one it runs
# on a virtual display for a few seconds, writes a screenshot and ends; that
# run shows the sample database (tests/fixtures/db/sample.zdb) on a data root
# of its own (build/screenshot-run, made afresh each time), so the user's own
# data, and the first start's wizard, stay as they were:
#   build/screenshot.png  (or the path in $ZV_SCREENSHOT)
# With ZV_SCREENSHOT_MENU set to a mnemonic (e.g. h), that menu of the main
# window is dropped down before the screenshot, to show its drawn items.
# With --with-handheld the program makes its first start on a data root of its
# own (build/handheld-run, made afresh each time): the test handheld syncs a
# sample user over loopback, and the setup wizard is worked through to the
# main window (tests/sync/sample_handheld.py).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/env.sh"
with_handheld=
status=0
if [ "${1:-}" = "--with-handheld" ]; then
  with_handheld=1
  shift
  # The first start is the test handheld's to drive: arguments for the
  # program would be dropped, so they are refused rather than ignored.
  if [ $# -gt 0 ]; then
    echo "run.sh: --with-handheld takes no program arguments (got: $*)" >&2
    exit 2
  fi
fi

bash "$here/deps.sh"
dir="$ZV_BUILD/windows"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$ZV_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ZV_ROOT/cmake/mingw-w64.cmake" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target ZorvikanDesktop
[ -n "${ZV_SCREENSHOT_MENU:-}" ] && cmake --build "$dir" -j "$(nproc)" --target zv_show_menu
exe="$dir/bin/Zorvikan Desktop.exe"
if [ -n "$with_handheld" ]; then
  # The first start runs the tests' build of the program, which alone takes
  # a data root of the scripts' choosing.
  cmake --build "$dir" -j "$(nproc)" --target window_driver ZorvikanDesktopTestBuild
  handheld_root="$ZV_BUILD/handheld-run"
  rm -rf "$handheld_root"
  first_start=(python3 "$ZV_ROOT/tests/sync/sample_handheld.py" --bin "$dir/bin" --root "$handheld_root")
fi

if [ -n "${DISPLAY:-}" ]; then
  [ -z "$with_handheld" ] || exec "${first_start[@]}" --wine "$ZV_WINE"
  exec "$ZV_WINE" "$exe" "$@"
fi

shot="${ZV_SCREENSHOT:-$ZV_BUILD/screenshot.png}"
if [ -z "$with_handheld" ]; then
# The screenshot shows records without touching the user's own data: the
# tests' build of the program, which alone takes a data root of the scripts'
# choosing, runs on a fresh one holding the sample database, its user marked
# as past the first start's wizard.
cmake --build "$dir" -j "$(nproc)" --target ZorvikanDesktopTestBuild
exe="$dir/bin/test-build/Zorvikan Desktop.exe"
shot_root="$ZV_BUILD/screenshot-run"
rm -rf "$shot_root"
mkdir -p "$shot_root/_Standalone_" "$shot_root/Preferences"
cp "$ZV_ROOT/tests/fixtures/db/sample.zdb" "$shot_root/_Standalone_/ZorvikanDatabase.zdb"
printf '[Preferences iPhone]\r\nVirgin Sync=1\r\n' >"$shot_root/Preferences/Preferences.ini"
export ZV_DATA_ROOT="Z:${shot_root//\//\\}"
fi
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap '"$ZV_WINESERVER" -k >/dev/null 2>&1 || true; kill $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$display_file")"
"$ZV_WINESERVER" -k >/dev/null 2>&1 || true  # a server started without a display would keep it
# Through wine-run.sh: without a window manager, windows must be unmanaged
# for Wine to draw their title bars.
if [ -n "$with_handheld" ]; then
  # Ends once the main window shows the sample user, the program running.
  # A failure is shot all the same: the screenshot shows where it stopped.
  "${first_start[@]}" --wine "$here/wine-run.sh" --detach </dev/null || status=$?
  sleep 2
else
  bash "$here/wine-run.sh" "$exe" "$@" </dev/null >/dev/null 2>&1 &
fi
opener=
if [ -n "${ZV_SCREENSHOT_MENU:-}" ]; then
  bash "$here/wine-run.sh" "$dir/bin/zv_show_menu.exe" "$ZV_SCREENSHOT_MENU" </dev/null >/dev/null 2>&1 &
  opener=$!
fi
[ -n "$with_handheld" ] || sleep "${ZV_RUN_SECONDS:-8}"
# The opener ends once the menu is drawn (or given up): never shoot before.
[ -z "$opener" ] || wait "$opener" || true
# Reads the screen as shown. xwd -root pieces it together window by window,
# and a window under a drop-down menu (menus ask for save-under) reads black
# where the menu covers it.
import -silent -window root "$shot"
echo "No display: the program ran on a virtual display; screenshot written to $shot"
exit "$status"
