#!/usr/bin/env bash
# Sets up the machine, builds OrvelSetup and starts it.
# With --sim a simulated unit on a pseudo-terminal stands in for the car: the program then runs with a
# settings folder of its own (removed afterwards) whose port COM1 leads to the simulated unit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ "${1:-}" = "--sim" ]; then
  XDG_CONFIG_HOME=$(mktemp -d)
  export XDG_CONFIG_HOME
  build/tests/orvel_sim_unit "$XDG_CONFIG_HOME/vexorium/OrvelSetup/ports" 1 &
  sim=$!
  trap 'kill "$sim" 2>/dev/null; rm -rf "$XDG_CONFIG_HOME"' EXIT
  for _ in $(seq 50); do
    [ -L "$XDG_CONFIG_HOME/vexorium/OrvelSetup/ports/com1" ] && break
    sleep 0.1
  done
fi
build/src/main/orvelsetup
