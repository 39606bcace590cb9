#!/usr/bin/env bash
# Builds the test binaries that start pool work with the thread sanitizer into ./build-tsan
# and runs each with the suppressions of tsan.supp (every entry there says why it is safe).
# Usage: scripts/tsan.sh [TEST...]   (default: all of them)
# TSAN_JOBS sets the build's parallel jobs (default 2); TSAN_TIMEOUT, if set, the seconds
# one binary may run. A report fails the run: each binary's log stays in build-tsan/tsan-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=(tst_chartwin tst_chartwinview tst_todaychart tst_peertodaybars tst_tncache tst_cachekill
       tst_allprices tst_clustersearch tst_statement tst_tradingviewer tst_marketreplay tst_tndata)
[ "$#" -eq 0 ] || tests=("$@")
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build-tsan/CMakeCache.txt ]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_TSAN=ON \
    -DTARNEX_LINKED_DEBUG_INFO=ON -DTARNEX_BENCH=OFF >/dev/null
fi
extra=()
for t in "${tests[@]}"; do [ "$t" != tst_cachekill ] || extra=(cachekill_helper); done
cmake --build build-tsan -j"${TSAN_JOBS:-2}" --target "${tests[@]}" "${extra[@]}"

logs=build-tsan/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
failed=()
for t in "${tests[@]}"; do
  # halt_on_error stays off: one run lists every report of the binary.
  if QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic TZ=UTC \
     LC_ALL=C.UTF-8 TARNEX_TEST_SOURCE_DIR="$PWD" \
     TSAN_OPTIONS="suppressions=$PWD/tsan.supp second_deadlock_stack=1 exitcode=66 history_size=4" \
     ${TSAN_TIMEOUT:+timeout "$TSAN_TIMEOUT"} bash tests/isolated.sh "build-tsan/$t" >"$logs/$t.log" 2>&1 \
     && ! grep -q "WARNING: ThreadSanitizer" "$logs/$t.log"; then
    echo "$t: clean"
  else
    echo "$t: FAILED ($(grep -c 'WARNING: ThreadSanitizer' "$logs/$t.log") reports, see $logs/$t.log)"
    failed+=("$t")
  fi
done
[ "${#failed[@]}" -eq 0 ] || { echo "failed: ${failed[*]}"; exit 1; }
echo "all ${#tests[@]} binaries clean"
