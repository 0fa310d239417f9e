#!/usr/bin/env bash
# Configures and builds everything into build/ (BUILD_JOBS limits the parallel jobs; ccache is used
# when installed). BUILD_DIR names another folder, CMAKE_OPTIONS adds options to the configuration,
# BUILD_TARGETS builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# ccache caches the files that use a precompiled header only with these allowances.
ccache="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
command -v ccache >/dev/null && launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$ccache" "-DCMAKE_C_COMPILER_LAUNCHER=$ccache")
read -r -a options <<<"${CMAKE_OPTIONS:-}"
cmake -S . -B "${BUILD_DIR:-build}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" >/dev/null
read -r -a targets <<<"${BUILD_TARGETS:-all}"
cmake --build "${BUILD_DIR:-build}" --parallel "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
