#!/usr/bin/env bash
# Runs one test command with a fresh home and XDG folders of its own, removed afterwards,
# so no run sees what an earlier run or another test left in the user's folders.
set -u
dir="$(mktemp -d "${TMPDIR:-/tmp}/tarnex-test.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/state"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
  XDG_CACHE_HOME="$dir/cache" XDG_STATE_HOME="$dir/state"
"$@"
