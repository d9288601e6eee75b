#!/usr/bin/env bash
# Builds and runs every test. --sanitize builds a separate tree with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh --test

dir=build
args=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-sanitize
  args=(-DCMAKE_BUILD_TYPE=Debug -DKEYMARSH_SANITIZE=ON -DBUILD_TESTING=ON)
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
