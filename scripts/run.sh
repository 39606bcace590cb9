#!/usr/bin/env bash
# Installs what is needed, builds, starts the local test peer and the program pointed at it.
# Without a display, run it as: xvfb-run -a bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

peer=build/tests/peer/tarnexpeer
[ -x "$peer" ] || peer=build/tarnexpeer
if [ -x "$peer" ]; then
  "$peer" --config "$HOME/.config/Tarnex/Tarnex.conf" &
  peer_pid=$!
  trap 'kill $peer_pid 2>/dev/null || true' EXIT
  sleep 1
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}" build/Tarnex "$@"
