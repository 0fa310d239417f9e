# Sourced by test-sanitized.sh and fuzz.sh: one clang build into build-asan/ serves both, every
# library instrumented for libFuzzer and checked by AddressSanitizer and UndefinedBehaviorSanitizer.
# Clang 16 is the first of Debian's to compile std::source_location with libstdc++.
export BUILD_DIR=build-asan
export CMAKE_OPTIONS="-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DQUILLMOTH_FUZZ=ON"
