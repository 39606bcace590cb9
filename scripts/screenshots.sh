#!/bin/sh
# Takes PNG pictures of the splash and the logon window on a virtual X server.
# Usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_FOLDER]
set -eu

out=${1:?usage: $0 OUTPUT_FOLDER [BUILD_FOLDER]}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ ! -x "$build/tst_qmlshell" ]; then
    cmake --build "$build" --target tst_qmlshell
fi

TN_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software \
QT_QUICK_CONTROLS_STYLE=Basic LC_ALL=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" \
    "$build/tst_qmlshell" -input "$here/tests/qml/tst_screenshots.qml"

ls -1 "$out"/*.png
