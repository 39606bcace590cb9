#!/usr/bin/env bash
# Builds one libFuzzer target (clang, address and undefined-behaviour sanitizers) into
# ./build-fuzz and runs it for SECONDS on its seed corpus, which grows in fuzz/corpus/TARGET.
# Usage: scripts/fuzz.sh TARGET SECONDS [extra libFuzzer flags]
# FUZZ_TIMEOUT sets the seconds after which one input counts as a hang (default 10: on a
# loaded machine libFuzzer's leak scan of the whole heap and the sanitizer's recycling of
# freed memory stall single inputs past a second, inputs that take 11-160 ms alone).
# FUZZ_JOBS sets the build's parallel jobs (default: a quarter of the cores, at least 1,
# so the machine stays usable). FUZZ_BUILD=0 runs the target build-fuzz already holds,
# without building (as while another build of the folder goes on).
# Targets: fuzz_live fuzz_records fuzz_frame fuzz_message fuzz_stream fuzz_compact fuzz_json
# fuzz_hub fuzz_cache fuzz_replies fuzz_import fuzz_windows
# To spread one run over cores, pass libFuzzer's -fork=N (each job's figures and the
# total are printed as it goes).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 TARGET SECONDS}
seconds=${2:?usage: $0 TARGET SECONDS}
shift 2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  # A fresh machine has no package lists yet.
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends clang-14 libfuzzer-14-dev >/dev/null
fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNEX_FUZZ=ON -DTARNEX_BENCH=OFF >/dev/null
fi
jobs=${FUZZ_JOBS:-$(( $(nproc) / 4 ))}
[ "$jobs" -ge 1 ] || jobs=1
[ "${FUZZ_BUILD:-1}" = 0 ] || cmake --build build-fuzz -j"$jobs" --target "$target" fuzz_seeds

corpus="fuzz/corpus/$target"
# The targets' caches and files live in memory where it can: a database synced to disk
# for every input would cost more than the input.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm="${TMPDIR:-/tmp}"
work="$(mktemp -d -p "$shm")"
trap 'rm -rf "$work"' EXIT
# Fresh seeds join the corpus each run (named by their hash, so nothing is doubled).
QT_QPA_PLATFORM=offscreen HOME="$work" build-fuzz/fuzz_seeds "$work/seeds" >/dev/null
mkdir -p "$corpus"
cp -rn "$work/seeds/$target/." "$corpus/" 2>/dev/null || true
mkdir -p fuzz/findings
# Longest input: a whole cache database file (64 pages of 4 KiB) and its selector byte must fit.
maxlen=262144
[ "$target" != fuzz_cache ] || maxlen=524288
# The hub and its windows keep what each reply, import or record brings (lists, caches):
# by libFuzzer's count every input leaks, and its stop-the-world check per input costs more
# than the input.
# LeakSanitizer still checks the whole run at its end.
perinput=()
case "$target" in fuzz_hub|fuzz_import|fuzz_windows) perinput=(-detect_leaks=0) ;; esac
# The targets that open a database or build windows make many deep allocations: recording
# each one's stack and keeping 256 MB of freed memory poisoned took half their time. A
# shorter allocation stack and a 16 MB reserve (far beyond what one input frees) remain.
asan=detect_leaks=1:allocator_may_return_null=1
case "$target" in
  fuzz_cache|fuzz_import|fuzz_windows) asan="$asan:malloc_context_size=8:quarantine_size_mb=16" ;;
esac
# Private HOME: the targets' caches and settings stay out of the user's folders. Their
# temporary files (the updater's, imported files) stay in memory too.
HOME="$work" TMPDIR="$work" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$asan" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "build-fuzz/$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=4096 \
  -max_len="$maxlen" -artifact_prefix="fuzz/findings/$target-" -print_final_stats=1 "${perinput[@]}" "$@" "$corpus"
