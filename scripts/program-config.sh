# Sourced by run.sh and check-program-configure.sh: the program and the modules it loads, without the
# tests, the benchmarks and the dormant folders, whatever is installed.
program_options=(-DQUILLMOTH_PROGRAM_ONLY=ON)
