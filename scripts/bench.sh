#!/usr/bin/env bash
# Builds the benchmarks in Release in a build folder of their own and runs them:
# the refresh of 255 servers beside quakestat, a plain-socket floor and the Windows build
# under Wine, the load on the window, then start-up beside an empty window, offscreen and on
# an X server (Xvfb). Arguments go to bench_refresh (e.g. --rounds 30).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

BUILD=${BUILD:-build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEK_BUILD_TESTS=OFF
cmake --build "$BUILD" --target bench_servers bench_refresh bench_load bench_startup bench_lists bench_levelshots

# Other work on a shared machine disturbs the figures less at a higher priority; the
# benchmarks pass it on to the server process and quakestat alike.
NICE=()
if [ "$(id -u)" -eq 0 ]; then NICE=(nice -n -10); fi

# The window's refresh child built for Windows (MinGW, the Qt for Windows of the cache, built
# first when it is missing) runs under Wine in a prefix of its own, beside the Linux build's.
repo="$PWD"
build="$(realpath -m "${BUILD_WINDOWS_BENCH:-build-windows-bench}")"
source scripts/windows-common.sh
qt="$(windows_qt)"
windows_configure "$qt"
cmake --build "$build" --target bench_window_child
rm -rf "$build/wineprefix" "$build/wineprefix-fonts"
windows_prefix "$build/wineprefix" "$qt"
trap windows_stop_prefix EXIT

export QT_QPA_PLATFORM=offscreen
# A benchmark that reports a failed run does not keep the others from printing theirs.
status=0
run() {
    echo
    "${NICE[@]}" "$@" || { status=$?; echo "$(basename "$1") failed (status $status)"; }
}
run "$BUILD/bench/bench_refresh" --windows-child "$build/bench/bench_window_child.exe" --wine "$wine_cmd" "$@"
run "$BUILD/bench/bench_load"
run "$BUILD/bench/bench_lists"
run "$BUILD/bench/bench_levelshots"
# Start-up in 60 rounds: the medians of 20 put the ratio of the program over the label window
# anywhere within 0.1 either way from one run to the next.
run "$BUILD/bench/bench_startup" --rounds 60 --breakdown
# Start-up once more as on a desktop: the children draw on an X server (Xvfb) through xcb.
run xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_startup" --platform xcb --rounds 60 --breakdown
exit "$status"
