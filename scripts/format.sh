#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format (Debian's clang-format, version 14).
# With --check, changes nothing: lists what would change and fails when anything would.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: apt-get install clang-format"; exit 1; }
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--check" ]]; then
  clang-format --dry-run --Werror "${sources[@]}"
else
  clang-format -i "${sources[@]}"
fi
