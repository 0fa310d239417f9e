#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmoth AI in the current X11 session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/quillmothai
