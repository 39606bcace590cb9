#!/usr/bin/env bash
# Installs what is needed, builds, starts the local test peer on 127.0.0.1 and the program
# pointed at it. The run keeps its settings and data under build/run, apart from a real set-up.
# Without a display, run it as: xvfb-run -a bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

run="$PWD/build/run"
mkdir -p "$run/config/Tarnex" "$run/data" "$run/peer"
export XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data"
conf="$run/config/Tarnex/Tarnex.ini"
if [ ! -f "$conf" ]; then
  cat > "$conf" <<CONF
[General]
BackendHosts=127.0.0.1
ProbePort=8183
LinkPort=7553
CaFile=$PWD/tests/peer/certs/ca.pem
CONF
fi

# The peer keeps what the user saves (layouts, parameters, lists) under build/run/peer.
build/tarnexpeer --port 7553 --probe-port 8183 --store "$run/peer/userparams.json" &
peer_pid=$!
trap 'kill $peer_pid 2>/dev/null || true' EXIT
sleep 1
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}" build/Tarnex "$@"
