#!/usr/bin/env bash
# Builds the release tree and starts the keeper with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
exec build/ui/Keymarsh "$@"
