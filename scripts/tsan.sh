#!/usr/bin/env bash
# Builds the test binaries that start pool work with the thread sanitizer into ./build-tsan
# and runs each with the suppressions of tsan.supp (every entry there says why it is safe).
# Usage: scripts/tsan.sh [TEST...]   (default: all of them)
# TSAN_JOBS sets the build's parallel jobs (default 2), TSAN_RUNS the binaries run at once
# (default 1); TSAN_TIMEOUT, if set, the seconds one binary may run. A report fails the
# run: each binary's log stays in build-tsan/tsan-logs/.
# Before the tests, tsan_canary races on purpose through each of Qt's hand-overs the
# suppressions deal with; the run fails unless every one of its races is reported, so no
# entry of tsan.supp can hide such a race in our own code.
set -euo pipefail
cd "$(dirname "$0")/.."
# Chart window and load tests (the combo rows among them), today's chart, the cache and the
# cache kill, All Prices, Cluster Search, statement, trading viewer, replay, the hub and its
# chart-data requests.
tests=(tst_chartwin tst_chartwinview tst_chartpanel tst_chartstudypass tst_charttf2heatmap
       tst_charthorzhist tst_charttradingmode tst_charttradingview tst_chartlines
       tst_todaychart tst_peertodaybars tst_tncache tst_cachekill
       tst_allprices tst_clustersearch tst_statement tst_tradingviewer tst_marketreplay tst_tndata
       tst_chartreq)
[ "$#" -eq 0 ] || tests=("$@")
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build-tsan/CMakeCache.txt ]; then
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S . -B build-tsan "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEX_TSAN=ON \
    -DTARNEX_LINKED_DEBUG_INFO=ON -DTARNEX_BENCH=OFF >/dev/null
fi
extra=(tsan_canary)
for t in "${tests[@]}"; do [ "$t" != tst_cachekill ] || extra+=(cachekill_helper); done
cmake --build build-tsan -j"${TSAN_JOBS:-2}" --target "${tests[@]}" "${extra[@]}"

logs=build-tsan/tsan-logs
rm -rf "$logs"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic TZ=UTC \
  LC_ALL=C.UTF-8 TARNEX_TEST_SOURCE_DIR="$PWD"
# The sanitizer runs the tests several times slower: Qt Test's per-function watchdog (300 s
# by default) gets room for that.
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-1200000}"
# halt_on_error stays off: one run lists every report of the binary.
export TSAN_OPTIONS="suppressions=$PWD/tsan.supp second_deadlock_stack=1 exitcode=66 history_size=4 ignore_noninstrumented_modules=1"

# The canary: each of its three races must come out as a report whose top frame is one of
# the case's two functions (the read or the write, whichever came second).
bash tests/isolated.sh build-tsan/tsan_canary >"$logs/tsan_canary.log" 2>&1 || true
for f in canaryJobInput canaryAfterPost canaryAfterEmit; do
  if ! grep -q "^SUMMARY: ThreadSanitizer: data race .* in $f" "$logs/tsan_canary.log"; then
    echo "tsan_canary: the race of $f was not reported: tsan.supp hides it (see $logs/tsan_canary.log)"
    exit 1
  fi
done
echo "tsan_canary: every race reported"

run_one() {
  local t=$1
  if ${TSAN_TIMEOUT:+timeout "$TSAN_TIMEOUT"} bash tests/isolated.sh "build-tsan/$t" \
       >"$logs/$t.log" 2>&1 && ! grep -q "WARNING: ThreadSanitizer" "$logs/$t.log"; then
    echo "$t: clean"
  else
    echo "$t: FAILED ($(grep -c 'WARNING: ThreadSanitizer' "$logs/$t.log") reports, see $logs/$t.log)"
    touch "$logs/$t.failed"
  fi
}
running=0
for t in "${tests[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "${TSAN_RUNS:-1}" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
failed=()
for t in "${tests[@]}"; do [ ! -f "$logs/$t.failed" ] || failed+=("$t"); done
[ "${#failed[@]}" -eq 0 ] || { echo "failed: ${failed[*]}"; exit 1; }
echo "all ${#tests[@]} binaries clean"
