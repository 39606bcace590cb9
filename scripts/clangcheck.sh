#!/usr/bin/env bash
# Reads C++ sources with clang 14 without building them (syntax and constant evaluation only):
# the fuzz build is the only clang build, and clang rejects some constexpr forms gcc takes.
# Usage: scripts/clangcheck.sh [FILE...]   (default: the core's sources that use constexpr)
# CLANGCHECK_JOBS sets how many files are read at once (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++-14 >/dev/null || { echo "clang++-14 is missing (apt-get install clang-14)" >&2; exit 2; }
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git grep -l constexpr -- 'Share/*.cpp' 'src/*.cpp' 'fuzz/*.cpp')
fi
# Generated headers (ui, version) come from any configured build folder.
gen=build
[ -d "$gen" ] || gen=build-fuzz
flags=(-std=c++17 -fsyntax-only -fPIC -w -DQT_MESSAGELOGCONTEXT -DTARNEX_PLATFORM=\"linux\"
       -DTARNEX_VERSION=\"0\" -DTARNEX_ORG_NAME=\"Tarnex\" -DTARNEX_ORG_DOMAIN=\"tarnex.local\"
       -I. -Isrc -IShare -IExt -I"$gen" -Itests -Itests/peer
       $(pkg-config --cflags Qt6Core Qt6Gui Qt6Network Qt6Qml Qt6Quick Qt6QuickControls2 Qt6Sql \
         Qt6Concurrent Qt6Multimedia Qt6Svg Qt6DBus Qt6Test libdeflate quazip1-qt6))
printf '%s\0' "${files[@]}" |
  xargs -0 -P"${CLANGCHECK_JOBS:-2}" -I{} sh -c 'clang++-14 "$@" "{}" || { echo "clang rejects {}" >&2; exit 255; }' _ "${flags[@]}"
echo "clang reads ${#files[@]} files"
