#!/usr/bin/env bash
# Builds both configurations and runs every test:
#   host    portable code, native g++ with ASan/UBSan
#   wine    Windows build, run under Wine without a display
#   gui     Windows build, tests that open windows, on a private Xvfb display
# Usage: scripts/test.sh [ctest arguments...]   (e.g. -R Archive)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/env.sh"
source "$here/print_queue.sh"

# Includes point down the layers (the build enforces it for what it compiles).
python3 "$here/check_layers.py" "$ZV_ROOT" || exit 1
# Every question goes through the one way to ask.
python3 "$here/check_questions.py" "$ZV_ROOT" || exit 1
bash "$here/deps.sh" || exit 1
# One style through the tree.
bash "$here/check_format.sh" || exit 1
jobs=${ZV_JOBS:-$(nproc)}  # ZV_JOBS: fewer when several builds share the machine
start=$(date +%s)

configure_and_build() {  # dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ZV_ROOT" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  fi
  cmake --build "$dir" -j "$jobs"
}
mkdir -p "$ZV_BUILD"
configure_and_build "$ZV_BUILD/host" -DCMAKE_BUILD_TYPE=Debug || exit 1
configure_and_build "$ZV_BUILD/windows" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ZV_ROOT/cmake/mingw-w64.cmake" || exit 1
# The benchmarks are run by hand, but they must still build: the Windows ones,
# which most of them are, are built here (not run).
cmake --build "$ZV_BUILD/windows" -j "$jobs" --target benches || exit 1
echo "[test] built in $(( $(date +%s) - start )) s"

# One persistent wineserver per phase: programs start fast, and tests that
# talk across processes (named objects) share it. Window tests get one Xvfb.
xvfb_pid=""
display_file=$(mktemp)
cleanup() {
  "$ZV_WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  stop_print_queue
  rm -f "$display_file"
}
trap cleanup EXIT
# A run that is stopped still ends its daemons through the clean-up.
trap 'exit 1' INT TERM HUP
start_wine() {
  "$ZV_WINESERVER" -k >/dev/null 2>&1 || true
  "$ZV_WINESERVER" -w >/dev/null 2>&1 || true
  "$ZV_WINESERVER" -p >/dev/null 2>&1 || true
  # Wine's helper processes (services, desktop) start with the first program
  # and live on with the server, keeping the display they found; start them
  # here, on /dev/null, so they do not hold a test's output pipe open.
  "$ZV_WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "[test] Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$display_file")"
}

failed=0 passed=0 total_failed=0
run_ctest() {  # label, build dir, ctest args...
  local label=$1 dir=$2; shift 2
  last_failed=0
  local out; out=$(mktemp)
  (cd "$dir" && ctest -j "${label_jobs:-$jobs}" -L "^$label\$" --output-on-failure --timeout 900 "$@") 2>&1 | tee "$out"
  local line; line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$out" | tail -1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f)); total_failed=$((total_failed + f)); last_failed=$f
  elif ! grep -q "No tests were found" "$out"; then
    failed=1
  fi
  # Failed tests are counted above (a retry may still pass them); any other
  # error of ctest fails the run.
  grep -q "Errors while running CTest" "$out" && [ "${last_failed:-0}" = 0 ] && failed=1
  rm -f "$out"
}
# A Wine program very rarely dies at start with no output at all (seen about
# once in fifteen runs on two cores). Such a test, and only such a test, gets
# one more try: one that printed anything and failed fails the run.
retry_wine_start_deaths() {  # label, build dir
  local label=$1 dir=$2 name out
  [ "$last_failed" = 0 ] && return 0
  for name in $(python3 "$here/wine_start_deaths.py" "$dir"); do
    echo "[test] $name died at start without a word under Wine: one more try"
    out=$(mktemp)
    (cd "$dir" && ctest -L "^$label\$" -R "^$name\$" --output-on-failure --timeout 900) 2>&1 | tee "$out"
    if grep -qE '100% tests passed, 0 tests failed out of 1$' "$out"; then
      passed=$((passed + 1)); total_failed=$((total_failed - 1))
    fi
    rm -f "$out"
  done
}
run_ctest host "$ZV_BUILD/host" "$@"
unset DISPLAY
start_wine
run_ctest wine "$ZV_BUILD/windows" "$@"
retry_wine_start_deaths wine "$ZV_BUILD/windows"
start_xvfb
# Printing tests print to a PDF queue of a private CUPS daemon, when one can run.
start_print_queue
start_wine
# Window tests share one display, where the focus and the active window are
# the display's: one test program at a time, so none takes another's focus.
label_jobs=1 run_ctest gui "$ZV_BUILD/windows" "$@"
retry_wine_start_deaths gui "$ZV_BUILD/windows"

echo "[test] finished in $(( $(date +%s) - start )) s"
echo "Total: $passed passed, $total_failed failed"
[ "$failed" = 0 ] && [ "$total_failed" = 0 ]
