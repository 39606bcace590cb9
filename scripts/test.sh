#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test through CTest.
# The tests get a private HOME, D-Bus session and unlocked gnome-keyring (the secret store).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
exec dbus-run-session -- bash -c '
  echo testpw | gnome-keyring-daemon --daemonize --login >/dev/null
  gnome-keyring-daemon --start --components=secrets >/dev/null
  ctest --test-dir build --output-on-failure -j"$(nproc)"
'
