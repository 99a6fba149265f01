#!/usr/bin/env bash
# Builds the program and renders the main window offscreen into docs/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/tests/screenshot_main_window docs/main-window.png
