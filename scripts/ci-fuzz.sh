#!/usr/bin/env bash
# The short fuzzing runs of continuous integration: builds the fuzz preset
# (clang, libFuzzer, ASan, UBSan) and runs the tests labelled `fuzz`, two
# at a time: every fuzzer for TPFASM_FUZZ_SECONDS (default 60) seconds from
# seeds made from the corpus. A crash, a leak, a timeout or a broken
# property fails its test; the input is kept in build/fuzz/fuzz-work/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset fuzz -DTPFASM_FUZZ_SECONDS="${TPFASM_FUZZ_SECONDS:-60}"
cmake --build --preset fuzz
ctest --preset fuzz
