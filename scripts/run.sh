#!/usr/bin/env bash
# Installs what the program needs, builds the program alone (with the modules it loads, not the
# tests), and starts Quillmoth AI in the current X11 session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program
source scripts/program-config.sh
CMAKE_OPTIONS="${CMAKE_OPTIONS:-} ${program_options[*]}" BUILD_TARGETS=quillmothai scripts/build.sh
exec "${BUILD_DIR:-build}/bin/quillmothai"
