#!/usr/bin/env bash
# Builds the release tree and starts the keeper with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
# A new tree builds the programs alone; one that ./test.sh set up keeps its tests.
testing=OFF
grep -qx 'BUILD_TESTING:BOOL=ON' build/CMakeCache.txt 2>/dev/null && testing=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$testing >/dev/null
cmake --build build
exec build/ui/Keymarsh "$@"
